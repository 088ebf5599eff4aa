// The turn side of the backend mapper: the turn a thread's events, activity
// or active-turn summaries describe, and the message order.

#include "models/timeline/ChatTimelineBackendMapper.h"

#include "tests/models/timeline/ChatTimelineBackendMapperTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::EventSpec;
using test::u8;
using Mapper = ChatTimelineBackendMapper;

namespace {

// Keeps the specs in the order given, because list position decides when sequence and id are both
// equal.
std::optional<ChatTimelineTurnInput> turnOfEvents(std::initializer_list<EventSpec> specs)
{
    QList<ThreadsAPI::ThreadEvent> events;
    for (const EventSpec &spec : specs)
        events.append(test::threadEvent(spec));
    return Mapper::turnFromThreadEvents(events);
}

// Leaves both pending flags, the run id and the state at their defaults, so a case that depends on
// one of them has to set it itself.
TurnsAPI::ActiveTurnSummary summary(const char *turnId, const char *status, qint64 version)
{
    TurnsAPI::ActiveTurnSummary result;
    result.turnId = u8(turnId);
    result.threadId = QStringLiteral("thread-1");
    result.status = u8(status);
    result.version = version;
    return result;
}

// The id serves as both the ordering key and the version expected from turnFromActivity.
// agentRunId is left unset for tests to fill.
TurnsAPI::ThreadActivityEvent activity(qint64 id, const char *type, const char *turnId,
    const char *threadId = "thread-1", const char *payload = "{}")
{
    TurnsAPI::ThreadActivityEvent event;
    event.id = id;
    event.threadId = u8(threadId);
    event.eventType = u8(type);
    event.turnId = test::optionalText(turnId);
    // The parameter hides the helper of the same name, so the call needs its test:: qualifier.
    event.payload = test::payload(payload);
    return event;
}

// Content repeats the id so that messageIds can read it back; a test with duplicate ids changes
// the content to tell the copies apart.
EnhancedChatMessage message(const char *id)
{
    EnhancedChatMessage result;
    result.id = u8(id);
    result.content = u8(id);
    return result;
}

QStringList texts(std::initializer_list<const char *> items)
{
    QStringList result;
    for (const char *item : items)
        result.append(u8(item));
    return result;
}

// Returns contents, not ids. The two agree for what message() builds, and the content still
// distinguishes messages that share an id.
QStringList messageIds(const QList<EnhancedChatMessage> &messages)
{
    QStringList ids;
    for (const EnhancedChatMessage &m : messages)
        ids.append(m.content);
    return ids;
}

} // namespace

// Compares the turn as a whole, so fields not set in expected must keep their defaults. Since id 4
// and sequence 12 differ, version 12 shows that the version is taken from the sequence. The
// padding around the turn id and the error has to be gone.
TEST(ChatTimelineBackendMapperTurns, OneEventGivesTheWholeTurn)
{
    const auto turn = turnOfEvents({{.id = 4,
        .sequence = 12,
        .type = "turn.failed",
        .payload = R"({"error":" disk full ","message":"Stopped early"})",
        .turnId = "  turn-1\n",
        .runId = "run-1"}});
    ASSERT_TRUE(turn);
    ChatTimelineTurnInput expected;
    expected.turnId = QStringLiteral("turn-1");
    expected.runId = QStringLiteral("run-1");
    expected.rendererState = TurnRendererState::initial();
    expected.rendererState.status = QStringLiteral("failed");
    expected.rendererState.version = 12;
    expected.rendererState.lifecycleEvent = QStringLiteral("turn.failed");
    expected.rendererState.isTerminal = true;
    expected.rendererState.failureReason = QStringLiteral("disk full");
    expected.rendererState.runStatusMessage = QStringLiteral("Stopped early");
    expected.turnStatus = QStringLiteral("failed");
    EXPECT_EQ(*turn, expected);
}

