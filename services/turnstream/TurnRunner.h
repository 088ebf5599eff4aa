#pragma once

#include "base/async/Cancellation.h"
#include "base/ref/OptionalRef.h"
#include "models/chat/ChatMessage.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/turn/FactCursor.h"
#include "models/turn/FinishedTurn.h"
#include "services/turnstream/TurnStallPolicy.h"

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>

namespace quorell {

class APIClient;
class ChatService;
class Clock;
class EncryptionService;
class InfoDictionary;
class Journeys;
struct ArrivedEvent;
struct HermesApprovalRequest;
struct TurnStreamEvent;

namespace net {
class HTTPStream;
class HTTPTransport;
struct HTTPRequest;
} // namespace net

// Follows one agent turn over its server-sent-event stream: reconnects after
// each drop from the last fact applied, turns catch-up snapshots, facts and
// older turn events into progress callbacks, and when the turn is over
// applies its final state, finds the agent's saved reply and reports the end.
// Also loads the whole stream of a finished turn. Main thread only: the body
// is framed as it arrives, a bounded buffer holds the events back from a slow
// handler, and cancelling the run's token aborts the stream.
class TurnRunner
{
public:
    struct Dependencies
    {
        // Base reconnect interval. The run does not read it: its stall policy
        // has fixed constants of its own.
        std::chrono::milliseconds reconnectInterval{500};
        std::function<QDateTime()> now;
        // Never fails; a cancelled sleep returns early.
        std::function<QCoro::Task<void>(std::chrono::milliseconds, CancellationToken)> sleeper;
        // The newest messages of a thread, at most limit.
        std::function<QCoro::Task<QList<ChatMessage>>(QString threadId, qint64 limit, CancellationToken)> loadMessages;
        // One message by id, opened.
        std::function<QCoro::Task<ChatMessage>(QString messageId, CancellationToken)> loadMessage;
        std::function<QCoro::Task<TurnStateSnapshot>(QString turnId, CancellationToken)> loadTurnState;
        // The transport of every connection of a run; none: each run makes its
        // own, so long-lived streams never take the connections that ordinary
        // requests need.
        OptionalRef<net::HTTPTransport> urlSession{};
        // The process's transport, for finished-turn loading.
        net::HTTPTransport &sharedSession;
        // The account the runner follows turns for: every request is made as
        // this user, none when empty.
        QString userId;
        // The ID token of that user, or none when another (or nobody) is
        // signed in or the token cannot be had.
        std::function<QCoro::Task<std::optional<QString>>(QString userId)> getIDToken;
        // The account key of that user as standard base64, or none when
        // another (or nobody) is signed in by the time it is had.
        std::function<QCoro::Task<std::optional<QString>>(QString userId)> getWyrleKey;
        // The API base URL ("/api/v1" included), read for every request.
        std::function<QString()> apiBaseURL;
        Journeys &journeys;
    };

    // What the live runner is bound to.
    struct LiveServices
    {
        ChatService &chat;
        APIClient &api;
        EncryptionService &encryption;
        net::HTTPTransport &sharedSession;
        const InfoDictionary &info;
        Clock &clock;
        Journeys &journeys;
        // The account's user.
        QString userId;
        std::function<QCoro::Task<std::optional<QString>>(QString uid)> idToken;
    };

    // Everything a run reports, on the main thread. The progress callbacks'
    // onSnapshot is never called. An empty optional callback is skipped; the
    // asynchronous ones are awaited one at a time.
    struct RunCallbacks
    {
        ProgressCallbacks progress;
        // The turn is over: its reply, when one was found, and its final state.
        std::function<QCoro::Task<void>(std::optional<ChatMessage> reply, TurnStateSnapshot)> onFinished;
        // The final state, before the reply is looked up.
        std::function<QCoro::Task<void>(TurnStateSnapshot)> onFinalSnapshot{};
        // A sentence to show in place of a reply.
        std::function<void(QString)> onFailureText{};
        // false keeps a snapshot from being applied.
        std::function<QCoro::Task<bool>(TurnStateSnapshot)> shouldApplySnapshot{};
        // fromSnapshot: the question came with a turn state, not an older
        // "clarification_needed" event.
        std::function<void(QString question, bool fromSnapshot)> onClarification{};
        std::function<void(HermesApprovalRequest)> onApprovalRequest{};
        // The turn waits, with this status.
        std::function<void(QString status)> onSuspended{};
        // A connection failed or brought nothing, before the wait; no stream
        // address could be formed; a status reload failed.
        std::function<QCoro::Task<void>()> onStreamInterrupted{};
        // A connection answered with a 2xx status.
        std::function<void()> onStreamOpened{};
    };

