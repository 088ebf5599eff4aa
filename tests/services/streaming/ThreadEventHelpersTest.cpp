// Readings of a thread's events: the lost worker's failure message, the user
// message a failed turn answered, relayed user messages and server times.

#include "services/streaming/ThreadEventHelpers.h"

#include "models/chat/ChatMessage.h"
#include "models/chat/ThreadEvent.h"
#include "models/chat/TurnStateSnapshot.h"
#include "models/common/AnyCodable.h"
#include "models/turn/FailedTurnRetryIdentity.h"
#include "platform/net/TransportError.h"
#include "tests/support/Async.h"
#include "tests/support/QStringPrinter.h"
#include "tests/support/TaskOutcome.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace quorell;

namespace {

// The fixtures below agree on these ids, so an event, a snapshot and an identity match by default.
// A test makes a near miss by changing a single field on one of them.
const QString helperThreadId = QStringLiteral("thread-1");
const QString helperUserId = QStringLiteral("user-1");
// The id of the run the user's message started. It serves as the events' turn id, the snapshot's
// agentRunId and the identity's sourceTurnId, and differs from the failed turn's own id "slice-3",
// so mixing up the two shows in the results.
const QString helperRunId = QStringLiteral("run-1");
// Nine o'clock comes before every finish or update time used below, so a message stamped 09:00 can
// only have taken its time from the event.
const QDateTime helperEventTime(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);

// A message the user wrote directly, with each field the readers look at filled in. The payload
// gets no role, which is what sets it apart from a relayed event.
ThreadsAPI::ThreadEvent userMessageEvent(const QString &messageId, const QString &turnId = helperRunId)
{
    ThreadsAPI::ThreadEvent event;
    event.threadId = helperThreadId;
    event.eventType = QStringLiteral("message.created");
    event.authorType = QStringLiteral("user");
    event.authorId = helperUserId;
    event.turnId = turnId;
    event.messageId = messageId;
    event.createdAt = helperEventTime;
    return event;
}

// The same event written by an agent on the user's behalf. The author becomes "agent-7" and the
// user moves to invokerUserId, so reading the wrong one of the two gives a different id. The role
// is an AnyCodable so that tests can also pass a bool or a list.
ThreadsAPI::ThreadEvent relayedEvent(const QString &messageId, const AnyCodable &role)
{
    ThreadsAPI::ThreadEvent event = userMessageEvent(messageId);
    event.authorType = QStringLiteral("agent");
    event.authorId = QStringLiteral("agent-7");
    event.invokerUserId = helperUserId;
    event.payload.insert(QStringLiteral("role"), role);
    return event;
}

// A state that meets every condition for a failure message: matching thread, user and run, status
// "failed" and code "worker_lost". It sets no finish or update time, so the message takes the
// event's time unless a test fills one in.
TurnStateSnapshot lostWorkerSnapshot()
{
    TurnStateSnapshot snapshot;
    snapshot.turnId = QStringLiteral("slice-3");
    snapshot.threadId = helperThreadId;
    snapshot.userId = helperUserId;
    snapshot.status = QStringLiteral("failed");
    snapshot.state.errorCode = QStringLiteral("worker_lost");
    snapshot.agentRunId = helperRunId;
    return snapshot;
}

// Names both turns of the failure: "slice-3" is the turn that failed and "run-1" the one holding
// the user's request. Events are matched against the second.
FailedTurnRetryIdentity helperIdentity()
{
    FailedTurnRetryIdentity identity;
    identity.threadId = helperThreadId;
    identity.failedTurnId = QStringLiteral("slice-3");
    identity.sourceTurnId = helperRunId;
    identity.invokerUserId = helperUserId;
    return identity;
}

// The snapshot is taken by value so that the coroutine frame owns its copy and doesn't depend on
// the caller's object.
QCoro::Task<TurnStateSnapshot> readySnapshot(TurnStateSnapshot snapshot)
{
    co_return snapshot;
}

QCoro::Task<TurnStateSnapshot> failingSnapshotLoad()
{
    throw test::SampleError();
    // Never reached, but the co_return makes this function a coroutine. Without it the exception
    // would leave the call itself instead of being stored in the task and thrown where the task is
    // awaited.
    co_return TurnStateSnapshot{};
}

// Answers every load with snapshot and notes the turn ids asked for.
struct SnapshotLoader
{
    // Starts as a state that yields a message. Tests change it before run().
    TurnStateSnapshot snapshot = lostWorkerSnapshot();
    // Grows with every load and is never cleared, so the table tests build a new SnapshotLoader
    // for each case. An empty list proves that no state was asked for.
    QStringList loadedTurnIds{};

