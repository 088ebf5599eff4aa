// The timeline's three lists: reloading them under the generation and
// account gates, the lost worker's failure recovered from an empty
// authoritative snapshot, and turns that ended on this device kept out.

#include "models/turn/FailedTurnRetryIdentity.h"
#include "services/streaming/ThreadEventHelpers.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/chat/ChatViewModelFixture.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatStopLines.h"
#include "viewmodels/chat/ChatTimeline.h"
#include "viewmodels/chat/ChatVoiceCommands.h"

#include <QtCore/QDate>
#include <QtCore/QTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace quorell::test {
namespace {

using EventsReply = ThreadsAPI::ThreadEventListResponse;
using ActivityReply = TurnsAPI::ThreadActivityListResponse;

const QString timelineUser = QStringLiteral("user-1");
const QString timelineRun = QStringLiteral("run-1");
// Base time for the question; other messages are placed by offsets from it, such as the lost
// worker's notice 60 seconds earlier.
const QDateTime timelineAsked(QDate(2026, 12, 16), QTime(9, 0), Qt::UTC);

// A Qt message handler is a plain function and can carry no state, so it shares this list with the
// capture class. Being local and static, the list is built on first use.
QStringList &timelineLogLines()
{
    static QStringList lines;
    return lines;
}

// Drops the severity and the source position, so tests compare the text of a line alone.
void captureTimelineLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    timelineLogLines() << message;
}

// The lines logged while it lives.
class TimelineLogCapture
{
public:
    // Installing a handler returns the one before it, which is kept for the destructor. The list
    // is shared by all captures, so it is cleared here; otherwise lines from an earlier capture
    // would count as this one's.
    TimelineLogCapture()
        : m_previous(qInstallMessageHandler(captureTimelineLog))
    {
        timelineLogLines().clear();
    }
    // Puts the earlier handler back, so captures must end in the reverse of the order in which
    // they began. A local variable in a test does that by itself.
    ~TimelineLogCapture() { qInstallMessageHandler(m_previous); }
    const QStringList &lines() const { return timelineLogLines(); }

private:
    QtMessageHandler m_previous;
};

// The third argument is the turn and the fourth the agent run; both may be absent, and some tests
// depend on a turn whose event names no run.
ThreadsAPI::ThreadEvent timelineEvent(const QString &eventId, const char *type, std::optional<QString> turnId,
    std::optional<QString> runId = std::nullopt)
{
    ThreadsAPI::ThreadEvent event;
    event.eventId = eventId;
    event.threadId = sessionThread;
    event.eventType = u8(type);
    event.turnId = std::move(turnId);
    event.agentRunId = std::move(runId);
    // The kept copy of a message event loses its event id, so the same id is also given as the
    // message id. An event made as "a" can then still be found as "a" by eventIds after a refresh.
    if (event.eventType == QLatin1String("message.created"))
        event.messageId = eventId;
    return event;
}

TurnsAPI::ThreadActivityEvent activityEvent(qint64 id, const char *type, std::optional<QString> turnId,
    std::optional<QString> runId = std::nullopt)
{
    TurnsAPI::ThreadActivityEvent event;
    event.id = id;
    event.threadId = sessionThread;
    event.eventType = u8(type);
    event.turnId = std::move(turnId);
    event.agentRunId = std::move(runId);
    return event;
}

TurnsAPI::ActiveTurnSummary activeTimelineTurn(const QString &turnId, std::optional<QString> runId = std::nullopt)
{
    TurnsAPI::ActiveTurnSummary turn;
    turn.turnId = turnId;
    turn.threadId = sessionThread;
    turn.status = QStringLiteral("running");
    turn.agentRunId = std::move(runId);
    return turn;
}

// The user's latest message, whose turn a lost worker may have left failed.
ThreadsAPI::ThreadEvent askedEvent()
{
    // The turn id here is timelineRun, "run-1", so a recovery that starts from this message asks
    // for the turn state of "run-1".
    ThreadsAPI::ThreadEvent event = timelineEvent(QStringLiteral("e-asked"), "message.created", timelineRun);
    event.authorType = QStringLiteral("user");
    event.authorId = timelineUser;
    // Replaces the message id "e-asked" set by timelineEvent. After a refresh eventIds therefore
    // lists this event as "m-1", the same id the user's message has in the message list.
    event.messageId = QStringLiteral("m-1");
    event.createdAt = timelineAsked;
    return event;
}

// The state names its own turn, "turn-9", which differs from the "run-1" it is asked for by. The
// two ids let a test see which one is used: the request carries "run-1", while the recovered
// notice is called "failed-turn-9".
TurnStateSnapshot timelineTurnState(const char *status, const char *errorCode)
{
    TurnStateSnapshot snapshot;
    snapshot.turnId = QStringLiteral("turn-9");
    snapshot.threadId = sessionThread;
    snapshot.userId = timelineUser;
    snapshot.status = u8(status);
    snapshot.state.errorCode = u8(errorCode);
    snapshot.agentRunId = timelineRun;
    return snapshot;
}

ChatMessage timelineMessage(const QString &id, const char *role, QDateTime createdAt)
{
    ChatMessage message;
    message.id = id;
    message.threadId = sessionThread;
    message.role = u8(role);
    message.content = QStringLiteral("text");
    message.createdAt = std::move(createdAt);
    return message;
}

