/*
 * Checks that a send may start, stores its operation and hands a Run to runTransfer. The Run is a
 * snapshot of context, selection, thread and instruction, so later edits do not reach requests
 * already under way. Only one run is current at a time, held in m_run, and startRun ends the
 * former one before it makes the next.
 */
#include "services/assets/crosswyrle/AssetCrossWyrleHandoffCoordinator.h"

#include "base/text/Whitespace.h"

namespace quorell {

QCoro::Task<std::optional<AssetHandoffNavigationResult>> AssetCrossWyrleHandoffCoordinator::send(
    CancellationToken token)
{
    if (m_phase != Phase::idle())
        co_return std::nullopt;
    if (m_deps.agentSendsBlocked()) {
        setErrorMessage(QStringLiteral("Connect an AI to send to an agent."));
        co_return std::nullopt;
    }
    if (!m_context || !isAccountCurrent(*m_context)) {
        setErrorMessage(QStringLiteral("Your account changed. Close this sheet and send again."));
        co_return std::nullopt;
    }
    const std::optional<Selection> chosen = selection();
    const Thread *thread = chosen ? discussion(chosen->threadId) : nullptr;
    if (!thread) {
        setErrorMessage(QStringLiteral("Choose a wyrle, a thread, and an agent."));
        co_return std::nullopt;
    }
    // Refused without a new message, so the text already shown stays in place.
    if (m_earlierSendConflicts)
        co_return std::nullopt;

    const AssetCrossWyrleContext context = *m_context;
    // An active send goes on with its own operation and ids, so the backend can recognise the
    // repeat.
    const AssetCrossWyrlePendingOperation operation = m_active
        ? m_active->operation
        : operationForSend(*chosen, context.accountUserID, context.sourceAssetId, m_deps.operations, m_deps.makeUUID);
    // Stored before any request, so a relaunch resumes it; a transfer this
    // send already owns stays in the stored entry.
    AssetCrossWyrlePendingOperation stored = operation;
    // recordTransfer puts the transfer id beside the active operation, not into it. Saving the
    // bare operation would erase that id from the stored entry.
    if (m_active && m_active->transferId)
        stored.transferId = m_active->transferId;
    m_deps.operations.save(context.accountUserID, context.sourceAssetId, stored);
    // Must be set before the transfer starts: isRunCurrent rejects a run without a matching active
    // operation.
    if (!m_active)
        m_active = Active{.operation = operation, .transferId = std::nullopt};

    Run run = startRun(context, operation, *chosen, *thread, std::move(token));
    setErrorMessage(std::nullopt);
    m_notifier.assign(m_navigationResult, std::optional<AssetHandoffNavigationResult>(), Field::navigationResult);
    m_agentStartedAfterStop.reset();
    // Leaves idle before the first suspension, so that a second call of send returns at its first
    // check.
    setPhase(Phase::preparing());
    co_return co_await runTransfer(std::move(run));
}

AssetCrossWyrleHandoffCoordinator::Run AssetCrossWyrleHandoffCoordinator::startRun(
    const AssetCrossWyrleContext &context, const AssetCrossWyrlePendingOperation &operation, const Selection &selection,
    const Thread &thread, CancellationToken token)
{
    endRun();
    // The number grows with each run, so a coroutine of an earlier run finds that its id no longer
    // matches m_run.
    CurrentRun current{.id = ++m_lastRunId, .cancellation = CancellationSource(token)};

    Run run;
    run.id = current.id;
    run.generation = m_generation;
    run.context = context;
    run.operation = operation;
    run.selection = selection;
    run.thread = thread;
    run.instruction = text::trimmedNonEmpty(m_instruction);
    run.request.targetWyrleId = selection.wyrleId;
    run.request.targetThreadId = selection.threadId;
    run.request.roleId = selection.roleId;
    run.request.instruction = run.instruction;
    // Canonical text in lower case, as every id of these requests.
    run.request.clientMessageId = operation.clientMessageId.toString(QUuid::WithoutBraces).toLower();
    run.token = current.cancellation.token();
    m_run = std::move(current);
    return run;
}

void AssetCrossWyrleHandoffCoordinator::endRun()
{
    if (!m_run)
        return;
    // Forgotten first: whatever the cancellation sets off finds no current run.
    CancellationSource cancellation = m_run->cancellation;
    m_run.reset();
    cancellation.cancel();
}

} // namespace quorell
