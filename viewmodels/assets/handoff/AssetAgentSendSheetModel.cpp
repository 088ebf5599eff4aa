/*
 * Tracks which of two forms is shown and relays the sending state of that form's coordinator. Both
 * coordinators are watched from construction on, but a change is passed along only when it comes
 * from the chosen side.
 */
#include "viewmodels/assets/handoff/AssetAgentSendSheetModel.h"

#include "services/assets/fanout/AssetFanoutCoordinator.h"
#include "services/assets/handoff/AssetHandoffCoordinator.h"

namespace quorell {

AssetAgentSendSheetModel::AssetAgentSendSheetModel(AssetHandoffSheetRequest request, Coordinators coordinators,
    AssetAgentSendChoice initialChoice, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_coordinators(std::move(coordinators))
    , m_choice(initialChoice)
{
    connect(m_coordinators.oneAgent.get(), &AssetHandoffCoordinator::changed, this,
        [this](AssetHandoffCoordinator::Field field) {
            // m_choice is read when the signal arrives, not when the connection is made, so the
            // same two connections serve after a switch.
            if (field == AssetHandoffCoordinator::Field::isSubmitting && m_choice == AssetAgentSendChoice::one)
                Q_EMIT submittingChanged();
        });
    connect(m_coordinators.severalAgents.get(), &AssetFanoutCoordinator::changed, this,
        [this](AssetFanoutCoordinator::Field field) {
            if (field == AssetFanoutCoordinator::Field::isSubmitting && m_choice == AssetAgentSendChoice::several)
                Q_EMIT submittingChanged();
        });
}

void AssetAgentSendSheetModel::setChoice(AssetAgentSendChoice choice)
{
    // While one is chosen and its coordinator submits, setChoice(several) ends here without a
    // signal; so does choosing the current value again.
    if (choice == m_choice || isSubmitting())
        return;
    m_choice = choice;
    Q_EMIT choiceChanged(choice);
}

bool AssetAgentSendSheetModel::isSubmitting() const
{
    return m_choice == AssetAgentSendChoice::one ? m_coordinators.oneAgent->isSubmitting()
                                                 : m_coordinators.severalAgents->isSubmitting();
}

} // namespace quorell