// An assistant message marked by its metadata as a local failure with the code "worker_lost". A
// recovery removes such notices, whether it then finds a failure or not.
ChatMessage lostWorkerNotice(const QString &id)
{
    ChatMessage message = timelineMessage(id, "assistant", timelineAsked.addSecs(-60));
    message.metadata = QMap<QString, AnyCodable>{{QStringLiteral("is_local_failure"), AnyCodable{true}},
        {QStringLiteral("error_code"), AnyCodable{QStringLiteral("worker_lost")}}};
    return message;
}

// Keeps the order of the records, so comparing the resulting lists checks order and duplicates as
// well as membership.
template <typename Record, typename Id>
QStringList idsOf(const QList<Record> &records, Id id)
{
    QStringList ids;
    for (const Record &record : records)
        ids << id(record);
    return ids;
}

// Each by its id; a message event, which the thread keeps without one, by
// its message's.
QStringList eventIds(const QList<ThreadsAPI::ThreadEvent> &events)
{
    return idsOf(events, [](const ThreadsAPI::ThreadEvent &e) {
        return e.eventId.isEmpty() ? e.messageId.value_or(QString()) : e.eventId;
    });
}

QStringList activityIds(const QList<TurnsAPI::ThreadActivityEvent> &events)
{
    return idsOf(events, [](const TurnsAPI::ThreadActivityEvent &e) { return QString::number(e.id); });
}

QStringList turnIds(const QList<TurnsAPI::ActiveTurnSummary> &turns)
{
    return idsOf(turns, [](const TurnsAPI::ActiveTurnSummary &t) { return t.turnId; });
}

QStringList messageIds(const QList<ChatMessage> &messages)
{
    return idsOf(messages, [](const ChatMessage &m) { return m.id; });
}

// Gives each test a signed-in user, an empty event log and an activity list it can fill, then lets
// it replace single scripts. Loads are recorded in depCalls, through which the tests check what
// was asked for and in which order.
class ChatTimelineTest : public ChatViewModelFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, so that nothing it sets up can replace the user and the scripts set
        // below.
        ChatViewModelFixture::SetUp();
        setCurrentUser(timelineUser);
        // Reads the member when the load is made, so a test changes the next reply by assigning
        // activity and need not replace the script.
        scripts.loadThreadActivity = [this](QString, qint64) -> QCoro::Task<ActivityReply> {
            co_return ActivityReply{.events = activity};
        };
        serveEvents({});
    }

    // One page of events from cursor 0, then the reply that ends the paging.
    void serveEvents(const QList<ThreadsAPI::ThreadEvent> &events)
    {
        // The reply for cursor 0 points to cursor 1, which has no entry. QMap::value then returns
        // a default reply, and that one brings no progress.
        pages = {{0, EventsReply{.events = events, .nextAfterSequence = 1}}};
        scripts.loadThreadEvents = [this](QString, qint64 after) -> QCoro::Task<EventsReply> {
            co_return pages.value(after);
        };
    }

    // The load waits for the returned completion.
    template <typename Reply, typename Script>
    SharedCompletion<Reply> hold(Script &script)
    {
        SharedCompletion<Reply> gate = held<Reply>();
        // The generic parameter pack lets one helper stand in for loads with one argument or two.
        // A coroutine lambda's captures live in the lambda object and not in the coroutine frame,
        // so the script must stay in place while a load waits. Later calls wait on the same
        // completion and, once it is finished, get the same reply.
        script = [gate](auto...) -> QCoro::Task<Reply> { co_return co_await gate.wait(); };
        return gate;
    }

    // By default the caller hands in an empty list that is not authoritative, so active turns are
    // not loaded and no recovery starts. Passing std::nullopt makes the timeline load the turns
    // itself. The result tells whether the events were loaded and applied, not whether each later
    // step succeeded.
    bool refresh(std::optional<QList<TurnsAPI::ActiveTurnSummary>> turns = QList<TurnsAPI::ActiveTurnSummary>{},
        bool isAuthoritative = false)
    {
        return runTask(context().timeline().refreshTimeline(std::move(turns), isAuthoritative));
    }

    // A session of the thread that has stopped sending, its pending message "user-message-1".
    void storeIdleSession()
    {
        std::shared_ptr<StreamingSession> session = makeSession();
        // A session from makeSession counts as sending until this is cleared, and a sending
        // session blocks the recovery.
        session->isSending = false;
        manager->registry().storeSession(session);
    }

    // Replies by the cursor they are asked with; a cursor without an entry gets a default reply.
    QMap<qint64, EventsReply> pages;
    QList<TurnsAPI::ThreadActivityEvent> activity;
};

