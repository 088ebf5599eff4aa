/*
 * Turns the coordinator's state into the sheet's texts, sections and enabled controls, and passes
 * simple edits on to it. The getters cache nothing and read the coordinator anew, so changed() is
 * the sheet's cue to ask again. Until the coordinator exists they give fallback answers and the
 * edits do nothing.
 */
#include "viewmodels/assets/handoff/AssetCrossWyrleSheetModel.h"

#include "base/text/Graphemes.h"
#include "base/text/Whitespace.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/providers/ProviderReadinessStore.h"

namespace quorell {

// The cancel flag exists from the start because cancel() writes through it even when this model
// has sent nothing, as with an unfinished earlier copy.
AssetCrossWyrleSheetModel::AssetCrossWyrleSheetModel(AssetHandoffSheetRequest request, Services services,
    OnCompleted onCompleted, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_services(std::move(services))
    , m_onCompleted(std::move(onCompleted))
    , m_cancelRequested(std::make_shared<bool>(false))
{
    connect(&m_services.providerReadiness, &ProviderReadinessStore::changed, this,
        [this](ProviderReadinessStore::Field field) {
            if (field == ProviderReadinessStore::Field::agentSendsBlocked)
                Q_EMIT changed();
        });
}

// A send still running goes on until finish() stops it; the coordinator
// outlives this model in the tasks that hold it.
AssetCrossWyrleSheetModel::~AssetCrossWyrleSheetModel()
{
    if (m_load)
        m_load->cancel();
}

std::optional<QString> AssetCrossWyrleSheetModel::progressText(const Coordinator::Phase &phase)
{
    using Kind = Coordinator::Phase::Kind;
    switch (phase.kind()) {
    // No text for idle also means that observe() speaks nothing when a send falls back to idle.
    case Kind::idle:
        return std::nullopt;
    case Kind::preparing:
        return QStringLiteral("Preparing the copy…");
    case Kind::copying:
        // With 2 done of 5 this reads "Copying files on this device: 2 of 5".
        return QStringLiteral("Copying files on this device: %1 of %2").arg(phase.done()).arg(phase.total());
    case Kind::starting:
        return QStringLiteral("Starting the agent…");
    case Kind::cancelling:
        return QStringLiteral("Cancelling…");
    }
    // Reached only for a kind the switch doesn't list.
    return std::nullopt;
}

QString AssetCrossWyrleSheetModel::disclosureText(AssetCustody custody)
{
    // Custody changes only this middle part; any value other than serverReadable gets the
    // on-device wording.
    const QString middle = custody == AssetCustody::serverReadable
        ? QStringLiteral("re-encrypted by Quorell under a new key for that wyrle")
        : QStringLiteral("encrypted for that wyrle on this device");
    return QStringLiteral("The other wyrle gets its own copy of the files and title, ") + middle
        + QStringLiteral(". Its review starts fresh: the copy arrives as Proposed, not reviewed. Later changes here "
                         "don't reach it, and the description stays here.");
}

QString AssetCrossWyrleSheetModel::threadTitle(const Thread &thread)
{
    // A title with nothing left after trimming gets the placeholder, so a thread row isn't blank.
    return text::trimmedNonEmpty(thread.title).value_or(QStringLiteral("Untitled thread"));
}

QString AssetCrossWyrleSheetModel::confirmationTitle() const
{
    const std::optional<QString> source = m_coordinator ? m_coordinator->sourceWyrleName() : std::nullopt;
    return QStringLiteral("Send a copy from ") + source.value_or(QStringLiteral("this wyrle")) + QStringLiteral(" to ")
        + destinationName() + QStringLiteral("?");
}

QString AssetCrossWyrleSheetModel::confirmationMessage() const
{
    return m_request.asset.title + QStringLiteral(" is copied into ") + destinationName()
        + QStringLiteral(" as Proposed, not reviewed, and the agent starts on the copy. Review starts fresh there.");
}

QString AssetCrossWyrleSheetModel::destinationName() const
{
    const std::optional<QString> name = m_coordinator ? m_coordinator->destinationWyrleName() : std::nullopt;
    return name.value_or(QStringLiteral("the other wyrle"));
}

// The order of the checks decides the answer, and loadFailed() is read twice with different
// results. With an empty list a failure gives nothing; with a filled list and a chosen wyrle it
// gives wyrlePicker, so that another can be chosen. The loading checks come before the failure
// checks they guard, so a reload shows as loading even if an earlier failure is still set.
AssetCrossWyrleSheetModel::Destination AssetCrossWyrleSheetModel::destination() const
{
    if (!m_coordinator)
        return Destination::noOtherWyrle;
    const Coordinator &c = *m_coordinator;
    if (c.isLoadingWyrles())
        return Destination::loadingWyrles;
    if (c.wyrles().isEmpty())
        return c.loadFailed() ? Destination::nothing : Destination::noOtherWyrle;
    if (c.isLoadingDestination())
        return Destination::loadingDestination;
    if (c.selectedWyrleId() && !c.loadFailed())
        return Destination::complete;
    return Destination::wyrlePicker;
}

bool AssetCrossWyrleSheetModel::agentSendsBlocked() const
{
    return m_services.providerReadiness.agentSendsBlocked();
}

bool AssetCrossWyrleSheetModel::isIdle() const
{
    return !m_coordinator || m_coordinator->phase() == Coordinator::Phase::idle();
}

bool AssetCrossWyrleSheetModel::isSendEnabled() const
{
    return m_coordinator && m_coordinator->canSend() && !agentSendsBlocked();
}

bool AssetCrossWyrleSheetModel::isCancelEnabled() const
{
    return !m_coordinator || m_coordinator->phase() != Coordinator::Phase::cancelling();
}

// Stricter than isInstructionEnabled(): an unfinished transfer keeps the pickers locked even when
// idle, while the instruction can still be edited.
bool AssetCrossWyrleSheetModel::arePickersEnabled() const
{
    return isIdle() && !(m_coordinator && m_coordinator->active());
}

bool AssetCrossWyrleSheetModel::isInstructionEnabled() const
{
    return isIdle();
}

bool AssetCrossWyrleSheetModel::showsUnfinishedNote() const
{
    return m_coordinator && m_coordinator->active() && isIdle();
}

// The test includes equality because the text is cut at the limit; a strict greater-than would
// miss a full instruction.
bool AssetCrossWyrleSheetModel::showsInstructionLimitNote() const
{
    // Counted as the coordinator cuts: in characters a person sees.
    return m_coordinator && text::graphemeCount(m_coordinator->instruction()) >= Coordinator::instructionLimit;
}

bool AssetCrossWyrleSheetModel::canDismissInteractively() const
{
    if (!m_coordinator)
        return true;
    // An active record without a transferId doesn't hold the sheet open. Once there is one, Escape
    // and the close button are refused even when idle, and closing has to go through cancel().
    const std::optional<Coordinator::Active> &active = m_coordinator->active();
    return isIdle() && !(active && active->transferId);
}

void AssetCrossWyrleSheetModel::chooseThread(const std::optional<QString> &threadId)
{
    if (m_coordinator)
        m_coordinator->selectThread(threadId);
}

void AssetCrossWyrleSheetModel::chooseRole(const std::optional<QString> &roleId)
{
    if (m_coordinator)
        m_coordinator->selectRole(roleId);
}

void AssetCrossWyrleSheetModel::editInstruction(const QString &text)
{
    if (m_coordinator)
        m_coordinator->setInstruction(text);
}

void AssetCrossWyrleSheetModel::startNewRequest()
{
    if (m_coordinator)
        m_coordinator->discardEarlierSend();
}

// Passing this as the context makes Qt drop the connection when the model is destroyed, which
// matters because running tasks can keep the coordinator alive longer.
void AssetCrossWyrleSheetModel::observe(Coordinator &coordinator)
{
    connect(&coordinator, &Coordinator::changed, this, [this](Coordinator::Field field) {
        if (field == Coordinator::Field::phase) {
            if (const std::optional<QString> progress = progressText(m_coordinator->phase()))
                m_services.announcer.announce(*progress);
        } else if (field == Coordinator::Field::errorMessage) {
            // Clearing the error raises the same field with no message; nothing is spoken then,
            // but changed() still goes out.
            if (const std::optional<QString> &message = m_coordinator->errorMessage())
                m_services.announcer.announce(*message);
        }
        Q_EMIT changed();
    });
}

} // namespace quorell