// Each case expects the winning event's sequence as the version, or none when no event qualifies.
// In the mixed cases the disqualified events carry the greater sequences, 9 and 10 against 3, so a
// mapper that picked the latest first and checked it afterwards would return nothing instead of 3.
TEST(ChatTimelineBackendMapperTurns, LatestQualifyingEventGivesTheTurn)
{
    struct Case
    {
        const char *name;
        // An initializer_list does not own its elements. They live as long as cases because that
        // array is brace-initialised in place, so a Case copied out of it must not outlive it.
        std::initializer_list<EventSpec> events;
        std::optional<qint64> version;
    };
    // In the last case sequence 11 belongs to the smallest id and sits in the middle of the list,
    // so neither a greatest-id nor a last-in-list rule would pass.
    const Case cases[] = {
        {"no events", {}, std::nullopt},
        {"messages only", {{.id = 1, .sequence = 1, .type = "message.created", .turnId = "t", .messageId = "m"}},
            std::nullopt},
        {"a stop request is never the turn",
            {{.id = 1, .sequence = 3, .type = "turn.started", .turnId = "t"},
                {.id = 2, .sequence = 9, .type = "turn.stop_requested", .turnId = "t"}},
            3},
        {"a blank turn id does not count",
            {{.id = 1, .sequence = 3, .type = "turn.started", .turnId = "t"},
                {.id = 2, .sequence = 9, .type = "turn.completed", .turnId = " \n"},
                {.id = 3, .sequence = 10, .type = "turn.completed"}},
            3},
        {"other types do not count",
            {{.id = 1, .sequence = 3, .type = "turn.started", .turnId = "t"},
                {.id = 2, .sequence = 9, .type = "turnx.completed", .turnId = "t"}},
            3},
        {"the greatest sequence wins",
            {{.id = 9, .sequence = 8, .type = "turn.started", .turnId = "t"},
                {.id = 1, .sequence = 11, .type = "turn.started", .turnId = "t"},
                {.id = 5, .sequence = 10, .type = "turn.started", .turnId = "t"}},
            11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto turn = turnOfEvents(c.events);
        // Ends the test on a mismatch, so c.version is known to hold a value when it is
        // dereferenced below.
        ASSERT_EQ(turn.has_value(), c.version.has_value());
        if (turn) {
            EXPECT_EQ(turn->rendererState.version, *c.version);
        }
    }
}

// Both list orders are tried because a rule based on position would pick the right event in one of
// them. Position decides only when sequence and id are both equal, and then the earlier entry
// wins; turnFromActivity settles equal ids the other way, in favour of the later entry.
TEST(ChatTimelineBackendMapperTurns, EqualSequencesGoToTheGreaterIdThenTheFirstMet)
{
    for (const bool reversed : {false, true}) {
        const EventSpec older{.id = 10, .sequence = 7, .type = "turn.started", .turnId = "older"};
        const EventSpec newer{.id = 12, .sequence = 7, .type = "turn.started", .turnId = "newer"};
        const auto turn = reversed ? turnOfEvents({newer, older}) : turnOfEvents({older, newer});
        ASSERT_TRUE(turn);
        EXPECT_EQ(turn->turnId, QStringLiteral("newer"));
    }
    const auto turn = turnOfEvents({{.id = 3, .sequence = 7, .type = "turn.started", .turnId = "first"},
        {.id = 3, .sequence = 7, .type = "turn.started", .turnId = "second"}});
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->turnId, QStringLiteral("first"));
}