// One model serves all the cases, so they also show that a refresh replaces the kept events: the
// case whose first reply has cursor 0 ends empty although the case before it left "a".
TEST_F(ChatTimelineTest, EventsArePagedUntilAReplyBringsNoProgress)
{
    const auto page = [](std::initializer_list<const char *> ids, qint64 next) {
        EventsReply reply{.nextAfterSequence = next};
        for (const char *id : ids)
            reply.events << timelineEvent(u8(id), "message.created", std::nullopt);
        return reply;
    };
    struct Case
    {
        const char *name;
        QMap<qint64, EventsReply> pages;
        std::vector<const char *> kept;
        QList<qint64> cursors;
    };
    // Paging goes on only while the next cursor is greater than the one asked with. In the first
    // case it goes 0, 4, 9, and the default reply at 9 ends it. In the second, the reply at 4
    // points to 4 again, so its event "b" is dropped along with the page; the third does the same
    // with 2 after 4.
    const Case cases[] = {
        {"two pages, then none", {{0, page({"a", "b"}, 4)}, {4, page({"c"}, 9)}}, {"a", "b", "c"}, {0, 4, 9}},
        {"a reply that does not move the cursor", {{0, page({"a"}, 4)}, {4, page({"b"}, 4)}}, {"a"}, {0, 4}},
        {"a reply that moves it back", {{0, page({"a"}, 4)}, {4, page({"b"}, 2)}}, {"a"}, {0, 4}},
        {"a first reply with cursor 0", {{0, page({"a"}, 0)}}, {}, {0}},
        {"no events at all", {}, {}, {0}},
    };
    ChatContext &model = makeContext();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        depCalls.clear();
        pages = c.pages;

        EXPECT_TRUE(refresh());
        QStringList kept;
        for (const char *id : c.kept)
            kept << u8(id);
        EXPECT_EQ(eventIds(model.timeline().threadTimelineEvents()), kept);
        EXPECT_TRUE(model.timeline().hasTriedThreadEvents());
        // The whole call list is compared, so this also proves that no active turns were loaded,
        // since refresh passed them in, and that the activity comes after the last page.
        QStringList expectedCalls;
        for (qint64 cursor : c.cursors)
            expectedCalls << QStringLiteral("loadThreadEvents %1 %2").arg(sessionThread).arg(cursor);
        expectedCalls << QStringLiteral("loadThreadActivity %1 0").arg(sessionThread);
        EXPECT_EQ(depCalls, expectedCalls);
    }
}

TEST_F(ChatTimelineTest, LoadedEventsHandTheUsersResolvedApprovalsToTheManager)
{
    makeContext();
    ThreadsAPI::ThreadEvent resolved = timelineEvent(QStringLiteral("e-1"), "approval.resolved", QStringLiteral("T1"));
    // The approval counts as the user's because the actor is the signed-in user set in SetUp.
    resolved.actorUserId = timelineUser;
    resolved.payload = {{QStringLiteral("subject"), AnyCodable{QStringLiteral("Deploy")}},
        {QStringLiteral("approved"), AnyCodable{true}}};
    serveEvents({resolved});

    EXPECT_TRUE(refresh());
    const QList<ApprovalRecord> records = manager->records().approvalRecordsForThread(sessionThread);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().eventId, QStringLiteral("e-1"));
}

// The log the thread keeps answers its readers as the log read did: an old
// turn's stop, who wrote its question, and an agent asking in the user's
// place, though its message events keep no more than their role.
TEST_F(ChatTimelineTest, TheKeptLogAnswersItsReadersAsTheLogRead)
{
    ChatContext &model = makeContext();
    ThreadsAPI::ThreadEvent asked = askedEvent();
    // Two keys go in and one is expected back: the kept copy holds on to the role and lets the
    // source go.
    asked.payload = {{QStringLiteral("role"), AnyCodable{QStringLiteral("user")}},
        {QStringLiteral("source"), AnyCodable{QStringLiteral("web")}}};
    asked.clientMessageId = QStringLiteral("client-1");
    ThreadsAPI::ThreadEvent repost = timelineEvent(QStringLiteral("e-repost"), "message.created", timelineRun);
    // The author is an agent while the payload's role says user. That pairing is what marks a
    // repost of the user's request, so the kept copy must preserve both.
    repost.authorType = QStringLiteral("agent");
    repost.messageId = QStringLiteral("m-2");
    repost.payload = {{QStringLiteral("role"), AnyCodable{QStringLiteral("user")}}};
    ThreadsAPI::ThreadEvent stop = timelineEvent(QStringLiteral("e-stop"), "turn.stop_requested", timelineRun);
    stop.actorUserId = timelineUser;
    serveEvents({asked, repost, stop});

    EXPECT_TRUE(refresh());
    const QList<ThreadsAPI::ThreadEvent> &kept = model.timeline().threadTimelineEvents();
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[0].payload.size(), 1);
    // Checks for the same underlying map, not just equal content: message events with the same
    // role share one payload through Qt's implicit sharing, so a long log does not hold a map per
    // message.
    EXPECT_TRUE(kept[0].payload.isSharedWith(kept[1].payload));
    // An event that is not a message keeps its event id.
    EXPECT_EQ(kept[2].eventId, QStringLiteral("e-stop"));
    const ChatViewModel::StopRequests stops = model.stopLines().stopRequestedTurnIds();
    EXPECT_EQ(stops.byMe, QSet<QString>{timelineRun});
    // The failed turn "turn-9" appears nowhere in the log. The question and the repost are both
    // found through the source turn, "run-1".
    const FailedTurnRetryIdentity identity{.threadId = sessionThread,
        .failedTurnId = QStringLiteral("turn-9"),
        .sourceTurnId = timelineRun};
    EXPECT_EQ(createdUserMessageId(kept, identity, timelineUser), QStringLiteral("m-1"));
    EXPECT_TRUE(std::any_of(kept.cbegin(), kept.cend(),
        [&identity](const ThreadsAPI::ThreadEvent &event) { return isAgentRepostOfRequest(event, identity); }));
}

