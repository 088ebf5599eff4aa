#pragma once

#include "viewmodels/assets/AssetSheetRequests.h"
#include "viewmodels/assets/handoff/AssetAgentSendChoice.h"

#include <QtCore/QObject>

#include <memory>

namespace quorell {

class AssetFanoutCoordinator;
class AssetHandoffCoordinator;

// The sheet that sends an asset to agents of its own wyrle: it owns the
// one-agent and the fan-out coordinators for its whole life and shows one
// form or the other by the person's choice, so switching keeps what each
// holds (agents and threads loaded, choices, the instruction typed).
class AssetAgentSendSheetModel final : public QObject
{
    Q_OBJECT

public:
    struct Coordinators
    {
        std::shared_ptr<AssetHandoffCoordinator> oneAgent;
        std::shared_ptr<AssetFanoutCoordinator> severalAgents;
    };

    // The choice starts as initialAssetAgentSendChoice says.
    AssetAgentSendSheetModel(AssetHandoffSheetRequest request, Coordinators coordinators,
        AssetAgentSendChoice initialChoice, QObject *parent = nullptr);

    const AssetHandoffSheetRequest &request() const { return m_request; }
    const std::shared_ptr<AssetHandoffCoordinator> &oneAgent() const { return m_coordinators.oneAgent; }
    const std::shared_ptr<AssetFanoutCoordinator> &severalAgents() const { return m_coordinators.severalAgents; }

    AssetAgentSendChoice choice() const { return m_choice; }
    // Refused while the shown form's coordinator sends.
    void setChoice(AssetAgentSendChoice choice);
    // The shown form's send runs: the choice holds and the sheet stays.
    bool isSubmitting() const;

Q_SIGNALS:
    void choiceChanged(AssetAgentSendChoice choice);
    // The shown form started or ended a send.
    void submittingChanged();

private:
    const AssetHandoffSheetRequest m_request;
    const Coordinators m_coordinators;
    AssetAgentSendChoice m_choice;
};

} // namespace quorell
