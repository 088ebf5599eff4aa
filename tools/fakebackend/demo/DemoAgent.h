#pragma once

#include "tools/fakebackend/demo/DemoScript.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorell::fake {
struct Reply;
}

namespace quorell::fake::demo {

class DemoStore;
class PieceGate;

// The demo's scripted agent and its turns. A turn plays the script its
// message asks for (DemoScript): fact n falls due n pauses after the start.
// A turn that waits for the user stops after its opening facts, "awaiting_user"
// with an approval request or a question, until the user lets it go on; its
// later facts fall due that much later. A turn completes when its terminal
// fact falls due, which is the owner's to call (complete): then the reply
// joins the thread's messages. A cancelled turn ends at once with a
// "cancelled" terminal fact, and its reply is what it had written by then,
// marked as the reply of a cancelled turn. Everything else is read off the
// clock, so a stream or a snapshot shows what a real agent would have done
// by then; a test may hold the pieces of a reply back beyond that (PieceGate).
//
// The turn's life goes into its thread's events as the backend records it:
// "turn.started", "turn.awaiting_user" once it waits (the owner's to call
// when that falls due: recordDue), "approval.resolved" for the user's
// answer, and "turn.completed", or "turn.stop_requested" and
// "turn.cancelled"; each names the turn and its run.
class DemoAgent : public std::enable_shared_from_this<DemoAgent>
{
public:
    using Clock = std::chrono::steady_clock;

    DemoAgent(std::shared_ptr<DemoStore> store, std::chrono::milliseconds pause,
        std::function<Clock::time_point()> clock = &Clock::now, std::shared_ptr<const PieceGate> pieces = nullptr);

    Clock::time_point now() const { return m_clock(); }

    // Records a turn on the thread, running from `now` (the user's message,
    // when there is one, joins its messages); its id. The agent that answers
    // is roleId, else the thread's agent, else the personal assistant.
    QString startTurn(const QString &threadId, const QString &message, const std::optional<QString> &clientMessageId,
        Clock::time_point now, const std::optional<QString> &roleId = std::nullopt);
    bool hasTurn(const QString &turnId) const { return find(turnId) != nullptr; }
    // When the turn's terminal fact falls due: none while that is not known
    // yet (it waits, or the gate holds pieces of its reply back) and once the
    // turn ended.
    std::optional<Clock::time_point> finishAt(const QString &turnId) const;
    // Saves the reply and ends the turn; once only, never after a cancel.
    void complete(const QString &turnId);
    // When the turn next records something by itself: the start of its wait,
    // then its end; none once nothing is left to fall due or that is not
    // known yet.
    std::optional<Clock::time_point> nextRecordAt(const QString &turnId) const;
    // Records what fell due by `now`: that the turn waits, and its end
    // (complete) once its terminal fact is due.
    void recordDue(const QString &turnId, Clock::time_point now);
    // The gate holds back pieces of the turn's reply, and so its end.
    bool awaitsPieces(const QString &turnId) const;
    // The gate that paces the agent's turns, if any.
    const PieceGate *pieces() const { return m_pieces.get(); }

    // What the turn waits for at `now`; Hold::none when it does not wait.
    Hold waitingFor(const QString &turnId, Clock::time_point now) const;
    // Lets a turn that waits at `now` go on from `now`; false when it does
    // not wait.
    bool release(const QString &turnId, const Release &release, Clock::time_point now);
    // Ends a turn that has not ended yet as cancelled, at `now`.
    void cancel(const QString &turnId, Clock::time_point now);
    // The agent run of the turn.
    QString runId(const QString &turnId) const;
    // The version of what the turn's approval asks: each turn of a thread
    // asks with a newer one than the turns before it there; 0 for no turn.
    int evidenceVersion(const QString &turnId) const;
    // Takes a message into the turn of the run while it has not ended, as a
    // user message of its thread marked as steering; the message's id, or
    // none when no turn of that run goes on at `now`.
    std::optional<QString> steer(const QString &runId, const QString &message, const QString &clientMessageId,
        Clock::time_point now);

    // The turn's state at `now`, as "/turns/{id}/state" and a "catchup"
    // event carry it.
    QJsonObject snapshot(const QString &turnId, Clock::time_point now) const;
    // The turn's event stream after fact `after`, as asked at `now`: a
    // "catchup" snapshot, the facts already due, the "replayed" marker, then
    // the facts still to come, each at its time, with a snapshot whenever the
    // status changes (the turn waits, goes on or ends). The parts are read as
    // they fall due, so a turn let go on or cancelled meanwhile streams what
    // it does now; the stream ends after the turn's end.
    Reply events(const QString &turnId, qint64 after, Clock::time_point now) const;
    // The turns running or waiting at `now`, as "/turns/active" lists them.
    QJsonArray activeTurns(Clock::time_point now) const;
    // The turns waiting at `now`, as "/turns/waiting" lists them.
    QJsonArray waitingTurns(Clock::time_point now) const;