TEST_F(ChatTimelineTest, ActiveTurnsComeFromTheCallerOrAreLoaded)
{
    ChatContext &model = makeContext();
    QList<ChatViewModel::Field> changes;
    QObject::connect(&model.facade(), &ChatViewModel::changed, [&](ChatViewModel::Field field) { changes << field; });

    // A list from the caller is used as it is, and its authority is whatever the caller says, here
    // none.
    EXPECT_TRUE(refresh(QList{activeTimelineTurn(QStringLiteral("t-1"))}, false));
    EXPECT_EQ(turnIds(model.timeline().activeTimelineTurns()), QStringList{QStringLiteral("t-1")});
    EXPECT_FALSE(model.timeline().activeTurnSnapshotIsAuthoritative());
    EXPECT_FALSE(depCalls.contains(QStringLiteral("loadActiveTurns ") + sessionThread));
    EXPECT_TRUE(changes.contains(ChatViewModel::Field::activeTimelineTurns));

    scripts.loadActiveTurns = [](QString) -> QCoro::Task<QList<TurnsAPI::ActiveTurnSummary>> {
        co_return QList{activeTimelineTurn(QStringLiteral("t-2"))};
    };
    // Without a list the timeline loads one, and a loaded list counts as authoritative although
    // refresh passes false.
    EXPECT_TRUE(refresh(std::nullopt));
    EXPECT_EQ(turnIds(model.timeline().activeTimelineTurns()), QStringList{QStringLiteral("t-2")});
    EXPECT_TRUE(model.timeline().activeTurnSnapshotIsAuthoritative());

    scripts.loadActiveTurns = [](QString) -> QCoro::Task<QList<TurnsAPI::ActiveTurnSummary>> {
        throw std::runtime_error("offline");
        // Cannot be reached, but it makes the lambda a coroutine. The exception is then stored in
        // the task and thrown where the load is awaited, as with a real failed request, instead of
        // at the call itself.
        co_return QList<TurnsAPI::ActiveTurnSummary>();
    };
    activity = {activityEvent(1, "turn.started", QStringLiteral("t-2"))};
    TimelineLogCapture log;
    EXPECT_TRUE(refresh(std::nullopt));
    // A failed load empties the active turns and does not leave "t-2" standing, unlike events and
    // activity, which keep their old content when their load fails.
    EXPECT_TRUE(model.timeline().activeTimelineTurns().isEmpty());
    EXPECT_FALSE(model.timeline().activeTurnSnapshotIsAuthoritative());
    EXPECT_EQ(log.lines(), QStringList{u8("⚠️ Failed to load active turns for timeline")});
    // The refresh goes on to the events and the activity.
    EXPECT_EQ(activityIds(model.timeline().threadTimelineActivityEvents()), QStringList{QStringLiteral("1")});
}

TEST_F(ChatTimelineTest, FailedEventAndActivityLoadsKeepWhatWasThere)
{
    ChatContext &model = makeContext();
    serveEvents({timelineEvent(QStringLiteral("a"), "message.created", std::nullopt)});
    activity = {activityEvent(1, "turn.started", QStringLiteral("t-1"))};
    // This refresh fills both lists; without it the checks after the failure would have nothing
    // that could be lost.
    ASSERT_TRUE(refresh());

    scripts.loadThreadEvents = [](QString, qint64) -> QCoro::Task<EventsReply> {
        throw std::runtime_error("offline");
        co_return EventsReply{};
    };
    scripts.loadThreadActivity = [](QString, qint64) -> QCoro::Task<ActivityReply> {
        throw std::runtime_error("offline");
        co_return ActivityReply{};
    };
    TimelineLogCapture log;
    // The events failed, so the result is false, yet the activity is still asked for: both
    // warnings are logged, the one for the events first.
    EXPECT_FALSE(refresh());
    EXPECT_EQ(eventIds(model.timeline().threadTimelineEvents()), QStringList{QStringLiteral("a")});
    EXPECT_EQ(activityIds(model.timeline().threadTimelineActivityEvents()), QStringList{QStringLiteral("1")});
    EXPECT_EQ(log.lines(),
        (QStringList{u8("⚠️ Failed to load canonical timeline recovery state"),
            u8("⚠️ Failed to load thread activity for timeline")}));
}

TEST_F(ChatTimelineTest, ThePagesOfAFailedLoadAreDroppedAndTheFirstFailureCountsAsTried)
{
    ChatContext &model = makeContext();
    // The reply for cursor 0 brings "a" and points to 3, where the load fails. Pages are collected
    // first and applied only once the paging has ended, so "a" must not show up.
    scripts.loadThreadEvents = [](QString, qint64 after) -> QCoro::Task<EventsReply> {
        if (after > 0)
            throw std::runtime_error("offline");
        co_return EventsReply{.events = {timelineEvent(QStringLiteral("a"), "message.created", std::nullopt)},
            .nextAfterSequence = 3};
    };
    EXPECT_FALSE(model.timeline().hasTriedThreadEvents());
    EXPECT_FALSE(refresh());
    // Tells a log that was asked for without success from one not yet asked for, although the list
    // is empty in both cases.
    EXPECT_TRUE(model.timeline().hasTriedThreadEvents());
    EXPECT_TRUE(model.timeline().threadTimelineEvents().isEmpty());
}