// The status comes from the payload when it holds a usable value there, and from the event type
// otherwise. The terminal flag follows that status and not the type: turn.failed with payload
// status 7 gives "7" and is not terminal.
TEST(ChatTimelineBackendMapperTurns, StatusTerminalFlagAndFailureText)
{
    struct Case
    {
        // Matched case-sensitively, so turn.Failed ends up as running, just like the unknown
        // turn.something_new.
        const char *type;
        const char *payload;
        // Expected in both turnStatus and rendererState.status. Payload text is trimmed but keeps
        // its case, so " Failed " becomes "Failed". A number or boolean is turned into text, while
        // a blank, null or array falls back to the type's status.
        const char *status;
        // Independent of the failure text: status errored takes its reason from the message yet is
        // not terminal, while Canceled is terminal without a reason.
        bool terminal;
        // For a failure status, the first non-blank of failure_reason, error and message, so a
        // blank failure_reason with message "m" gives "m". The message of a cancelled turn does
        // not count as a failure.
        const char *failure;
        // Comes from message alone: an error of "no worker" leaves it absent, and a message that
        // doubles as the failure reason appears in both.
        const char *runStatusMessage;
    };
    const Case cases[] = {
        {"turn.awaiting_user", "{}", "awaiting_user", false, nullptr, nullptr},
        {"turn.worker_dispatch_failed", R"({"error":"no worker"})", "failed", true, "no worker", nullptr},
        {"turn.failed", R"({"failure_reason":"r","error":"e","message":"m"})", "failed", true, "r", "m"},
        {"turn.failed", R"({"failure_reason":"  ","message":"m"})", "failed", true, "m", "m"},
        {"turn.failed", "{}", "failed", true, nullptr, nullptr},
        {"turn.cancelled", R"({"message":"Stopped by you"})", "cancelled", true, nullptr, "Stopped by you"},
        {"turn.canceled", "{}", "cancelled", true, nullptr, nullptr},
        {"turn.completed", "{}", "completed", true, nullptr, nullptr},
        {"turn.complete", "{}", "completed", true, nullptr, nullptr},
        {"turn.worker_dispatched", "{}", "running", false, nullptr, nullptr},
        {"turn.orphan_recovery_attempt", "{}", "running", false, nullptr, nullptr},
        {"turn.started", "{}", "running", false, nullptr, nullptr},
        {"turn.something_new", "{}", "running", false, nullptr, nullptr},
        {"turn.Failed", "{}", "running", false, nullptr, nullptr},
        // A payload status is kept as sent and judged by its normalised form.
        {"turn.completed", R"({"status":" Failed ","error":"e","message":"m"})", "Failed", true, "e", "m"},
        {"turn.started", R"({"status":"errored","message":"m"})", "errored", false, "m", "m"},
        {"turn.started", R"({"status":"ERROR"})", "ERROR", false, nullptr, nullptr},
        {"turn.started", R"({"status":"Canceled"})", "Canceled", true, nullptr, nullptr},
        {"turn.failed", R"({"status":7})", "7", false, nullptr, nullptr},
        {"turn.failed", R"({"status":true})", "true", false, nullptr, nullptr},
        {"turn.failed", R"({"status":" "})", "failed", true, nullptr, nullptr},
        {"turn.failed", R"({"status":null})", "failed", true, nullptr, nullptr},
        {"turn.failed", R"({"status":["completed"]})", "failed", true, nullptr, nullptr},
        {"turn.failed", R"({"failure_reason":404})", "failed", true, "404", nullptr},
    };
    for (const Case &c : cases) {
        // Types repeat between cases, so type and payload together identify a failing one.
        SCOPED_TRACE(std::string(c.type) + " " + c.payload);
        const auto turn = turnOfEvents({{.id = 1, .sequence = 5, .type = c.type, .payload = c.payload, .turnId = "t"}});
        ASSERT_TRUE(turn);
        EXPECT_EQ(turn->turnStatus, u8(c.status));
        EXPECT_EQ(turn->rendererState.status, u8(c.status));
        EXPECT_EQ(turn->rendererState.isTerminal, c.terminal);
        EXPECT_EQ(turn->rendererState.failureReason, test::optionalText(c.failure));
        EXPECT_EQ(turn->rendererState.runStatusMessage, test::optionalText(c.runStatusMessage));
    }
}