    // The next turn started with a message answers with the long markdown
    // answer of about `bytes` (longMarkdownAnswerPieces), a piece every
    // longAnswerPause, whatever the message asks; the turns after it play
    // the script again. For measuring the app on a long streamed answer.
    void answerNextAtLength(qsizetype bytes) { m_nextAnswerBytes = bytes; }
    static constexpr std::chrono::milliseconds longAnswerPause{10};

    // The reply of a turn that does not wait, and the pieces it comes in.
    static QString replyText();
    static QStringList replyPieces();

private:
    struct Turn
    {
        QString turnId;
        QString threadId;
        QString replyId;
        QString runId;
        QString approvalId;
        int evidenceVersion = 1;
        QString roleId;
        Hold hold = Hold::none;
        // Reports the demo pull request once its first fact is out.
        bool opensPullRequest = false;
        Clock::time_point startedAt;
        QDateTime startedWall;
        // Set once the user let the waiting turn go on, at releasedAt.
        std::optional<Release> release{};
        Clock::time_point releasedAt{};
        // Set once cancelled, with the facts that were out by then.
        std::optional<Clock::time_point> cancelledAt{};
        qsizetype factsBeforeCancel = 0;
        bool completed = false;
        // "turn.awaiting_user" is in the thread's events.
        bool waitRecorded = false;
        // The gate's hold the turn started in, if any.
        std::optional<int> pacedBy{};
        // Between its facts.
        std::chrono::milliseconds pause{};
        // Set: the turn streams this long reply in place of the script's.
        std::shared_ptr<const QList<ScriptFact>> longReply{};
    };
    // What one stream has sent so far.
    struct StreamState;

    const Turn *find(const QString &turnId) const;
    Turn *find(const QString &turnId);

    // Facts 1 to n as far as they are known: the terminal one last once the
    // turn's end is known.
    QList<ScriptFact> script(const Turn &turn) const;
    QJsonArray facts(const Turn &turn) const;
    // Fact `seq` of those steps, as the stream sends it.
    QJsonObject fact(const Turn &turn, const QList<ScriptFact> &steps, qint64 seq) const;
    Clock::time_point dueAt(const Turn &turn, qint64 seq) const;
    Clock::time_point holdAt(const Turn &turn) const;
    // How many pieces of its reply the turn may send by now: all but what
    // the gate holds back.
    qsizetype piecesAllowed(const Turn &turn) const;
    // How many facts are out at `at`: no piece the gate holds back, and a
    // completed turn's terminal fact only once complete() saved the reply it
    // names.
    qsizetype publishedAt(const Turn &turn, Clock::time_point at) const;
    Hold waitingAt(const Turn &turn, Clock::time_point at) const;
    QString statusAt(const Turn &turn, Clock::time_point at) const;
    QJsonObject snapshotAt(const Turn &turn, Clock::time_point at) const;
    // What a stream sends at `at` after what it sent: new facts, and a
    // snapshot when the status changed; none once the stream is over.
    std::optional<QByteArray> streamTick(const QString &turnId, Clock::time_point at, StreamState &stream) const;
    // "completed" and "cancelled": the turn is over.
    static bool endsTurn(const QString &status);
    // The wall time of that moment, as the backend writes times.
    QString wallText(const Turn &turn, Clock::time_point at) const;

    // The turn's records in its thread (DemoAgentRecords.cpp).
    // A "turn." or "approval." event of the turn at `at`; one the user's
    // action caused names the user as its actor.
    void recordEvent(const Turn &turn, const QString &type, Clock::time_point at, const QJsonObject &payload,
        bool byUser);
    // "turn.awaiting_user", once, when the turn waits by `now`.
    void recordWaitIfDue(Turn &turn, Clock::time_point now);
    void recordApprovalAnswer(const Turn &turn, const Release &release, Clock::time_point now);
    // The reply of a completed or cancelled turn, and the event of its end.
    void recordEnd(const Turn &turn, const QString &content, Clock::time_point at, bool cancelled);

    std::shared_ptr<DemoStore> m_store;
    std::chrono::milliseconds m_pause;
    std::function<Clock::time_point()> m_clock;
    std::shared_ptr<const PieceGate> m_pieces;
    // In the order they started.
    QList<Turn> m_turns;
    qsizetype m_nextAnswerBytes = 0;
};

} // namespace quorell::fake::demo