// A recovery needs an active turn list that is both empty and authoritative. Only then does the
// absence of a running turn say that the latest question may have ended in failure.
TEST_F(ChatTimelineTest, AnEmptyAuthoritativeSnapshotRecoversTheLostWorkersFailure)
{
    ChatContext &model = makeContext();
    serveEvents({askedEvent()});
    scripts.loadTurnState = [](QString) -> QCoro::Task<TurnStateSnapshot> {
        co_return timelineTurnState("failed", "worker_lost");
    };
    struct Case
    {
        const char *name;
        std::optional<QList<TurnsAPI::ActiveTurnSummary>> turns;
        bool isAuthoritative;
        bool recovers;
    };
    // The last case passes false for the authority and still recovers, because the timeline loads
    // the list itself and treats it as authoritative.
    const Case cases[] = {
        {"given empty and authoritative", QList<TurnsAPI::ActiveTurnSummary>{}, true, true},
        {"given empty, not authoritative", QList<TurnsAPI::ActiveTurnSummary>{}, false, false},
        {"given a running turn", QList{activeTimelineTurn(QStringLiteral("t-1"))}, true, false},
        {"loaded empty", std::nullopt, false, true},
    };
    scripts.loadActiveTurns = [](QString) -> QCoro::Task<QList<TurnsAPI::ActiveTurnSummary>> { co_return {}; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        depCalls.clear();
        const ChatMessage asked = timelineMessage(QStringLiteral("m-1"), "user", timelineAsked.addSecs(-120));
        // Set again for each case, since a recovery in an earlier one has replaced the old notice.
        model.messageList().setMessages({lostWorkerNotice(QStringLiteral("failed-old")), asked});

        EXPECT_TRUE(refresh(c.turns, c.isAuthoritative));
        EXPECT_EQ(depCalls.contains(QStringLiteral("loadTurnState ") + timelineRun), c.recovers);
        // A recovery removes "failed-old" and adds a notice named after the turn in the loaded
        // state, behind the question. Without one the list stays untouched, even in its order.
        EXPECT_EQ(messageIds(model.messageList().messages()),
            c.recovers ? (QStringList{QStringLiteral("m-1"), QStringLiteral("failed-turn-9")})
                       : (QStringList{QStringLiteral("failed-old"), QStringLiteral("m-1")}));
        EXPECT_EQ(depCalls.contains(QStringLiteral("storeMessages %1 2 as uid-1 1").arg(sessionThread)), c.recovers);
        // The activity is loaded last whether or not a recovery took place.
        EXPECT_TRUE(depCalls.endsWith(QStringLiteral("loadThreadActivity %1 0").arg(sessionThread)));
    }
}

TEST_F(ChatTimelineTest, ARecoveryThatFindsNoFailureClearsTheOldNotices)
{
    ChatContext &model = makeContext();
    serveEvents({askedEvent()});
    // The turn completed and has no error code, so there is no failure to show, and notices left
    // from before are out of date.
    scripts.loadTurnState = [](QString) -> QCoro::Task<TurnStateSnapshot> {
        co_return timelineTurnState("completed", "");
    };
    model.messageList().setMessages({lostWorkerNotice(QStringLiteral("failed-old")),
        timelineMessage(QStringLiteral("m-1"), "user", timelineAsked)});
    // A completed message can also wait outside the list for its page. A notice held there has to
    // go too, or it would come back when the page arrives.
    model.messageList().setCompletedMessageAwaitingPage(lostWorkerNotice(QStringLiteral("failed-held")));

    EXPECT_TRUE(refresh(QList<TurnsAPI::ActiveTurnSummary>{}, true));
    EXPECT_EQ(messageIds(model.messageList().messages()), QStringList{QStringLiteral("m-1")});
    EXPECT_FALSE(model.messageList().completedMessageAwaitingPage());
    // The list without the notice is also stored, so the removed notice does not return from the
    // stored copy.
    EXPECT_EQ(stored.value(sessionThread).size(), 1);
}

TEST_F(ChatTimelineTest, ARecoveryThatFailsLeavesTheEventsAndGoesOn)
{
    ChatContext &model = makeContext();
    serveEvents({askedEvent()});
    activity = {activityEvent(1, "turn.started", QStringLiteral("t-1"))};
    scripts.loadTurnState = [](QString) -> QCoro::Task<TurnStateSnapshot> {
        throw std::runtime_error("offline");
        co_return TurnStateSnapshot{};
    };
    model.messageList().setMessages({lostWorkerNotice(QStringLiteral("failed-old"))});
    TimelineLogCapture log;

    // The recovery is an extra step after the events are applied: its failure is logged but
    // changes neither the result nor the activity load. The warning has the same text as for a
    // failed event load, so only the result and the kept events tell the two apart.
    EXPECT_TRUE(refresh(QList<TurnsAPI::ActiveTurnSummary>{}, true));
    EXPECT_EQ(log.lines(), QStringList{u8("⚠️ Failed to load canonical timeline recovery state")});
    EXPECT_EQ(eventIds(model.timeline().threadTimelineEvents()), QStringList{QStringLiteral("m-1")});
    EXPECT_EQ(messageIds(model.messageList().messages()), QStringList{QStringLiteral("failed-old")});
    EXPECT_EQ(activityIds(model.timeline().threadTimelineActivityEvents()), QStringList{QStringLiteral("1")});
}