// The run id is the first non-blank of agentRunId, runId, payload run_id and payload
// hermes_run_id, trimmed. With agentRunId " ", runId " run-1 " and run_id "p" the result is
// "run-1". The number 42 becomes "42", but an object is skipped.
TEST(ChatTimelineBackendMapperTurns, ThreadEventRunId)
{
    struct Case
    {
        const char *agentRunId;
        const char *runId;
        const char *payload;
        const char *expected;
    };
    const Case cases[] = {
        {" agent-run ", "run", R"({"run_id":"p"})", "agent-run"},
        {" ", " run-1 ", R"({"run_id":"p"})", "run-1"},
        {nullptr, "\n", R"({"hermes_run_id":"h","run_id":"p"})", "p"},
        {nullptr, nullptr, R"({"hermes_run_id":"h","run_id":" "})", "h"},
        {nullptr, nullptr, R"({"run_id":42})", "42"},
        {nullptr, nullptr, R"({"run_id":{"id":"x"}})", nullptr},
        {nullptr, nullptr, "{}", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.payload);
        const auto turn = turnOfEvents({{.id = 1,
            .sequence = 5,
            .type = "turn.started",
            .payload = c.payload,
            .turnId = "t",
            .runId = c.runId,
            .agentRunId = c.agentRunId}});
        ASSERT_TRUE(turn);
        EXPECT_EQ(turn->runId, test::optionalText(c.expected));
        // Even the first case, where the event's agent run id supplies the run id, leaves the
        // turn's own agentRunId absent. turnFromActiveTurn differs in that it fills both.
        EXPECT_EQ(turn->agentRunId, std::nullopt);
    }
}

