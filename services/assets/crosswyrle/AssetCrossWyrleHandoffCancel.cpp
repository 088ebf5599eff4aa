/*
 * Stops the run locally and clears the active send, then asks the backend to cancel if a transfer
 * id is known, and turns its answer into an outcome. The phase stays cancelling during that wait,
 * so the thread, role and instruction can't be edited meanwhile. The stored operation goes once an
 * answer arrives, or at once when there is no transfer.
 */
#include "services/assets/crosswyrle/AssetCrossWyrleHandoffCoordinator.h"

#include "base/async/GuardedAwait.h"

namespace quorell {

QCoro::Task<AssetCrossWyrleCancelOutcome> AssetCrossWyrleHandoffCoordinator::cancelSend(CancellationToken token)
{
    if (!m_context || !m_active)
        co_return AssetCrossWyrleCancelOutcome::closed;
    // Copies, because m_active is reset before the wait and a failed cancel has to put the old
    // value back.
    const Active cancelled = *m_active;
    const AssetCrossWyrleContext context = *m_context;
    m_notifier.assign(m_earlierSendConflicts, false, Field::earlierSendConflicts);
    const quint64 generation = m_generation;

    // The run in flight stops for good: its requests are aborted, and it never
    // becomes current again, even when a failed cancel gives the send back.
    endRun();
    m_active.reset();
    setPhase(Phase::cancelling());

    if (!cancelled.transferId) {
        removeStoredOperation(context);
        setPhase(Phase::idle());
        co_return AssetCrossWyrleCancelOutcome::closed;
    }

    std::optional<AssetsAPI::AssetTransfer> answer =
        (co_await guarded(this, settled(m_deps.cancel(*cancelled.transferId, context.accountUserID, std::move(token)))))
            .value;
    // configure raises the generation, so a different number means the sheet now shows another
    // context, whose phase, error text and active send this answer must not touch.
    if (m_generation != generation)
        co_return AssetCrossWyrleCancelOutcome::closed;

    if (!answer) {
        // The operation stays stored; a second cancel can try again.
        m_active = cancelled;
        setErrorMessage(QStringLiteral("Quorell couldn't confirm the cancel. Try again."));
        setPhase(Phase::idle());
        co_return AssetCrossWyrleCancelOutcome::notConfirmed;
    }

    removeStoredOperation(context);
    AssetCrossWyrleCancelOutcome outcome = AssetCrossWyrleCancelOutcome::closed;
    // The status is tested first: a completed transfer that also carries a targetAssetId has to be
    // reported as a started agent, not as a kept copy.
    if (answer->status == QLatin1String("completed")) {
        setErrorMessage(QStringLiteral("The agent had already started. Stop it from its thread in the other wyrle."));
        outcome = AssetCrossWyrleCancelOutcome::agentAlreadyStarted;
    } else if (answer->targetAssetId) {
        setErrorMessage(QStringLiteral("No agent was started, but the copy was already made. It stays in ")
            + destinationNameForMessages() + QStringLiteral(" as Proposed."));
        outcome = AssetCrossWyrleCancelOutcome::copyKept;
    }
    setPhase(Phase::idle());
    co_return outcome;
}

} // namespace quorell