    // One run's state, kept across its connections and lent to the event
    // handler.
    struct RunState
    {
        // The turn the run was started for.
        QString turnId;
        QString threadId;
        RunCallbacks callbacks;
        // callbacks.progress without onSnapshot.
        ProgressCallbacks progress;
        CancellationToken token;
        // Names the turn and the "after" of every request.
        FactCursor cursor;
        // The state of the last applied snapshot: the base of the next one.
        std::optional<TurnStateInner> previousCatchUpState{};
        TurnStallPolicy policy{};
        // Stream ends that came while a terminal catch-up snapshot was held;
        // an applied fact sets it back to 0.
        qint64 terminalSnapshotEnds{0};
        // The highest sequence number applied per turn id. The cursor forgets
        // it when it moves to another turn or is pulled back to the stream's
        // turn; this does not, so a reconnect that replays the same facts
        // applies none of them twice.
        std::map<QString, qint64> appliedSeqs{};
        // Where the last event that could not be framed came (the cursor's
        // turn and last sequence then), and how many connections in a row
        // failed there.
        std::optional<std::pair<QString, qint64>> framingFailurePlace{};
        int framingFailuresInPlace{0};
    };

    // One connection's state, fresh for each 2xx response.
    struct ConnectionState
    {
        // Of the latest "event:" line; not reset between events.
        QByteArray eventName{};
        // The latest catch-up snapshot with a terminal status.
        std::optional<TurnStateSnapshot> lastSnapshot{};
        // Facts that came before the "replayed" marker, in arrival order.
        QList<TurnFact> pendingReplay{};
        bool replayDone{false};
        // The cursor's turn when the connection was opened: the turn the
        // request names.
        QString streamTurnId{};
    };

    // The outcomes of opening one connection.
    struct OpenedStream
    {
        std::unique_ptr<net::HTTPStream> body;
        // The user whose token and key the request carried.
        QString uid;
    };
    struct StreamNotFound
    {};
    struct NoStreamAddress
    {};
    using ConnectionOutcome = std::variant<OpenedStream, StreamNotFound, NoStreamAddress, std::exception_ptr>;

    // Who a stream request is made for, with what it carries.
    struct StreamCredentials
    {
        QString uid;
        QString idToken;
        QString wyrleKey;
    };

    // Takes one event's UTF-8 text, valid until the call's task ends;
    // answers whether no further event is wanted.
    using EventHandler = std::function<QCoro::Task<bool>(QByteArrayView eventText)>;
    // The next bytes of a body, or none once it ended; throws on failure.
    // Called once at a time. A call still waiting when the stream stops is
    // left to end by itself (an HTTPStream's does once the stream is
    // dropped), with the source kept alive until it does.
    using ByteSource = std::function<QCoro::Task<std::optional<QByteArray>>()>;

    // Connections in a row that fail to frame an event at the same place
    // before the run stops reading the stream and follows the turn's state.
    static constexpr int maximumFramingFailuresInPlace = 3;

    explicit TurnRunner(Dependencies dependencies);

    static TurnRunner makeDefault(const LiveServices &services);

    const Dependencies &dependencies() const { return m_dependencies; }

    // --- the run

    // Follows the turn until it is over or the token fires. Never throws;
    // everything it learns arrives through the callbacks.
    QCoro::Task<void> run(QString turnId, QString threadId, RunCallbacks callbacks, CancellationToken token) const;

    // One GET of the cursor's turn's events after its lastSeq, with a fresh
    // token and key of the runner's user, on session.
    QCoro::Task<ConnectionOutcome> openConnection(FactCursor cursor, net::HTTPTransport &session,
        CancellationToken token) const;

    // The runner's user with a fresh ID token and account key. Throws
    // APIError noAuthToken without a user or token and
    // encryptionKeyUnavailable without a key. The key is had last, and is
    // refused once another user signed in: no request goes out for whoever
    // signed in while the account's session still ran.
    QCoro::Task<StreamCredentials> streamCredentials() const;
    // The API base URL, "/turns/", the turn id as one encoded path segment,
    // "/events?after=" and after; none when that is no valid URL.
    std::optional<QUrl> streamAddress(const QString &turnId, qint64 after) const;
    // The GET of address with its headers, in order.
    static net::HTTPRequest streamRequest(const QUrl &address, const StreamCredentials &credentials);
    // Sends request on session: the body for a 2xx status, none for 404;
    // throws APIError httpError for any other status, transport errors
    // unchanged.
    static QCoro::Task<std::unique_ptr<net::HTTPStream>> sendStreamRequest(net::HTTPRequest request,
        net::HTTPTransport &session, CancellationToken token);

