/*
 * Plays the demo's turns by working them out from the clock instead of running them. A turn stores
 * little more than its start, its hold and how it was released, cancelled or completed; script()
 * rebuilds its fact list from that at each call, dueAt() gives each fact its moment, and
 * publishedAt() counts the facts that are out, from which status and snapshot follow. Nothing here
 * runs on a timer: after startTurn() the owner asks nextRecordAt() when to come back and then
 * calls recordDue(), which writes the wait and the end to the store. Fact numbers count from 1,
 * list indexes from 0.
 */
#include "tools/fakebackend/demo/DemoAgent.h"

#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/LongAnswer.h"
#include "tools/fakebackend/demo/PieceGate.h"

#include <QtCore/QUuid>

#include <algorithm>
#include <limits>
#include <numeric>
#include <utility>

namespace quorell::fake::demo {

namespace {

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool isTerminal(const ScriptFact &fact)
{
    return fact.kind == QLatin1String("terminal");
}

// A piece of the reply: what the gate holds back.
bool isPiece(const ScriptFact &fact)
{
    return fact.kind == QLatin1String("text");
}

qsizetype piecesIn(const QList<ScriptFact> &facts)
{
    return std::count_if(facts.cbegin(), facts.cend(), isPiece);
}

} // namespace

DemoAgent::DemoAgent(std::shared_ptr<DemoStore> store, std::chrono::milliseconds pause,
    std::function<Clock::time_point()> clock, std::shared_ptr<const PieceGate> pieces)
    : m_store(std::move(store))
    , m_pause(pause)
    , m_clock(std::move(clock))
    , m_pieces(std::move(pieces))
{
}

QString DemoAgent::replyText()
{
    return script::replyText(script::beforeHold(Hold::none));
}

QStringList DemoAgent::replyPieces()
{
    QStringList pieces;
    for (const ScriptFact &fact : script::beforeHold(Hold::none)) {
        if (isPiece(fact))
            pieces.append(fact.payload[QStringLiteral("delta")].toString());
    }
    return pieces;
}

QString DemoAgent::startTurn(const QString &threadId, const QString &message,
    const std::optional<QString> &clientMessageId, Clock::time_point now, const std::optional<QString> &roleId)
{
    // An unknown thread reads as an empty object, so its agent id is empty and the turn falls back
    // to the personal one below.
    const QString threadAgent =
        m_store->thread(threadId).value_or(QJsonObject()).value(QStringLiteral("agent_id")).toString();
    const QString turnId = newId();
    Turn turn{
        .turnId = turnId,
        .threadId = threadId,
        .replyId = newId(),
        // A run is known by the turn that started it, as the events of the
        // user's message name it.
        .runId = turnId,
        .approvalId = newId(),
        .evidenceVersion = 1
            + std::accumulate(m_turns.cbegin(), m_turns.cend(), 0,
                [&](int newest, const Turn &earlier) {
                    // Only turns of the same thread count. With versions 1 and 2 already there the
                    // newest is 2 and this turn gets 3; a thread's first turn gets 1 + 0 = 1.
                    return earlier.threadId == threadId ? std::max(newest, earlier.evidenceVersion) : newest;
                }),
        .roleId = roleId.value_or(threadAgent.isEmpty() ? m_store->personalOmbryId() : threadAgent),
        .hold = script::holdAskedBy(message),
        .opensPullRequest = script::opensPullRequestAskedBy(message),
        .startedAt = now,
        .startedWall = QDateTime::currentDateTimeUtc(),
        .pacedBy = m_pieces ? m_pieces->currentHold() : std::nullopt,
        .pause = m_pause,
    };
    // The request for a long answer is used up by the first turn that has a message; a turn
    // without one leaves it standing. The hold is cleared as well, because script() adds the
    // terminal fact at once only for a turn that does not wait.
    if (m_nextAnswerBytes > 0 && !message.isEmpty()) {
        auto reply = std::make_shared<QList<ScriptFact>>();
        for (const QString &piece : longMarkdownAnswerPieces(m_nextAnswerBytes))
            reply->append({QStringLiteral("text"), QJsonObject{{QStringLiteral("delta"), piece}}});
        turn.hold = Hold::none;
        turn.opensPullRequest = false;
        turn.pause = longAnswerPause;
        turn.longReply = std::move(reply);
        m_nextAnswerBytes = 0;
    }
    // A turn started without a message still runs and records its start, but adds no user message
    // to the thread.
    if (!message.isEmpty()) {
        const QString userId = m_store->userId();
        QJsonObject metadata{{QStringLiteral("invoker_user_id"), userId}};
        if (clientMessageId)
            metadata.insert(QStringLiteral("client_message_id"), *clientMessageId);
        m_store->appendMessage(
            QJsonObject{
                {QStringLiteral("id"), newId()},
                {QStringLiteral("thread_id"), threadId},
                {QStringLiteral("role"), QStringLiteral("user")},
                {QStringLiteral("content"), message},
                {QStringLiteral("metadata"), metadata},
                {QStringLiteral("author_id"), userId},
                {QStringLiteral("author_type"), QStringLiteral("user")},
                {QStringLiteral("created_at"), wallText(turn, now)},
            },
            turn.turnId);
    }
    // The list takes a copy, so every change to the turn has to be made above this line.
    m_turns.append(turn);
    recordEvent(turn, QStringLiteral("turn.started"), now, {{QStringLiteral("status"), QStringLiteral("running")}},
        false);
    return turn.turnId;
}

const DemoAgent::Turn *DemoAgent::find(const QString &turnId) const
{
    const auto found =
        std::find_if(m_turns.cbegin(), m_turns.cend(), [&turnId](const Turn &turn) { return turn.turnId == turnId; });
    return found == m_turns.cend() ? nullptr : &*found;
}

DemoAgent::Turn *DemoAgent::find(const QString &turnId)
{
    // as_const picks the const overload; without it this method would call itself forever. The
    // pointer leads into m_turns, so it must not be kept across a startTurn(), whose append may
    // move the turns.
    return const_cast<Turn *>(std::as_const(*this).find(turnId));
}

std::optional<DemoAgent::Clock::time_point> DemoAgent::finishAt(const QString &turnId) const
{
    const Turn *turn = find(turnId);
    if (!turn || turn->completed || turn->cancelledAt)
        return std::nullopt;
    // last() needs a fact to read. For a turn still held the list is its opening facts alone, so a
    // hold's opening must not be empty.
    const QList<ScriptFact> facts = script(*turn);
    // A held turn that was not released has no terminal fact yet, hence no known end. With 5
    // pieces in the reply and 3 let out the end is unknown too; with all 5 let out it is known.
    if (!isTerminal(facts.last()) || piecesIn(facts) > piecesAllowed(*turn))
        return std::nullopt;
    // The terminal fact is the last one, so its number is the list's size: 4 facts and the
    // terminal one at a pause of 100 ms end the turn 500 ms after its start.
    return dueAt(*turn, facts.size());
}

// Checks that the end is known, not that it has come: the caller watches the clock, as recordDue()
// does. The reply and the event carry the moment the terminal fact falls due, however late the
// call is.
void DemoAgent::complete(const QString &turnId)
{
    Turn *turn = find(turnId);
    if (!turn || turn->completed || turn->cancelledAt || !finishAt(turnId))
        return;
    // Saved before the terminal fact that names it goes out.
    const QList<ScriptFact> facts = script(*turn);
    recordEnd(*turn, script::replyText(facts), dueAt(*turn, facts.size()), false);
    // From here on publishedAt() counts the terminal fact as out, and a second call returns early
    // instead of saving the reply twice.
    turn->completed = true;
}

std::optional<DemoAgent::Clock::time_point> DemoAgent::nextRecordAt(const QString &turnId) const
{
    const Turn *turn = find(turnId);
    if (!turn || turn->completed || turn->cancelledAt)
        return std::nullopt;
    // Once the wait is recorded, finishAt() answers instead, and it gives none until the user
    // releases the turn.
    if (turn->hold != Hold::none && !turn->waitRecorded && !turn->release)
        return holdAt(*turn);
    return finishAt(turnId);
}

void DemoAgent::recordDue(const QString &turnId, Clock::time_point now)
{
    Turn *turn = find(turnId);
    if (!turn)
        return;
    recordWaitIfDue(*turn, now);
    if (const std::optional<Clock::time_point> finish = finishAt(turnId); finish && *finish <= now)
        complete(turnId);
}

bool DemoAgent::awaitsPieces(const QString &turnId) const
{
    const Turn *turn = find(turnId);
    // Counts only the pieces known so far: those after a hold join the count once the turn is
    // released.
    return turn && !turn->completed && !turn->cancelledAt && piecesIn(script(*turn)) > piecesAllowed(*turn);
}

Hold DemoAgent::waitingFor(const QString &turnId, Clock::time_point now) const
{
    const Turn *turn = find(turnId);
    return turn ? waitingAt(*turn, now) : Hold::none;
}

bool DemoAgent::release(const QString &turnId, const Release &release, Clock::time_point now)
{
    Turn *turn = find(turnId);
    // Also refuses an unknown turn, one whose wait has not begun and one already let go on, so a
    // repeated answer changes nothing.
    if (!turn || waitingAt(*turn, now) == Hold::none)
        return false;
    // The owner may not have called recordDue() since the wait began. Recording it here keeps
    // "turn.awaiting_user" ahead of the answer in the thread's events.
    recordWaitIfDue(*turn, now);
    turn->release = release;
    turn->releasedAt = now;
    if (turn->hold == Hold::approval && release.approvalAnsweredOn)
        recordApprovalAnswer(*turn, release, now);
    return true;
}

void DemoAgent::cancel(const QString &turnId, Clock::time_point now)
{
    Turn *turn = find(turnId);
    if (!turn || turn->completed || turn->cancelledAt)
        return;
    // Puts a wait that has begun into the events before the request to stop.
    recordWaitIfDue(*turn, now);
    recordEvent(*turn, QStringLiteral("turn.stop_requested"), now, {}, true);
    // Has to be counted before cancelledAt is set: from then on script() cuts the facts to this
    // number, which is still 0 here, and the reply would come out empty.
    turn->factsBeforeCancel = publishedAt(*turn, now);
    turn->cancelledAt = now;
    // script() now ends at the cut, so the saved text holds just the pieces that were out at
    // `now`.
    recordEnd(*turn, script::replyText(script(*turn)), now, true);
}

QString DemoAgent::runId(const QString &turnId) const
{
    const Turn *turn = find(turnId);
    return turn ? turn->runId : QString();
}

int DemoAgent::evidenceVersion(const QString &turnId) const
{
    const Turn *turn = find(turnId);
    return turn ? turn->evidenceVersion : 0;
}

// Only the thread gains a message; the turn's facts and its reply stay as scripted. A turn that
// waits for the user takes the message too, and goes on waiting.
std::optional<QString> DemoAgent::steer(const QString &runId, const QString &message, const QString &clientMessageId,
    Clock::time_point now)
{
    const auto running = std::find_if(m_turns.cbegin(), m_turns.cend(), [&](const Turn &turn) {
        return turn.runId == runId && !turn.completed && !turn.cancelledAt && !endsTurn(statusAt(turn, now));
    });
    if (running == m_turns.cend())
        return std::nullopt;
    const QString userId = m_store->userId();
    const QString messageId = newId();
    m_store->appendMessage(QJsonObject{
        {QStringLiteral("id"), messageId},
        {QStringLiteral("thread_id"), running->threadId},
        {QStringLiteral("role"), QStringLiteral("user")},
        {QStringLiteral("content"), message},
        {QStringLiteral("metadata"),
            QJsonObject{{QStringLiteral("invoker_user_id"), userId},
                {QStringLiteral("client_message_id"), clientMessageId}, {QStringLiteral("steering"), true}}},
        {QStringLiteral("author_id"), userId},
        {QStringLiteral("author_type"), QStringLiteral("user")},
        {QStringLiteral("created_at"), wallText(*running, now)},
    });
    return messageId;
}

QJsonObject DemoAgent::snapshot(const QString &turnId, Clock::time_point now) const
{
    const Turn *turn = find(turnId);
    return turn ? snapshotAt(*turn, now) : QJsonObject();
}

QJsonArray DemoAgent::activeTurns(Clock::time_point now) const
{
    QJsonArray turns;
    for (const Turn &turn : m_turns) {
        // A turn whose terminal fact is due but which complete() has not ended yet is still
        // listed.
        if (turn.completed || (turn.cancelledAt && *turn.cancelledAt <= now))
            continue;
        const QJsonObject snapshot = snapshotAt(turn, now);
        const Hold waiting = waitingAt(turn, now);
        QJsonObject summary{
            {QStringLiteral("turn_id"), turn.turnId},
            {QStringLiteral("thread_id"), turn.threadId},
            {QStringLiteral("user_id"), snapshot[QStringLiteral("user_id")]},
            {QStringLiteral("status"), snapshot[QStringLiteral("status")]},
            {QStringLiteral("version"), snapshot[QStringLiteral("version")]},
            {QStringLiteral("state"), snapshot[QStringLiteral("state")]},
            {QStringLiteral("has_pending_approval"), waiting == Hold::approval},
            {QStringLiteral("has_pending_clarification"), waiting == Hold::question},
            {QStringLiteral("run_started_at"), snapshot[QStringLiteral("run_started_at")]},
        };
        if (waiting == Hold::question)
            summary.insert(QStringLiteral("agent_question"), script::question());
        // With no fact out, updated_at is the turn's start and not the time of a fact, so it is
        // left out.
        if (snapshot[QStringLiteral("version")].toInteger() > 0)
            summary.insert(QStringLiteral("last_fact_at"), snapshot[QStringLiteral("updated_at")]);
        turns.append(summary);
    }
    return turns;
}

QJsonArray DemoAgent::waitingTurns(Clock::time_point now) const
{
    QJsonArray turns;
    for (const Turn &turn : m_turns) {
        const Hold waiting = waitingAt(turn, now);
        if (waiting == Hold::none)
            continue;
        turns.append(QJsonObject{
            {QStringLiteral("turn_id"), turn.turnId},
            {QStringLiteral("thread_id"), turn.threadId},
            {QStringLiteral("pending"),
                waiting == Hold::approval ? QStringLiteral("approval") : QStringLiteral("question")},
            {QStringLiteral("updated_at"), wallText(turn, holdAt(turn))},
        });
    }
    return turns;
}

// The order matters: opening facts, then those the release adds, then the cut of a cancel, then
// the end. Cancelled with 3 facts out, a turn keeps facts 1 to 3 and gets "cancelled" as fact 4. A
// held turn that was not released gets no terminal fact, which finishAt() takes as an end not
// known yet.
QList<ScriptFact> DemoAgent::script(const Turn &turn) const
{
    QList<ScriptFact> facts = turn.longReply ? *turn.longReply : script::beforeHold(turn.hold);
    if (turn.release)
        facts += script::afterHold(turn.hold, *turn.release);
    if (turn.cancelledAt) {
        facts.resize(turn.factsBeforeCancel);
        facts.append(script::terminal(QStringLiteral("cancelled"), std::nullopt));
    } else if (turn.hold == Hold::none || turn.release) {
        facts.append(script::terminal(QStringLiteral("completed"), turn.replyId));
    }
    return facts;
}

QJsonArray DemoAgent::facts(const Turn &turn) const
{
    const QList<ScriptFact> steps = script(turn);
    QJsonArray result;
    for (qint64 seq = 1; seq <= steps.size(); ++seq)
        result.append(fact(turn, steps, seq));
    return result;
}

// `seq` must lie between 1 and the size of `steps`, which is indexed without a check.
QJsonObject DemoAgent::fact(const Turn &turn, const QList<ScriptFact> &steps, qint64 seq) const
{
    return QJsonObject{
        {QStringLiteral("turn_id"), turn.turnId},
        {QStringLiteral("seq"), seq},
        {QStringLiteral("at"), wallText(turn, dueAt(turn, seq))},
        {QStringLiteral("kind"), steps[seq - 1].kind},
        {QStringLiteral("payload"), steps[seq - 1].payload},
    };
}

// The wait begins as the last opening fact falls due: 4 of them at 100 ms put it 400 ms after the
// start. Callers check first that the turn has a hold.
DemoAgent::Clock::time_point DemoAgent::holdAt(const Turn &turn) const
{
    return turn.startedAt + script::beforeHold(turn.hold).size() * turn.pause;
}

qsizetype DemoAgent::piecesAllowed(const Turn &turn) const
{
    // No gate, no hold at the turn's start or no count from the gate all mean that nothing is held
    // back.
    const std::optional<qsizetype> letOut =
        m_pieces && turn.pacedBy ? m_pieces->piecesLetOut(*turn.pacedBy) : std::nullopt;
    return letOut.value_or(std::numeric_limits<qsizetype>::max());
}

DemoAgent::Clock::time_point DemoAgent::dueAt(const Turn &turn, qint64 seq) const
{
    // The terminal fact of a cancelled turn falls due at the cancel itself, not a pause after the
    // last fact.
    if (turn.cancelledAt && seq > turn.factsBeforeCancel)
        return *turn.cancelledAt;
    Clock::time_point at = turn.startedAt + seq * turn.pause;
    // What comes after the wait comes as much later as the turn waited.
    if (turn.release && seq > script::beforeHold(turn.hold).size())
        at += turn.releasedAt - holdAt(turn);
    return at;
}

qsizetype DemoAgent::publishedAt(const Turn &turn, Clock::time_point at) const
{
    const QList<ScriptFact> steps = script(turn);
    // A completed turn shows all its facts, whatever `at` is.
    if (turn.completed)
        return steps.size();
    const qsizetype allowed = piecesAllowed(turn);
    qsizetype due = 0;
    qsizetype pieces = 0;
    while (due < steps.size() && dueAt(turn, due + 1) <= at) {
        if (isPiece(steps[due])) {
            // The first piece held back also stops every fact behind it, so facts never go out of
            // order. With 2 pieces allowed, three pieces in a row give a count of 2.
            if (pieces == allowed)
                break;
            ++pieces;
        }
        ++due;
    }
    // Keeps back a terminal fact that is due until complete() has saved the reply. A cancelled
    // turn needs no such delay, and cancel() relies on this to leave "completed" out of its count.
    if (due == steps.size() && isTerminal(steps.last()) && !turn.cancelledAt)
        --due;
    return due;
}

Hold DemoAgent::waitingAt(const Turn &turn, Clock::time_point at) const
{
    // The wait includes its first moment and excludes the release: from 400 ms to a release at
    // 1000 ms, the turn waits at 400 and no longer at 1000.
    if (turn.hold == Hold::none || at < holdAt(turn) || (turn.release && at >= turn.releasedAt)
        || (turn.cancelledAt && at >= *turn.cancelledAt))
        return Hold::none;
    return turn.hold;
}

QString DemoAgent::statusAt(const Turn &turn, Clock::time_point at) const
{
    const QList<ScriptFact> steps = script(turn);
    if (publishedAt(turn, at) == steps.size() && isTerminal(steps.last()))
        return steps.last().payload[QStringLiteral("outcome")].toString();
    return waitingAt(turn, at) == Hold::none ? QStringLiteral("running") : QStringLiteral("awaiting_user");
}

QJsonObject DemoAgent::snapshotAt(const Turn &turn, Clock::time_point at) const
{
    const QList<ScriptFact> steps = script(turn);
    const qsizetype published = publishedAt(turn, at);
    const QString status = statusAt(turn, at);
    const Hold waiting = waitingAt(turn, at);
    // The version is the number of the last fact that is out, and the answer is made of the pieces
    // up to it, so the two always agree.
    QJsonObject state{
        {QStringLiteral("status"), status},
        {QStringLiteral("version"), published},
        {QStringLiteral("answer"), script::replyText(steps.mid(0, published))},
    };
    if (waiting == Hold::question)
        state.insert(QStringLiteral("clarification_question"), script::question());
    // An answered approval stays in the state with its version, while a question is gone once the
    // turn goes on.
    const bool approvalAnswered = turn.hold == Hold::approval && turn.release && at >= turn.releasedAt;
    if (waiting == Hold::approval || approvalAnswered)
        state.insert(QStringLiteral("approval_request"),
            script::approvalRequest(turn.approvalId, turn.runId, turn.evidenceVersion, approvalAnswered));
    if (approvalAnswered)
        state.insert(QStringLiteral("approval_consumed_version"), turn.evidenceVersion);
    if (turn.opensPullRequest && published > 0)
        state.insert(QStringLiteral("artifacts"), script::pullRequestArtifacts(turn.runId));

    const QString startedAt = wallText(turn, turn.startedAt);
    QJsonObject snapshot{
        {QStringLiteral("turn_id"), turn.turnId},
        {QStringLiteral("thread_id"), turn.threadId},
        {QStringLiteral("user_id"), m_store->userId()},
        {QStringLiteral("status"), status},
        {QStringLiteral("version"), published},
        {QStringLiteral("started_at"), startedAt},
        {QStringLiteral("run_started_at"), startedAt},
        {QStringLiteral("agent_run_id"), turn.runId},
        {QStringLiteral("updated_at"), wallText(turn, published > 0 ? dueAt(turn, published) : turn.startedAt)},
        {QStringLiteral("state"), state},
    };
    if (turn.cancelledAt && at >= *turn.cancelledAt)
        snapshot.insert(QStringLiteral("cancel_requested_at"), wallText(turn, *turn.cancelledAt));
    if (endsTurn(status))
        snapshot.insert(QStringLiteral("finished_at"), wallText(turn, dueAt(turn, steps.size())));
    return snapshot;
}

bool DemoAgent::endsTurn(const QString &status)
{
    return status == QLatin1String("completed") || status == QLatin1String("cancelled");
}

QString DemoAgent::wallText(const Turn &turn, Clock::time_point at) const
{
    // The steady clock has no date, so a moment is written as its distance from the start added to
    // the wall time taken there. 1250 ms after 10:00:00.000 gives 10:00:01.250, even if the
    // system's time was changed meanwhile.
    const qint64 offset = std::chrono::duration_cast<std::chrono::milliseconds>(at - turn.startedAt).count();
    return turn.startedWall.addMSecs(offset).toString(Qt::ISODateWithMs);
}

} // namespace quorell::fake::demo