// Among the thread's summaries the choice compares, in this order, pending approval, pending
// clarification, not being ended, greater version, smaller turn id and list position. For example,
// ask is completed at version 1 and still beats run, running at version 2, because it has a
// pending approval.
TEST(ChatTimelineBackendMapperTurns, ActiveTurnChoice)
{
    using S = TurnsAPI::ActiveTurnSummary;
    const auto withApproval = [](S s) {
        s.hasPendingApproval = true;
        return s;
    };
    const auto withQuestion = [](S s) {
        s.hasPendingClarification = true;
        return s;
    };
    const auto inThread = [](S s, const char *threadId) {
        s.threadId = u8(threadId);
        return s;
    };
    struct Case
    {
        const char *name;
        const char *threadId;
        QList<S> summaries;
        const char *chosen;
    };
    // The ended statuses here are completed, failed and cancelled with two l's. One spelled
    // canceled counts as active and wins at version 1 over cancelled at version 8, although the
    // event side treats a payload status Canceled as terminal. Unifying the spelling would change
    // which turn is chosen.
    const Case cases[] = {
        {"none", "thread-1", {}, nullptr},
        {"active before newer ended", "thread-1", {summary("done", "completed", 9), summary("run", "running", 2)},
            "run"},
        {"approval first", "thread-1",
            {summary("done", "completed", 9), summary("run", "running", 2),
                withApproval(summary("ask", "completed", 1))},
            "ask"},
        {"approval before question", "thread-1",
            {withQuestion(summary("q", "running", 5)), withApproval(summary("a", "running", 1))}, "a"},
        {"question before plain active", "thread-1",
            {summary("r", "running", 5), withQuestion(summary("q", "running", 1))}, "q"},
        {"canceled with one l is active", "thread-1", {summary("c", "canceled", 1), summary("x", "cancelled", 8)}, "c"},
        {"failed is ended", "thread-1", {summary("f", "failed", 8), summary("p", "pending", 1)}, "p"},
        {"newer version among actives", "thread-1", {summary("a", "running", 1), summary("b", "running", 3)}, "b"},
        {"smaller turn id on equal keys", "thread-1", {summary("b", "running", 3), summary("a", "running", 3)}, "a"},
        {"other threads are not candidates", "thread-1", {inThread(summary("o", "running", 9), "thread-2")}, nullptr},
        {"thread id trimmed on both sides", " thread-1\n", {inThread(summary("t", "running", 1), "\tthread-1 ")}, "t"},
        {"a blank thread id matches only blank ones", "  ",
            {summary("o", "running", 9), inThread(summary("b", "running", 1), "")}, "b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto chosen = Mapper::currentActiveTurn(u8(c.threadId), c.summaries);
        // Reduces the result to an optional id, so that no choice compares as absent instead of
        // being dereferenced.
        EXPECT_EQ(chosen ? std::optional(chosen->turnId) : std::nullopt, test::optionalText(c.chosen));
    }
    // Equal in every key and id: the first stays, as a stable sort leaves it.
    S first = summary("same", "running", 3);
    // The agent run id is not one of the sort keys, so it reveals which of two otherwise equal
    // summaries was returned.
    first.agentRunId = QStringLiteral("first");
    S second = summary("same", "running", 3);
    second.agentRunId = QStringLiteral("second");
    EXPECT_EQ(Mapper::currentActiveTurn(QStringLiteral("thread-1"), {first, second})->agentRunId, first.agentRunId);
}

TEST(ChatTimelineBackendMapperTurns, TurnFromActiveTurn)
{
    TurnsAPI::ActiveTurnSummary s = summary(" turn-1 ", "running", 7);
    s.state.answer = QStringLiteral("Partial answer");
    s.state.runStatusMessage = QStringLiteral("Working");
    s.lastFactAt = QStringLiteral("2026-03-10T12:00:05.250Z");
    LocalAgentPresence presence;
    presence.state = QStringLiteral("asleep");
    s.localAgent = presence;
    s.agentRunId = QStringLiteral("  agent-run-1 ");

    const ChatTimelineTurnInput turn = Mapper::turnFromActiveTurn(s);
    // Takes the expected value from TurnRendererState itself, so this test pins what the mapper
    // changes and not how that class derives a state.
    TurnRendererState expectedState =
        TurnRendererState::fromActiveTurn(s.status, s.version, s.state, s.hasPendingApproval);
    // The answer must come out empty although the summary holds "Partial answer", while the run
    // status message is passed on.
    expectedState.answer = QString();
    EXPECT_EQ(turn.rendererState, expectedState);
    EXPECT_EQ(turn.rendererState.runStatusMessage, QStringLiteral("Working"));
    // The turn id keeps its spaces here, whereas turnFromThreadEvents and turnFromActivity trim
    // theirs. The agent run id is trimmed and fills both run fields.
    EXPECT_EQ(turn.turnId, QStringLiteral(" turn-1 "));
    EXPECT_EQ(turn.runId, QStringLiteral("agent-run-1"));
    EXPECT_EQ(turn.agentRunId, QStringLiteral("agent-run-1"));
    EXPECT_EQ(turn.turnStatus, QStringLiteral("running"));
    // The fraction .250 becomes 250 milliseconds, and the trailing Z makes the time UTC.
    EXPECT_EQ(turn.lastFactAt, QDateTime(QDate(2026, 3, 10), QTime(12, 0, 5, 250), Qt::UTC));
    EXPECT_TRUE(turn.macAsleep);
    EXPECT_FALSE(turn.isSettled);
    EXPECT_EQ(turn.agentDisplayName, std::nullopt);
    EXPECT_EQ(turn.startedAt, std::nullopt);

    // The state must match asleep exactly, including case. The summary holds its own copy of the
    // presence, so the changed one has to be assigned again.
    presence.state = QStringLiteral("Asleep");
    s.localAgent = presence;
    // Text that is not a date gives an absent time, not an invalid QDateTime.
    s.lastFactAt = QStringLiteral("yesterday");
    EXPECT_FALSE(Mapper::turnFromActiveTurn(s).macAsleep);
    EXPECT_EQ(Mapper::turnFromActiveTurn(s).lastFactAt, std::nullopt);
    s.localAgent.reset();
    EXPECT_FALSE(Mapper::turnFromActiveTurn(s).macAsleep);
}

// A blank agent run id is passed over. Next comes the approval request's run id, provided an
// approval is pending, and then the debug timeline.
TEST(ChatTimelineBackendMapperTurns, ActiveTurnRunIdFallsBackToApprovalThenDebugTimeline)
{
    const auto timelineEvent = [](const char *runId) {
        HermesRunTimelineEvent event;
        event.id = QStringLiteral("e");
        event.event = QStringLiteral("step");
        event.runId = test::optionalText(runId);
        return event;
    };
    TurnsAPI::ActiveTurnSummary s = summary("t", "running", 1);
    s.agentRunId = QStringLiteral("  ");
    // The timeline is searched from its end: the null and the blank entry are skipped, and " late
    // " is trimmed and preferred to "early".
    s.state.debugTimeline = {timelineEvent("early"), timelineEvent(" late "), timelineEvent(" "),
        timelineEvent(nullptr)};
    HermesApprovalRequest approval;
    approval.id = QStringLiteral("a");
    approval.title = QStringLiteral("Approve?");
    approval.runId = QStringLiteral(" approval-run ");
    s.state.approvalRequest = approval;

    // Without a pending approval the rendered state carries no request.
    EXPECT_EQ(Mapper::turnFromActiveTurn(s).runId, QStringLiteral("late"));
    // The request was in the state all along; the flag is what makes its run id count, ahead of
    // the timeline.
    s.hasPendingApproval = true;
    EXPECT_EQ(Mapper::turnFromActiveTurn(s).runId, QStringLiteral("approval-run"));
    // A run id found by fallback does not become the agent run id.
    EXPECT_EQ(Mapper::turnFromActiveTurn(s).agentRunId, std::nullopt);
    s.state.debugTimeline.clear();
    s.hasPendingApproval = false;
    EXPECT_EQ(Mapper::turnFromActiveTurn(s).runId, std::nullopt);
}

// The candidates t1, t2 and t0 have ids 5, 8 and 3, so t2 wins by the greatest id. The other four
// entries have ids 20 to 23 and would win if the stop request, the blank turn id, the other thread
// and the message type were not filtered out first.
TEST(ChatTimelineBackendMapperTurns, TurnFromActivity)
{
    TurnsAPI::ThreadActivityEvent withRun =
        activity(8, "turn.completed", " t2 ", "thread-1", R"({"hermes_run_id":"h"})");
    // Blank, so the run id has to come from hermes_run_id in the payload.
    withRun.agentRunId = QStringLiteral(" ");
    const QList<TurnsAPI::ThreadActivityEvent> events = {
        activity(5, "turn.started", "t1"),
        withRun,
        activity(3, "turn.failed", "t0"),
        activity(20, "turn.stop_requested", "t3"),
        activity(21, "turn.started", " "),
        activity(22, "turn.started", "other", "thread-2"),
        activity(23, "message.created", "t4"),
    };
    // With the last argument false the result is absent, although the same list gives a turn
    // below.
    EXPECT_EQ(Mapper::turnFromActivity(events, QStringLiteral("thread-1"), false), std::nullopt);

    const auto turn = Mapper::turnFromActivity(events, QStringLiteral(" thread-1 "), true);
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->turnId, QStringLiteral("t2"));
    EXPECT_EQ(turn->runId, QStringLiteral("h"));
    // The version is the event's id, where thread events use their sequence.
    EXPECT_EQ(turn->rendererState.version, 8);
    EXPECT_EQ(turn->rendererState.lifecycleEvent, QStringLiteral("turn.completed"));
    EXPECT_TRUE(turn->rendererState.isTerminal);
    EXPECT_EQ(turn->turnStatus, QStringLiteral("completed"));

    // Of equal ids the later one in the list; the agent run id comes first.
    TurnsAPI::ThreadActivityEvent later = activity(8, "turn.started", "t9");
    later.agentRunId = QStringLiteral(" ar ");
    const auto tie = Mapper::turnFromActivity({withRun, later}, QStringLiteral("thread-1"), true);
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->turnId, QStringLiteral("t9"));
    EXPECT_EQ(tie->runId, QStringLiteral("ar"));

    EXPECT_EQ(Mapper::turnFromActivity(events, QStringLiteral("thread-3"), true), std::nullopt);
    // A blank thread id matches only events without one.
    const auto blank = Mapper::turnFromActivity({activity(1, "turn.started", "t", " ")}, QString(), true);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->turnId, QStringLiteral("t"));
}