    // Counts a framing failure of the stream (an event over 8 MiB, or not
    // UTF-8) at the cursor's place; true once maximumFramingFailuresInPlace
    // came there in a row, as every reconnect would read the same event
    // again. Other failures count nothing.
    static bool countFramingFailure(const std::exception_ptr &failure, RunState &run);
    // Follows the turn by its state alone: each snapshot of
    // the cursor's turn is applied as a catch-up, the first terminal one
    // finishes the turn, and the loads are spaced by the stall policy.
    QCoro::Task<void> followTurnState(RunState &run) const;

    // --- finishing a turn

    // Applies the final snapshot once more, reports a failure sentence or
    // finds the reply, and calls onFinished unless the run was cancelled.
    QCoro::Task<void> finishTurn(TurnStateSnapshot snapshot, RunState &run) const;
    // The reply message of a finished turn, or an error reply in its place;
    // none when there is none. Never fails.
    QCoro::Task<std::optional<ChatMessage>> loadFinalReply(QString threadId, TurnStateSnapshot snapshot, QString turnId,
        std::optional<QString> terminalMessageId, CancellationToken token) const;
    std::optional<ChatMessage> makeErrorReply(const TurnStateSnapshot &snapshot,
        const std::optional<QString> &messageId) const;
    static bool replyMatchesTurn(const ChatMessage &message, const QString &threadId,
        const TurnStateSnapshot &snapshot);

    // --- the event handler

    // Handles one event's text against the run's state; true when the stream
    // should stop. Fails only with a cancellation.
    QCoro::Task<bool> consumeEvent(QByteArrayView text, RunState &run, ConnectionState &connection) const;
    // The token fired, or the error is a cancellation.
    static bool isCancellation(const std::exception_ptr &error, const CancellationToken &token);
    // The fact step after a "fact" or "replayed" line: applies facts (one
    // live fact, or the batch the first marker released) at most once per
    // turn id in the run, and counts progress. true when a terminal fact and
    // a held terminal snapshot call for the finish; otherwise a replay batch
    // that left the cursor on another turn pulls it back to the stream's turn,
    // after the facts of that turn already applied.
    static bool applyFactBatch(const QList<TurnFact> &facts, bool isReplay, RunState &run,
        const ConnectionState &connection);

    // A non-terminal catch-up snapshot: the gate, the difference to the last
    // applied state, the waiting reaction and the stall policy.
    QCoro::Task<void> applyCatchUp(TurnStateSnapshot snapshot, RunState &run) const;
    // Reports the difference from previousCatchUpState to state (the answer
    // only while the facts do not own it) and makes state the new base.
    static void applyCatchUpState(const TurnStateInner &state, RunState &run);
    // onSuspended, then for "awaiting_user" the approval request and the
    // question.
    static void runWaitingReaction(const QString &status, const TurnStateInner &state, bool fromSnapshot,
        const RunCallbacks &callbacks);
    // An older "turn_event": none to go on with the next line, else the
    // handler's result.
    QCoro::Task<std::optional<bool>> applyTurnEvent(TurnStreamEvent event, RunState &run) const;
    // The reload after "status_changed": none to go on with the next line,
    // else the handler's result. Throws a cancellation.
    QCoro::Task<std::optional<bool>> reloadStatus(RunState &run) const;

    // --- the event stream

    // Frames the body into events and hands them, in order and one at a time,
    // to handler until it asks to stop (true), the body ends (false; true
    // when the token fired meanwhile) or fails (its error, the framer's or
    // the handler's is thrown). At most 64 events or 8 MiB wait for the
    // handler; meanwhile the body is not read.
    static QCoro::Task<bool> streamEvents(ByteSource bytes, EventHandler handler, Journeys &journeys,
        CancellationToken token);
    // Hands a batch to handler, each event under a fresh chunk claim, and
    // ends each event's "StreamChunk" interval.
    static QCoro::Task<bool> deliverBatch(QList<ArrivedEvent> batch, const EventHandler &handler, Journeys &journeys,
        CancellationToken token);

    // --- finished turns

    // The whole stream of a turn from sequence 0: first and last catch-up
    // snapshots and every fact. A 404 is an empty result; nothing is retried.
    QCoro::Task<FinishedTurn> loadFinishedTurn(QString turnId, CancellationToken token = {}) const;
    // Collects one event of a finished turn's stream; true once a running
    // snapshot that no turn continues was read. Throws a decoding error.
    static bool collectFinishedTurnEvent(QByteArrayView text, FinishedTurn &collected);

private:
    Dependencies m_dependencies;
};

} // namespace quorell
