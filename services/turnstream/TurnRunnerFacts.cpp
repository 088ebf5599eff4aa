#include "services/turnstream/TurnRunner.h"

namespace quorell {

namespace {

qint64 appliedSeqOf(const TurnRunner::RunState &run, const QString &turnId)
{
    const auto found = run.appliedSeqs.find(turnId);
    return found == run.appliedSeqs.end() ? 0 : found->second;
}

// A cursor that moves to a turn resumes after what the run already applied of
// it, so applyFact takes those facts for the duplicates they are.
bool applyFactOnce(const TurnFact &fact, TurnRunner::RunState &run)
{
    if (fact.turnId != run.cursor.turnId) {
        run.cursor = FactCursor::startingOn(fact.turnId);
        run.cursor.lastSeq = appliedSeqOf(run, fact.turnId);
    }
    if (!applyFact(fact, run.cursor, run.progress))
        return false;
    run.appliedSeqs[fact.turnId] = run.cursor.lastSeq;
    return true;
}

void recordFactProgress(TurnRunner::RunState &run)
{
    run.policy.recordProgress();
    run.terminalSnapshotEnds = 0;
}

// true when the batch ended on another turn's content.
bool applyReplayBatch(const QList<TurnFact> &facts, TurnRunner::RunState &run, const QString &streamTurnId)
{
    bool endsOnAnotherTurn = false;
    for (const TurnFact &fact : facts) {
        if (run.token.isCancelled())
            return false;
        if (applyFactOnce(fact, run) && fact.turnId == streamTurnId)
            recordFactProgress(run);
        if (fact.kind != QLatin1String("terminal"))
            endsOnAnotherTurn = fact.turnId != streamTurnId;
    }
    return endsOnAnotherTurn;
}

} // namespace

bool TurnRunner::applyFactBatch(const QList<TurnFact> &facts, bool isReplay, RunState &run,
    const ConnectionState &connection)
{
    if (isReplay) {
        // Another turn's text must not stay behind as this turn's answer.
        if (applyReplayBatch(facts, run, connection.streamTurnId) && !run.token.isCancelled())
            run.progress.onAnswerReset();
    } else {
        for (const TurnFact &fact : facts) {
            if (!run.token.isCancelled() && applyFactOnce(fact, run))
                recordFactProgress(run);
        }
    }

    if (run.cursor.terminalOutcome && connection.lastSnapshot)
        return true;
    if (isReplay && run.cursor.turnId != connection.streamTurnId) {
        run.cursor = FactCursor::startingOn(connection.streamTurnId);
        run.cursor.lastSeq = appliedSeqOf(run, connection.streamTurnId);
    }
    return false;
}

} // namespace quorell