// The refresh compares the session's pending message at its start with the one after the events
// have loaded. If they differ, or something is being sent or processed, it skips the recovery and
// goes on to the activity.
TEST_F(ChatTimelineTest, NoRecoveryWhileSomethingIsSentOrTheSessionMovedOn)
{
    struct Case
    {
        const char *name;
        // Runs before the refresh starts.
        std::function<void()> before;
        // Runs while the events load.
        std::function<void()> during;
    };
    const auto nothing = [] {};
    const auto storeSending = [this] { manager->registry().storeSession(makeSession()); };
    const auto storeIdle = [this] { storeIdleSession(); };
    const auto removeSession = [this] { manager->removeSession(sessionThread); };
    const auto processEvent = [this] { context().voiceCommands().setIsProcessingWorkspaceEvent(true); };
    // In the third case the pending message goes from none to "user-message-1", in the fourth from
    // "user-message-1" to none. Neither session is sending, so only the changed pending message
    // can stop the recovery there.
    const Case cases[] = {
        {"a workspace event in progress", processEvent, nothing},
        {"the session sends", storeSending, nothing},
        {"a session began meanwhile", nothing, storeIdle},
        {"the session went meanwhile", storeIdle, removeSession},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ChatContext &model = makeContext();
        depCalls.clear();
        c.before();
        SharedCompletion<EventsReply> events = hold<EventsReply>(scripts.loadThreadEvents);
        // A QCoro task runs at once up to its first suspension. When this returns, the refresh has
        // noted its starting state and is waiting in the event load, so the next step really
        // happens in between.
        QCoro::Task<bool> refreshing = model.timeline().refreshTimeline(QList<TurnsAPI::ActiveTurnSummary>{}, true);
        c.during();
        // The same reply again ends the paging.
        events.finish(EventsReply{.events = {askedEvent()}, .nextAfterSequence = 1});

        EXPECT_TRUE(runTask(std::move(refreshing)));
        EXPECT_FALSE(depCalls.contains(QStringLiteral("loadTurnState ") + timelineRun));
        EXPECT_TRUE(depCalls.endsWith(QStringLiteral("loadThreadActivity %1 0").arg(sessionThread)));
        // Sessions belong to the manager, which the cases share; one left behind would change the
        // starting state of the next case.
        manager->removeSession(sessionThread);
    }
}

// The state is checked again after the turn state has loaded. A change at this point ends the
// whole refresh, including the activity load, whereas a change noticed before the request only
// skips the recovery.
TEST_F(ChatTimelineTest, WithoutAnIdleStateAfterTheTurnStateLoadsNothingMoreIsApplied)
{
    ChatContext &model = makeContext();
    serveEvents({askedEvent()});
    SharedCompletion<TurnStateSnapshot> state = hold<TurnStateSnapshot>(scripts.loadTurnState);
    model.messageList().setMessages({lostWorkerNotice(QStringLiteral("failed-old"))});

    QCoro::Task<bool> refreshing = model.timeline().refreshTimeline(QList<TurnsAPI::ActiveTurnSummary>{}, true);
    // The refresh has already passed its first check and waits for the turn state, so this is seen
    // only by the check that follows the load.
    model.voiceCommands().setIsProcessingWorkspaceEvent(true);
    state.finish(timelineTurnState("failed", "worker_lost"));

    // Still true, because the events had been applied before the refresh gave up.
    EXPECT_TRUE(runTask(std::move(refreshing)));
    EXPECT_EQ(messageIds(model.messageList().messages()), QStringList{QStringLiteral("failed-old")});
    EXPECT_FALSE(depCalls.contains(QStringLiteral("loadThreadActivity %1 0").arg(sessionThread)));
}

TEST_F(ChatTimelineTest, AnOvertakenRefreshAppliesNothingMore)
{
    ChatContext &model = makeContext();
    serveEvents({timelineEvent(QStringLiteral("new"), "message.created", std::nullopt)});
    SharedCompletion<EventsReply> olderEvents = held<EventsReply>();
    bool olderAsked = false;
    scripts.loadThreadEvents = [this, olderEvents, &olderAsked](QString, qint64 after) -> QCoro::Task<EventsReply> {
        // The first call belongs to the older refresh and waits; the exchange sets the flag, so
        // calls from the newer refresh are answered from pages at once.
        if (!std::exchange(olderAsked, true))
            co_return co_await olderEvents.wait();
        co_return pages.value(after);
    };
    // Must be started before the newer refresh, so that it has the lower generation and takes the
    // held first call.
    QCoro::Task<bool> older =
        model.timeline().refreshTimeline(QList{activeTimelineTurn(QStringLiteral("t-old"))}, false);

    EXPECT_TRUE(refresh(QList{activeTimelineTurn(QStringLiteral("t-new"))}, false));
    olderEvents.finish(EventsReply{.events = {timelineEvent(QStringLiteral("old"), "message.created", std::nullopt)},
        .nextAfterSequence = 1});

    // The older refresh finds a newer generation when its events arrive and drops them. Its result
    // is false, since it applied no events.
    EXPECT_FALSE(runTask(std::move(older)));
    EXPECT_EQ(turnIds(model.timeline().activeTimelineTurns()), QStringList{QStringLiteral("t-new")});
    EXPECT_EQ(eventIds(model.timeline().threadTimelineEvents()), QStringList{QStringLiteral("new")});
    // Each refresh raises the generation by one: from 0, the older takes 1 and the newer 2.
    EXPECT_EQ(model.timeline().timelineRefreshGeneration(), 2);
}