// An anchored message sits at its sequence. A run of n unanchored messages between rising anchors
// divides the gap into n + 1 equal steps: between 10 and 40, b and c advance by (40 - 10) / 3 and
// land on 20 and 30. Positions are fractional so that a run fits between neighbouring sequences.
TEST(ChatTimelineBackendMapperTurns, MessagePositionsFillUnanchoredRuns)
{
    struct Case
    {
        const char *name;
        QList<EnhancedChatMessage> messages;
        // Looked up by trimmed message id. An anchor for a message that is not in the list has no
        // effect: with z alone anchored, a and b get their indexes 0 and 1.
        QHash<QString, qint64> anchors;
        // A leading run starts one below the first anchor: with y at 6, x is at 5 and w at 5 +
        // 1/3. A trailing run stays within one above the last anchor, at 10 + 1/3 and 10 + 2/3.
        // When the next anchor is smaller, as 10 after 30, the run is spaced like a trailing one,
        // so b gets 30.5.
        QList<double> positions;
    };
    const auto anchors = [](std::initializer_list<std::pair<const char *, qint64>> pairs) {
        QHash<QString, qint64> result;
        for (const auto &[id, sequence] : pairs)
            result.insert(u8(id), sequence);
        return result;
    };
    const Case cases[] = {
        {"between two anchors", {message("a"), message("b"), message("c"), message("d")},
            anchors({{"a", 10}, {"d", 40}}), {10, 20, 30, 40}},
        {"before the first anchor", {message("x"), message("y")}, anchors({{"y", 5}}), {4, 5}},
        {"a run before the first anchor", {message("x"), message("w"), message("y")}, anchors({{"y", 6}}),
            {5, 6 - 2.0 / 3, 6}},
        {"after the last anchor", {message("a"), message("b"), message("c")}, anchors({{"a", 10}}),
            {10, 10 + 1.0 / 3, 10 + 2.0 / 3}},
        {"anchors out of order", {message("a"), message("b"), message("c")}, anchors({{"a", 30}, {"c", 10}}),
            {30, 30.5, 10}},
        {"no anchor matches", {message("a"), message("b")}, anchors({{"z", 3}}), {0, 1}},
        {"trimmed ids", {message(" a\n"), message("  ")}, anchors({{"a", 3}}), {3, 3.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<double> positions = Mapper::messagePositions(c.messages, c.anchors);
        // Ends the test on a length mismatch, because the loop indexes the expected list by the
        // length of the actual one.
        ASSERT_EQ(positions.size(), c.positions.size());
        for (qsizetype i = 0; i < positions.size(); ++i)
            EXPECT_DOUBLE_EQ(positions[i], c.positions[i]) << "index " << i;
    }
}

// Each message.created event anchors its message at the event's sequence. With a at 30 and c at
// 10, the unanchored b follows a at 30.5, which gives c, a, b.
TEST(ChatTimelineBackendMapperTurns, MessagesInCreationOrder)
{
    // One number serves as id and sequence, so these cases do not show which of the two the order
    // uses.
    const auto created = [](qint64 sequence, const char *messageId) {
        return test::threadEvent(
            {.id = sequence, .sequence = sequence, .type = "message.created", .messageId = messageId});
    };
    struct Case
    {
        const char *name;
        QList<EnhancedChatMessage> messages;
        QList<ThreadsAPI::ThreadEvent> events;
        QStringList order;
    };
    // In the first-event case b has sequences 5 and 9 around a's 8: taking 5 gives b, a, while 9
    // would give a, b. In the repeated-id case both x entries sit at 5, after y at 1.
    const Case cases[] = {
        {"no events", {message("b"), message("a")}, {}, texts({"b", "a"})},
        {"events without message ids", {message("b"), message("a")},
            {created(1, nullptr), created(2, " "),
                test::threadEvent({.id = 3, .sequence = 3, .type = "message.updated", .messageId = "a"})},
            texts({"b", "a"})},
        {"anchors reorder, the rest follow their neighbour", {message("a"), message("b"), message("c")},
            {created(30, "a"), created(10, "c")}, texts({"c", "a", "b"})},
        {"the first event of a message wins", {message("a"), message("b")},
            {created(5, "b"), created(8, "a"), created(9, "b")}, texts({"b", "a"})},
        {"same id keeps relative order", {message("x"), message("y"), message("x")}, {created(5, "x"), created(1, "y")},
            texts({"y", "x", "x"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(messageIds(Mapper::messagesInCreationOrder(c.messages, c.events)), c.order);
    }
    // Duplicates tell apart by their content: both take the id's anchor.
    EnhancedChatMessage first = message("x");
    EnhancedChatMessage second = message("x");
    second.content = QStringLiteral("x2");
    // Both copies tie at 5, so the sort has to keep equal positions in list order to return x
    // before x2.
    EXPECT_EQ(
        messageIds(Mapper::messagesInCreationOrder({first, message("y"), second}, {created(5, "x"), created(1, "y")})),
        texts({"y", "x", "x2"}));
}

// Messages already in creation order come back as the list given, sharing
// its data, so that a long thread's messages are not copied for the order.
TEST(ChatTimelineBackendMapperTurns, CreationOrderKeepsAListInOrder)
{
    struct Case
    {
        const char *name;
        QHash<QString, qint64> anchors;
        bool keepsOrder;
        QStringList order;
        // False where a message appended to the input could sort before others. With a at 5, b
        // follows at 5.5 and c is at 1; by the spacing that MessagePositionsFillUnanchoredRuns
        // expects, an unanchored message after c would land at 1.5, ahead of a.
        bool appendsComeLast;
    };
    const Case cases[] = {
        {"no anchors", {}, true, texts({"a", "b", "c"}), true},
        {"anchors in order, a message between them", {{u8("a"), 1}, {u8("c"), 3}}, true, texts({"a", "b", "c"}), true},
        {"an unanchored message after the last", {{u8("a"), 1}, {u8("b"), 2}}, true, texts({"a", "b", "c"}), true},
        {"an anchor out of order", {{u8("a"), 5}, {u8("c"), 1}}, false, texts({"c", "a", "b"}), false},
    };
    // One list serves all cases, and its data pointer is the reference for the sharing check
    // below.
    const QList<EnhancedChatMessage> messages{message("a"), message("b"), message("c")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Mapper::CreationOrder order = Mapper::creationOrder(messages, c.anchors);
        EXPECT_EQ(order.keepsOrder, c.keepsOrder);
        // QList shares its data until one side is modified, so equal pointers mean that the
        // messages were not copied. The check works both ways: a reordered result must have data
        // of its own.
        EXPECT_EQ(order.messages.constData() == messages.constData(), c.keepsOrder);
        EXPECT_EQ(messageIds(order.messages), c.order);
        EXPECT_EQ(order.appendsComeLast, c.appendsComeLast);
    }
}