    TurnStateLoader loader()
    {
        // The lambda holds a pointer to this object, so the loader must not outlive it. It reads
        // snapshot at the time of the load, not when loader() is called.
        return [this](QString turnId) {
            loadedTurnIds.append(turnId);
            return readySnapshot(snapshot);
        };
    }

    std::optional<ChatMessage> run(const QList<ThreadsAPI::ThreadEvent> &events)
    {
        // runTask hands back the finished result, so the events and this object stay alive for the
        // whole coroutine.
        return test::runTask(lostWorkerFailureMessage(helperThreadId, events, loader()));
    }

    // The code of the transport error the run threw, or nothing.
    std::optional<net::TransportError::Code> failureCode(const QList<ThreadsAPI::ThreadEvent> &events)
    {
        // Only a TransportError is turned into a code; any other exception goes on to the test and
        // fails it. No code therefore means that the run ended without throwing, whether or not it
        // gave a message.
        try {
            run(events);
        } catch (const net::TransportError &error) {
            return error.code();
        }
        return std::nullopt;
    }
};

TEST(ThreadEventHelpers, LostWorkerBuildsTheLocalFailureMessage)
{
    SnapshotLoader load;
    // An hour and a half after the event's own time, so the createdAt expected below can't come
    // from the event.
    load.snapshot.finishedAt = QStringLiteral("2026-12-16T10:30:00Z");
    const std::optional<ChatMessage> message = load.run({userMessageEvent(QStringLiteral("m-1"))});

    ASSERT_TRUE(message);
    // The state is asked for by the event's turn id, "run-1", and not by the "slice-3" that the
    // loaded state then reports.
    EXPECT_EQ(load.loadedTurnIds, QStringList{helperRunId});
    // The message id is "failed-" followed by the state's turnId. The metadata keeps both turns
    // apart: turn_id holds "slice-3" and agent_run_id holds "run-1".
    const ChatMessage expected{
        .id = QStringLiteral("failed-slice-3"),
        .threadId = helperThreadId,
        .role = QStringLiteral("assistant"),
        .content = QStringLiteral("The agent run failed. Please try again."),
        .metadata =
            QMap<QString, AnyCodable>{
                {QStringLiteral("is_local_failure"), AnyCodable{true}},
                {QStringLiteral("is_error"), AnyCodable{true}},
                {QStringLiteral("turn_id"), AnyCodable{QStringLiteral("slice-3")}},
                {QStringLiteral("agent_run_id"), AnyCodable{helperRunId}},
                {QStringLiteral("invoker_user_id"), AnyCodable{helperUserId}},
                {QStringLiteral("error_code"), AnyCodable{QStringLiteral("worker_lost")}},
            },
        .tokenUsage = std::nullopt,
        .createdAt = QDateTime(QDate(2026, 12, 16), QTime(10, 30), Qt::UTC),
        .isEncrypted = false,
    };
    EXPECT_EQ(*message, expected);
    // The retry reads its identity back from exactly this message.
    const auto identity = FailedTurnRetryIdentity::forLostWorker(expected.id, {expected}, helperUserId);
    // In the expected message "run-1" stands only under agent_run_id, so the source turn can be
    // recovered from nowhere else. Changing that key on one side alone would break the retry.
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->sourceTurnId, helperRunId);
    EXPECT_EQ(identity->failedTurnId, QStringLiteral("slice-3"));
}