TEST_F(ChatTimelineTest, ARefreshOvertakenWhileItsActivityLoadsStillReportsItsEvents)
{
    ChatContext &model = makeContext();
    serveEvents({timelineEvent(QStringLiteral("a"), "message.created", std::nullopt)});
    SharedCompletion<ActivityReply> olderActivity = hold<ActivityReply>(scripts.loadThreadActivity);
    QCoro::Task<bool> older = model.timeline().refreshTimeline(QList<TurnsAPI::ActiveTurnSummary>{}, false);

    // Raises the generation without a second refresh, so the lists can hold only what the older
    // one applied.
    model.timeline().raiseTimelineRefreshGeneration();
    olderActivity.finish(ActivityReply{.events = {activityEvent(1, "turn.started", QStringLiteral("t-1"))}});

    // The events were applied before the refresh was overtaken, so the result stays true; only the
    // late activity is discarded.
    EXPECT_TRUE(runTask(std::move(older)));
    EXPECT_EQ(eventIds(model.timeline().threadTimelineEvents()), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(model.timeline().threadTimelineActivityEvents().isEmpty());
}

TEST_F(ChatTimelineTest, ARefreshThatOutlivesItsAccountAppliesNothing)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
    };
    // Each change happens while the active turns load. User and account context are varied
    // separately, since a change in either one alone must stop the refresh.
    const Case cases[] = {
        {"signed out", [this] { setCurrentUser(std::nullopt); }},
        {"another user", [this] { setCurrentUser(QStringLiteral("user-2")); }},
        {"another account context", [this] { cacheContext->firebaseUserID = QStringLiteral("uid-2"); }},
        {"a new session of the account", [this] { cacheContext->sessionGeneration = 2; }},
        {"no account context", [this] { cacheContext.reset(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has changed or removed the user or the account context. Both are
        // restored before the model is made, so that the refresh starts out current.
        setCurrentUser(timelineUser);
        cacheContext =
            WorkspaceAccountMutationContext{.firebaseUserID = QStringLiteral("uid-1"), .sessionGeneration = 1};
        ChatContext &model = makeContext();
        SharedCompletion<QList<TurnsAPI::ActiveTurnSummary>> turns =
            hold<QList<TurnsAPI::ActiveTurnSummary>>(scripts.loadActiveTurns);
        QCoro::Task<bool> refreshing = model.timeline().refreshTimeline(std::nullopt, false);
        c.change();
        turns.finish({activeTimelineTurn(QStringLiteral("t-1"))});

        EXPECT_FALSE(runTask(std::move(refreshing)));
        EXPECT_TRUE(model.timeline().activeTimelineTurns().isEmpty());
        EXPECT_FALSE(model.timeline().activeTurnSnapshotIsAuthoritative());
        // The refresh ends at the first check after the change and does not go on to ask for the
        // new account's events.
        EXPECT_FALSE(depCalls.contains(QStringLiteral("loadThreadEvents %1 0").arg(sessionThread)));
    }
}

TEST_F(ChatTimelineTest, TheLoadGateComparesGenerationAccountAndUser)
{
    using Context = std::optional<WorkspaceAccountMutationContext>;
    // A copy taken before the changes below, as a load would remember the account it began with.
    const Context account = cacheContext;
    ChatContext &model = makeContext();
    const qint64 now = model.timeline().timelineRefreshGeneration();
    EXPECT_TRUE(model.timeline().isTimelineLoadCurrent(now, account, timelineUser));
    EXPECT_FALSE(model.timeline().isTimelineLoadCurrent(now, account, std::nullopt));
    EXPECT_FALSE(model.timeline().isTimelineLoadCurrent(now, Context{}, timelineUser));
    model.timeline().raiseTimelineRefreshGeneration();
    EXPECT_FALSE(model.timeline().isTimelineLoadCurrent(now, account, timelineUser));
    cacheContext->sessionGeneration = 2;
    // The generation is right again, now + 1, so what fails here is the account: the copy still
    // has session generation 1.
    EXPECT_FALSE(model.timeline().isTimelineLoadCurrent(now + 1, account, timelineUser));
    // Even the context in force now is refused. A model made under session generation 1 does not
    // become current for generation 2 just because the caller passes the new value.
    EXPECT_FALSE(model.timeline().isTimelineLoadCurrent(now + 1, cacheContext, timelineUser));

    cacheContext.reset();
    setCurrentUser(std::nullopt);
    // Being signed out is a state of its own: no account and no user match each other, while a
    // user without an account does not. The new model starts at generation 0 again.
    ChatContext &signedOut = makeContext();
    EXPECT_TRUE(signedOut.timeline().isTimelineLoadCurrent(0, Context{}, std::nullopt));
    EXPECT_FALSE(signedOut.timeline().isTimelineLoadCurrent(0, Context{}, timelineUser));
}

TEST_F(ChatTimelineTest, TheApplyGateWantsNothingInFlightAndTheSamePendingMessage)
{
    const std::optional<WorkspaceAccountMutationContext> account = cacheContext;
    // The pending message that storeIdleSession's session has, so the gate can be asked with a
    // matching and a differing id.
    const std::optional<QString> pending = QStringLiteral("user-message-1");
    ChatContext &model = makeContext();
    // Without a session there is no pending message, so std::nullopt is the matching value and any
    // id is refused; with a session it is the other way round.
    EXPECT_TRUE(model.timeline().canApplyTimelineRefresh(0, account, timelineUser, std::nullopt));
    EXPECT_FALSE(model.timeline().canApplyTimelineRefresh(0, account, timelineUser, pending));
    EXPECT_FALSE(model.timeline().canApplyTimelineRefresh(1, account, timelineUser, std::nullopt));

    storeIdleSession();
    EXPECT_TRUE(model.timeline().canApplyTimelineRefresh(0, account, timelineUser, pending));
    EXPECT_FALSE(model.timeline().canApplyTimelineRefresh(0, account, timelineUser, std::nullopt));
    EXPECT_FALSE(model.timeline().canApplyTimelineRefresh(0, account, timelineUser, QStringLiteral("user-message-2")));
    model.voiceCommands().setIsProcessingWorkspaceEvent(true);
    EXPECT_FALSE(model.timeline().canApplyTimelineRefresh(0, account, timelineUser, pending));
    model.voiceCommands().setIsProcessingWorkspaceEvent(false);
    manager->session(sessionThread)->isSending = true;
    // The ids still match; the sending session alone closes the gate.
    EXPECT_FALSE(model.timeline().canApplyTimelineRefresh(0, account, timelineUser, pending));
}

TEST_F(ChatTimelineTest, ATurnCompletedHereTakesTheTurnsOfItsRunAlong)
{
    ChatContext &model = makeContext();
    const QString run = QStringLiteral("run-R");
    // T1's event names no run, so its link to run-R comes only from the active turn passed to
    // refresh. T2 is tied to run-R by events whose ids have spaces around them, which must be
    // trimmed to match. T3 belongs to run-S and must survive.
    serveEvents({
        timelineEvent(QStringLiteral("t1-started"), "turn.started", QStringLiteral("T1")),
        timelineEvent(QStringLiteral("t2-completed"), "turn.completed", QStringLiteral(" T2 "),
            QStringLiteral(" run-R ")),
        timelineEvent(QStringLiteral("t2-stop"), "turn.stop_requested", QStringLiteral("T2"), run),
        timelineEvent(QStringLiteral("t2-message"), "message.created", QStringLiteral("T2"), run),
        timelineEvent(QStringLiteral("t3-started"), "turn.started", QStringLiteral("T3"), QStringLiteral("run-S")),
    });
    activity = {activityEvent(1, "turn.progress", QStringLiteral("T2"), run),
        activityEvent(2, "turn.progress", QStringLiteral("T3"))};
    ASSERT_TRUE(
        refresh(QList{activeTimelineTurn(QStringLiteral("T1"), run), activeTimelineTurn(QStringLiteral("T3"))}));

    // A blank turn id is ignored entirely: the run given with it does not take T1 and T2 out
    // either.
    model.timeline().markTimelineTurnCompletedLocally(QStringLiteral("   "), run);
    EXPECT_TRUE(model.timeline().locallyCompletedTimelineTurnIds().isEmpty());
    EXPECT_EQ(model.timeline().threadTimelineEvents().size(), 5);

    // The id is trimmed to T1, T1's active turn gives run-R, and the events of run-R give T2. Both
    // turns are then recorded as completed here, though no run was passed in.
    model.timeline().markTimelineTurnCompletedLocally(QStringLiteral(" T1\n"), std::nullopt);
    EXPECT_EQ(model.timeline().locallyCompletedTimelineTurnIds(),
        (QSet<QString>{QStringLiteral("T1"), QStringLiteral("T2")}));
    EXPECT_EQ(turnIds(model.timeline().activeTimelineTurns()), QStringList{QStringLiteral("T3")});
    // The start and the completion of the completed turns go, but T2's stop request and message
    // stay: they record what was said and asked for, not a turn still under way.
    EXPECT_EQ(eventIds(model.timeline().threadTimelineEvents()),
        (QStringList{QStringLiteral("t2-stop"), QStringLiteral("t2-message"), QStringLiteral("t3-started")}));
    EXPECT_EQ(activityIds(model.timeline().threadTimelineActivityEvents()), QStringList{QStringLiteral("2")});

    // Later refreshes keep them out.
    EXPECT_TRUE(
        refresh(QList{activeTimelineTurn(QStringLiteral("T1"), run), activeTimelineTurn(QStringLiteral("T3"))}));
    // The server's reply still lists T1 as active and brings all the old events again, so each
    // refresh has to filter by the recorded turns and not rely on the lists having been cleaned
    // once.
    EXPECT_EQ(turnIds(model.timeline().activeTimelineTurns()), QStringList{QStringLiteral("T3")});
    EXPECT_EQ(eventIds(model.timeline().threadTimelineEvents()),
        (QStringList{QStringLiteral("t2-stop"), QStringLiteral("t2-message"), QStringLiteral("t3-started")}));
    EXPECT_EQ(activityIds(model.timeline().threadTimelineActivityEvents()), QStringList{QStringLiteral("2")});
}

TEST_F(ChatTimelineTest, TheRunIdArgumentTakesTheTurnsOfThatRun)
{
    ChatContext &model = makeContext();
    serveEvents(
        {timelineEvent(QStringLiteral("t4-failed"), "turn.failed", QStringLiteral("T4"), QStringLiteral("run-Q"))});
    ASSERT_TRUE(refresh(QList{activeTimelineTurn(QStringLiteral("T4"), QStringLiteral("run-Q"))}));

    // T9 occurs in neither list, so T4 can be reached only through the run argument, once its
    // spaces are trimmed. T9 is recorded all the same, which keeps it out should a later reply
    // bring it.
    model.timeline().markTimelineTurnCompletedLocally(QStringLiteral("T9"), QStringLiteral(" run-Q "));
    EXPECT_EQ(model.timeline().locallyCompletedTimelineTurnIds(),
        (QSet<QString>{QStringLiteral("T4"), QStringLiteral("T9")}));
    EXPECT_TRUE(model.timeline().activeTimelineTurns().isEmpty());
    EXPECT_TRUE(model.timeline().threadTimelineEvents().isEmpty());
}

} // namespace
} // namespace quorell::test
