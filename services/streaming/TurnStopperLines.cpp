// What the manager adds to turns it no longer streams: the stop line of a
// stopped turn and the receipt and run artifacts of a completed one rebuilt
// from their history, and a thread's latest-turn summary checked against the
// turns whose end it saw.
#include "services/streaming/TurnStopper.h"

#include "base/time/Clock.h"
#include "models/common/StatusWord.h"
#include "models/turn/CompletedTurn.h"

namespace quorell {

namespace {

// The turn's history, or none when it could not be read: a later call may
// try again.
QCoro::Task<std::optional<FinishedTurn>> finishedTurnHistory(
    const std::function<QCoro::Task<std::optional<FinishedTurn>>(QString turnId)> &loadFinishedTurn, QString turnId)
{
    try {
        co_return co_await loadFinishedTurn(std::move(turnId));
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

QCoro::Task<void> TurnStopper::rebuildStoppedTurn(QPointer<ChatStreamingManager> manager,
    std::function<QCoro::Task<std::optional<FinishedTurn>>(QString turnId)> loadFinishedTurn, QString turnId,
    QString threadId, std::optional<ChatMessage> message, QString agentName)
{
    if (!manager)
        co_return;
    // No history is no stop line.
    const std::optional<FinishedTurn> finished = co_await finishedTurnHistory(loadFinishedTurn, turnId);
    // The manager goes with its account's session.
    if (!manager)
        co_return;
    manager->records().rebuildingStoppedTurnIds.remove(turnId);
    if (!finished)
        co_return;

    const QDateTime now = manager->stopper().m_shared.clock.now();
    const auto rebuilt = StoppedTurn::rebuild(threadId, turnId, message, *finished, agentName, now);
    if (!rebuilt) {
        // Ended otherwise: callers need not try this turn again.
        const std::optional<QString> outcome = finished->terminalOutcome();
        if (outcome && *outcome != QLatin1String("cancelled"))
            manager->records().turnIdsNotStopped.insert(turnId);
        co_return;
    }
    const StoppedTurn &stopped = rebuilt->first;
    const std::optional<WorkTrace> &trace = rebuilt->second;
    // The live session may have left its own record meanwhile.
    if (manager->records().hasOverlappingStoppedTurn(stopped.turnIds, threadId))
        co_return;
    if (trace)
        manager->records().recordFinishedTrace(*trace, threadId);
    manager->records().recordStoppedTurn(stopped, threadId);
}

QCoro::Task<void> TurnStopper::rebuildCompletedTurn(QPointer<ChatStreamingManager> manager,
    std::function<QCoro::Task<std::optional<FinishedTurn>>(QString turnId)> loadFinishedTurn, QString turnId,
    QString threadId, std::optional<QString> answerMessageId)
{
    if (!manager)
        co_return;
    const std::optional<FinishedTurn> finished = co_await finishedTurnHistory(loadFinishedTurn, turnId);
    // The manager goes with its account's session.
    if (!manager)
        co_return;
    ThreadTurnRecords &records = manager->records();
    records.rebuildingCompletedTurnIds.remove(turnId);
    if (!finished)
        co_return;
    records.rebuiltCompletedTurnIds.insert(turnId);
    // The turn's session may have ended here meanwhile, with records of its own.
    if (records.endedTurnIds.contains(turnId))
        co_return;
    if (const auto completed =
            CompletedTurn::rebuild(turnId, answerMessageId, *finished, manager->stopper().m_shared.clock.now()))
        records.recordCompletedTurn(turnId, *completed, threadId);
}

SharedOptional<LatestTurn> TurnStopper::reconciledLatestTurn(const ThreadTurnRecords &records,
    const SharedOptional<LatestTurn> &latestTurn)
{
    if (!latestTurn || !records.endedTurnIds.contains(latestTurn->turnId))
        return latestTurn;
    const QString status = normalizedRunStatusWord(latestTurn->status);
    // A summary that still shows a turn running that ended here is stale.
    if (isOneOfWords(status, {"completed", "cancelled", "canceled", "failed"}))
        return latestTurn;
    return std::nullopt;
}

} // namespace quorell