TEST(ThreadEventHelpers, LostWorkerReadsOnlyTheLatestUserMessageEventOfTheThread)
{
    // Each variant up to otherType misses one condition, and those that keep a turn id have their
    // own, such as "run-x". If one were picked by mistake, the recorded load would name it.
    ThreadsAPI::ThreadEvent otherThread = userMessageEvent(QStringLiteral("m-x"), QStringLiteral("run-x"));
    otherThread.threadId = QStringLiteral("thread-2");
    ThreadsAPI::ThreadEvent noMessageId = userMessageEvent(QStringLiteral("m-y"), QStringLiteral("run-y"));
    noMessageId.messageId.reset();
    ThreadsAPI::ThreadEvent noTurnId = userMessageEvent(QStringLiteral("m-z"));
    noTurnId.turnId.reset();
    ThreadsAPI::ThreadEvent reply = userMessageEvent(QStringLiteral("m-r"), QStringLiteral("run-r"));
    reply.authorType = QStringLiteral("agent");
    ThreadsAPI::ThreadEvent otherType = userMessageEvent(QStringLiteral("m-u"), QStringLiteral("run-u"));
    otherType.eventType = QStringLiteral("message.updated");
    // Unlike the variants above, this one still counts as the thread's latest user message; it
    // merely has no user to compare the state with.
    ThreadsAPI::ThreadEvent userless = userMessageEvent(QStringLiteral("m-2"), QStringLiteral("run-2"));
    userless.authorId.reset();

    struct Case
    {
        const char *name;
        QList<ThreadsAPI::ThreadEvent> events;
        // The turn ids expected to be loaded. The cases without a message expect none, so they
        // must end before the loader is called.
        QStringList loaded;
        bool message;
    };
    // All these events carry the same createdAt, so the place in the list decides which is the
    // latest. With m-1 followed by userless, the search stops at userless and does not fall back
    // to m-1, though m-1 alone would give a message.
    const std::vector<Case> cases{
        {"no events", {}, {}, false},
        {"later events that are not this thread's user messages are passed over",
            {userMessageEvent(QStringLiteral("m-1")), otherThread, noMessageId, noTurnId, reply, otherType},
            {helperRunId}, true},
        {"a latest event without its user ends the search", {userMessageEvent(QStringLiteral("m-1")), userless}, {},
            false},
        {"an agent writing as the user is read by its invoker",
            {relayedEvent(QStringLiteral("m-1"), AnyCodable{QStringLiteral("user")})}, {helperRunId}, true},
        {"an agent writing as the user without an invoker has no user",
            {userMessageEvent(QStringLiteral("m-0")),
                [] {
                    auto e = relayedEvent(QStringLiteral("m-1"), AnyCodable{QStringLiteral("user")});
                    // The author id "agent-7" is still there but must not stand in for the missing
                    // invoker, nor may the earlier m-0 be used instead.
                    e.invokerUserId.reset();
                    return e;
                }()},
            {}, false},
        {"an agent's author id is never its user", {[] {
             auto e = relayedEvent(QStringLiteral("m-1"), AnyCodable{QStringLiteral("user")});
             // Even an author id equal to the real user's is ignored when the author is an agent,
             // because only invokerUserId names the user then.
             e.authorId = helperUserId;
             e.invokerUserId.reset();
             return e;
         }()},
            {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotLoader load;
        EXPECT_EQ(load.run(c.events).has_value(), c.message);
        EXPECT_EQ(load.loadedTurnIds, c.loaded);
    }
}

TEST(ThreadEventHelpers, LostWorkerRefusesAStateOfAnotherThreadUserOrRun)
{
    using Change = void (*)(TurnStateSnapshot &);
    struct Case
    {
        const char *name;
        Change change;
        bool refused;
    };
    // The run is taken from the first id present, in the order agentRunId, rootTurnId, turnId, and
    // that one alone is compared with the event's turn id. With agentRunId "run-9" and turnId
    // "run-1" the state is refused, since the later match is never consulted.
    const std::vector<Case> cases{
        {"root turn stands in for an absent run id",
            [](TurnStateSnapshot &s) {
                s.agentRunId.reset();
                // turnId is still "slice-3" here, so only the root turn can make this state match
                // "run-1".
                s.rootTurnId = helperRunId;
            },
            false},
        {"the run id comes before another root turn",
            [](TurnStateSnapshot &s) { s.rootTurnId = QStringLiteral("root-9"); }, false},
        {"turn id stands in for both",
            [](TurnStateSnapshot &s) {
                // The fixture never sets rootTurnId, so clearing the run id leaves turnId as the
                // only candidate.
                s.agentRunId.reset();
                s.turnId = helperRunId;
            },
            false},
        {"another run id, though the turn id matches",
            [](TurnStateSnapshot &s) {
                s.agentRunId = QStringLiteral("run-9");
                s.turnId = helperRunId;
            },
            true},
        {"another root turn without a run id",
            [](TurnStateSnapshot &s) {
                s.agentRunId.reset();
                s.rootTurnId = QStringLiteral("run-9");
                s.turnId = helperRunId;
            },
            true},
        {"another thread", [](TurnStateSnapshot &s) { s.threadId = QStringLiteral("thread-2"); }, true},
        {"another user", [](TurnStateSnapshot &s) { s.userId = QStringLiteral("user-2"); }, true},
        {"ids compare exactly", [](TurnStateSnapshot &s) { s.userId = QStringLiteral("USER-1"); }, true},
        // The ids are checked before the outcome: a foreign state is an error
        // even when it did not fail.
        {"another user of a completed turn",
            [](TurnStateSnapshot &s) {
                s.userId = QStringLiteral("user-2");
                s.status = QStringLiteral("completed");
            },
            true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotLoader load;
        c.change(load.snapshot);
        const auto code = load.failureCode({userMessageEvent(QStringLiteral("m-1"))});
        if (c.refused) {
            // A mismatch is thrown as an unparsable response rather than returned as no message,
            // so the caller can tell a foreign state from a turn that simply did not lose its
            // worker.
            EXPECT_EQ(code, net::TransportError::Code::cannotParseResponse);
        } else {
            EXPECT_FALSE(code);
        }
    }
}

TEST(ThreadEventHelpers, LostWorkerPassesTheLoadersErrorOnUnchanged)
{
    // The error arises inside the awaited task, which is how a failed load reaches the function.
    // Swallowing it and returning no message, or replacing it with an unrelated type, would fail
    // this test.
    const TurnStateLoader failing = [](QString) { return failingSnapshotLoad(); };
    EXPECT_THROW(
        test::runTask(lostWorkerFailureMessage(helperThreadId, {userMessageEvent(QStringLiteral("m-1"))}, failing)),
        test::SampleError);
}

TEST(ThreadEventHelpers, LostWorkerAnswersOnlyAWorkerLostFailure)
{
    struct Case
    {
        const char *status;
        std::optional<QString> errorCode;
        bool message;
    };
    // Status and code must both match to the letter: a change of case or a trailing space is
    // enough to give no message. These states have the right ids, so the result depends on the
    // outcome alone, and a mismatch here is an empty result and not an error.
    const std::vector<Case> cases{
        {"failed", QStringLiteral("worker_lost"), true},
        {"failed", QStringLiteral("provider_error"), false},
        {"failed", std::nullopt, false},
        {"failed", QStringLiteral("WORKER_LOST"), false},
        {"Failed", QStringLiteral("worker_lost"), false},
        {"failed ", QStringLiteral("worker_lost"), false},
        {"cancelled", QStringLiteral("worker_lost"), false},
        {"completed", QStringLiteral("worker_lost"), false},
        {"running", QStringLiteral("worker_lost"), false},
    };
    for (const Case &c : cases) {
        // Names the case by its two inputs, with "-" for an absent code, as in "failed / -".
        SCOPED_TRACE(std::string(c.status) + " / " + c.errorCode.value_or(QStringLiteral("-")).toStdString());
        SnapshotLoader load;
        load.snapshot.status = QString::fromUtf8(c.status);
        load.snapshot.state.errorCode = c.errorCode;
        const std::optional<ChatMessage> message = load.run({userMessageEvent(QStringLiteral("m-1"))});
        EXPECT_EQ(message.has_value(), c.message);
        if (message) {
            EXPECT_EQ(message->id, QStringLiteral("failed-slice-3"));
        }
    }
}

TEST(ThreadEventHelpers, LostWorkerTimesTheMessageByTheTurnsEnd)
{
    const auto utc = [](int hour, int minute, int second, int ms = 0) {
        return QDateTime(QDate(2026, 12, 16), QTime(hour, minute, second, ms), Qt::UTC);
    };
    struct Case
    {
        const char *name;
        std::optional<QString> finishedAt;
        std::optional<QString> updatedAt;
        std::optional<QDateTime> eventTime;
        // Empty means the message is still built but carries no time.
        std::optional<QDateTime> expected;
    };
    // The finish is used when present, otherwise the update, and the event's time when the chosen
    // text can't be read or neither is there. Presence decides the choice, not readability: a
    // finish of "16/12/2026 10:30" leads to the event's 09:00 although a readable update of 11:00
    // exists. An update of 11:00 at +0100 becomes 10:00 UTC.
    const std::vector<Case> cases{
        {"finish with fraction", QStringLiteral("2026-12-16T10:30:00.250Z"), QStringLiteral("2026-12-16T11:00:00Z"),
            helperEventTime, utc(10, 30, 0, 250)},
        {"finish without fraction", QStringLiteral("2026-12-16T10:30:05Z"), std::nullopt, helperEventTime,
            utc(10, 30, 5)},
        {"update when no finish", std::nullopt, QStringLiteral("2026-12-16T11:00:00+0100"), helperEventTime,
            utc(10, 0, 0)},
        {"an unreadable finish gives the event's time, not the update", QStringLiteral("16/12/2026 10:30"),
            QStringLiteral("2026-12-16T11:00:00Z"), helperEventTime, helperEventTime},
        {"neither gives the event's time", std::nullopt, std::nullopt, helperEventTime, helperEventTime},
        {"an unreadable update and no event time", std::nullopt, QStringLiteral("soon"), std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotLoader load;
        load.snapshot.finishedAt = c.finishedAt;
        load.snapshot.updatedAt = c.updatedAt;
        ThreadsAPI::ThreadEvent event = userMessageEvent(QStringLiteral("m-1"));
        event.createdAt = c.eventTime;
        const std::optional<ChatMessage> message = load.run({event});
        // A missing or unreadable time must not cost the user the failure message, so each case
        // expects one.
        ASSERT_TRUE(message);
        EXPECT_EQ(message->createdAt, c.expected);
    }
}

TEST(ThreadEventHelpers, CreatedUserMessageIdTakesTheFirstMatchOfTheUserInTheSourceTurn)
{
    ThreadsAPI::ThreadEvent byAgent = userMessageEvent(QStringLiteral("m-agent"));
    byAgent.authorType = QStringLiteral("agent");
    // Skipped here although its role is "user" and its invoker is the right user. The lost
    // worker's reading accepts such an event, but this lookup wants only messages the user wrote
    // directly.
    ThreadsAPI::ThreadEvent relayed = relayedEvent(QStringLiteral("m-relayed"), AnyCodable{QStringLiteral("user")});
    ThreadsAPI::ThreadEvent otherUser = userMessageEvent(QStringLiteral("m-other-user"));
    otherUser.authorId = QStringLiteral("user-2");
    ThreadsAPI::ThreadEvent otherThread = userMessageEvent(QStringLiteral("m-other-thread"));
    otherThread.threadId = QStringLiteral("thread-2");
    // "slice-3" is the identity's failedTurnId, so a lookup that matched the failed turn instead
    // of the source turn would return this event's id.
    ThreadsAPI::ThreadEvent otherTurn = userMessageEvent(QStringLiteral("m-other-turn"), QStringLiteral("slice-3"));
    ThreadsAPI::ThreadEvent otherType = userMessageEvent(QStringLiteral("m-other-type"));
    otherType.eventType = QStringLiteral("message.deleted");
    ThreadsAPI::ThreadEvent noMessageId = userMessageEvent(QStringLiteral("unused"));
    noMessageId.messageId.reset();
    ThreadsAPI::ThreadEvent upperCaseAuthor = userMessageEvent(QStringLiteral("m-upper"));
    upperCaseAuthor.authorType = QStringLiteral("User");

    struct Case
    {
        const char *name;
        QList<ThreadsAPI::ThreadEvent> events;
        std::optional<QString> expected;
    };
    // The search runs from the front and stops at the first match, giving m-first rather than
    // m-second. The lost worker's search goes the other way and takes the latest event.
    const std::vector<Case> cases{
        {"none", {}, std::nullopt},
        {"every near miss is skipped",
            {byAgent, relayed, otherUser, otherThread, otherTurn, otherType, noMessageId, upperCaseAuthor},
            std::nullopt},
        {"the first match in list order",
            {byAgent, userMessageEvent(QStringLiteral("m-first")), userMessageEvent(QStringLiteral("m-second"))},
            QStringLiteral("m-first")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(createdUserMessageId(c.events, helperIdentity(), helperUserId), c.expected);
    }
}

TEST(ThreadEventHelpers, AgentRepostOfRequestIsAnAgentsMessageWithTheTextRoleUser)
{
    // Starts from an event that is accepted and applies one change, so a case that turns false
    // does so because of that change. The parameter is a plain function pointer, which is why the
    // lambdas passed in capture nothing.
    const auto withChange = [](void (*change)(ThreadsAPI::ThreadEvent &)) {
        ThreadsAPI::ThreadEvent event = relayedEvent(QStringLiteral("m-1"), AnyCodable{QStringLiteral("user")});
        change(event);
        return event;
    };
    struct Case
    {
        const char *name;
        ThreadsAPI::ThreadEvent event;
        bool relayed;
    };
    // The role must be a text equal to "user" exactly; "User", a bool and a list holding "user"
    // all fail. A missing message id does no harm, unlike in the two searches above, which pass
    // such an event over.
    const std::vector<Case> cases{
        {"relayed", withChange([](ThreadsAPI::ThreadEvent &) {}), true},
        {"without a message id", withChange([](ThreadsAPI::ThreadEvent &e) { e.messageId.reset(); }), true},
        {"role of another case", relayedEvent(QStringLiteral("m-1"), AnyCodable{QStringLiteral("User")}), false},
        {"role assistant", relayedEvent(QStringLiteral("m-1"), AnyCodable{QStringLiteral("assistant")}), false},
        {"role not text", relayedEvent(QStringLiteral("m-1"), AnyCodable{true}), false},
        {"role as a list",
            relayedEvent(QStringLiteral("m-1"), AnyCodable{AnyCodable::Array{AnyCodable{QStringLiteral("user")}}}),
            false},
        {"no role", userMessageEvent(QStringLiteral("m-1")), false},
        {"written by the user", withChange([](ThreadsAPI::ThreadEvent &e) { e.authorType = QStringLiteral("user"); }),
            false},
        {"no author type", withChange([](ThreadsAPI::ThreadEvent &e) { e.authorType.reset(); }), false},
        {"another thread", withChange([](ThreadsAPI::ThreadEvent &e) { e.threadId = QStringLiteral("thread-2"); }),
            false},
        {"another turn", withChange([](ThreadsAPI::ThreadEvent &e) { e.turnId = QStringLiteral("slice-3"); }), false},
        {"no turn", withChange([](ThreadsAPI::ThreadEvent &e) { e.turnId.reset(); }), false},
        {"another event type",
            withChange([](ThreadsAPI::ThreadEvent &e) { e.eventType = QStringLiteral("message.updated"); }), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The identity supplies the thread and source turn to compare with, so the event on
        // "slice-3", the failed turn, is not a repost of the request.
        EXPECT_EQ(isAgentRepostOfRequest(c.event, helperIdentity()), c.relayed);
    }
}

TEST(ThreadEventHelpers, ServerTimestampsReadTheExtendedFormWithAnOffsetWithoutColon)
{
    const auto utc = [](int hour, int minute, int second, int ms = 0) {
        return std::optional<QDateTime>(QDateTime(QDate(2026, 12, 16), QTime(hour, minute, second, ms), Qt::UTC));
    };
    struct Case
    {
        const char *text;
        std::optional<QDateTime> expected;
    };
    // Accepted is date, "T" and time, then an optional fraction, then "Z", a sign with four
    // digits, or nothing, which is read as UTC. Digits beyond milliseconds are dropped, so .123456
    // gives 123 ms, while .5 gives 500. The offset is taken off: 14:13:19.25-0500 is 19:13:19.250
    // UTC. An offset with a colon, surrounding spaces and lower-case letters are refused, and so
    // is hour 25, though its shape fits.
    const std::vector<Case> cases{
        {"2026-12-16T19:13:19.123Z", utc(19, 13, 19, 123)},
        {"2026-12-16T19:13:19.123456Z", utc(19, 13, 19, 123)},
        {"2026-12-16T19:13:19Z", utc(19, 13, 19)},
        {"2026-12-16T19:13:19", utc(19, 13, 19)},
        {"2026-12-16T19:13:19.5", utc(19, 13, 19, 500)},
        {"2026-12-16T20:13:19+0100", utc(19, 13, 19)},
        {"2026-12-16T14:13:19.25-0500", utc(19, 13, 19, 250)},
        {"2026-12-16T20:13:19+01:00", std::nullopt},
        {"2026-12-16T20:13:19+01", std::nullopt},
        {"2026-12-16T20:13:19+01000", std::nullopt},
        {"2026-12-16T20:13:19+01a0", std::nullopt},
        {"2026-12-16T19:13:19z", std::nullopt},
        {"2026-12-16t19:13:19Z", std::nullopt},
        {"2026-12-16 19:13:19Z", std::nullopt},
        {"2026-12-16T19:13:19.Z", std::nullopt},
        {"20261216T191319Z", std::nullopt},
        {" 2026-12-16T19:13:19Z", std::nullopt},
        {"2026-12-16T19:13:19Z ", std::nullopt},
        {"2026-12-16", std::nullopt},
        {"2026-12-16T25:13:19", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDateTime> parsed = parseServerTimestamp(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed, c.expected);
        if (parsed) {
            // QDateTime equality compares moments, so a value in local time or with an offset
            // could pass the check above. The time spec is checked separately to make sure the
            // result is expressed in UTC.
            EXPECT_EQ(parsed->timeSpec(), Qt::UTC);
        }
    }
}

} // namespace
