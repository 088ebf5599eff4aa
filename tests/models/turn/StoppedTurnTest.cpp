// Stop lines, the rebuild of a stopped turn from its facts, and its message.

#include "models/turn/StoppedTurn.h"

#include "models/turn/FinishedTurn.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::at;
using test::isoAt;
using test::toolStep;
using test::u8;
using Outcome = TurnTraceStep::Outcome;

namespace {

const QString stoppingAgent = u8("Ada");

// Sets the identity and status alone. Each test adds the times it needs, since a missing time is
// itself a case the rebuild has to handle.
TurnStateSnapshot snapshot(const char *turnId, const char *status)
{
    TurnStateSnapshot s;
    s.turnId = u8(turnId);
    s.status = u8(status);
    return s;
}

// Times are plain seconds: isoAt writes them into facts and snapshots, and at gives the value
// expected back, so one number can be followed from input to result.
TurnFact fact(const char *turnId, qint64 seq, double when, const char *kind, TurnFactPayload payload = {})
{
    return TurnFact{.turnId = u8(turnId),
        .seq = seq,
        .at = isoAt(when),
        .kind = u8(kind),
        .payload = std::move(payload)};
}

// The fact that makes a turn count as stopped: where facts are used, it takes a terminal one with
// this outcome.
TurnFact cancelledAt(const char *turnId, qint64 seq, double when)
{
    return fact(turnId, seq, when, "terminal", {.outcome = u8("cancelled")});
}

} // namespace

TEST(StoppedTurn, StopLineHead)
{
    struct Case
    {
        std::optional<double> elapsed;
        const char *line;
    };
    // Seconds are rounded and never shown below 1, so 0.4 gives "1 second" and 30.5 gives 31.
    // Longer times are rounded to whole minutes: 89 s is 1.48 minutes and gives 1, 90 s is 1.5 and
    // gives 2. 3700 s is 61.7 minutes, rounded to 62, hence "1 hour, 2 minutes". Zero minutes are
    // left out after the hours.
    const Case cases[] = {
        {std::nullopt, "You stopped this."},
        {0.4, "You stopped this after 1 second."},
        {30.5, "You stopped this after 31 seconds."},
        {89, "You stopped this after 1 minute."},
        {90, "You stopped this after 2 minutes."},
        {3700, "You stopped this after 1 hour, 2 minutes."},
        {7200, "You stopped this after 2 hours."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // With no steps and sawWholeRun false the line ends after the time; true would add that
        // the agent took no steps.
        EXPECT_EQ(stopLine(c.elapsed, {}, {}, false, stoppingAgent), u8(c.line));
    }
}

// What was running is named first, then what was done, and only then the absence of steps.
TEST(StoppedTurn, StopLineNamesWhatWasRunningOrDone)
{
    struct Case
    {
        const char *name;
        QList<TurnTraceStep> steps;
        QStringList toolsInProgress;
        // The line may say that no steps were taken only if the whole run was seen; otherwise
        // earlier steps could be unknown, and it says nothing about them.
        bool sawWholeRun;
        const char *line;
    };
    // In the first row the last step has finished, so the last one still running is named, and the
    // tool in progress, "other", is ignored. Tools in progress are used when no step is running,
    // and again the last one counts. In "six distinct done" the second "a" is not counted again
    // and the failed "g" is left out: six names remain, five are listed and one becomes "and 1
    // more". Failed tools are not listed as done, yet they do count as steps taken.
    const Case cases[] = {
        {"last running tool step",
            {toolStep(0, "read", 1, std::nullopt, Outcome::running),
                toolStep(1, "run_tests", 2, std::nullopt, Outcome::running),
                toolStep(2, "grep", 3, 4, Outcome::succeeded)},
            {u8("other")}, false, "You stopped this while Ada was on \u201Crun tests\u201D. It may have finished."},
        {"last tool in progress", {toolStep(0, "grep", 3, 4, Outcome::succeeded)}, {u8("a"), u8("web_fetch")}, false,
            "You stopped this while Ada was on \u201Cweb fetch\u201D. It may have finished."},
        {"a name redaction removes", {toolStep(0, "___", 1, std::nullopt, Outcome::running)}, {}, false,
            "You stopped this while a step was running. It may have finished."},
        {"six distinct done",
            {toolStep(0, "a", 1, 2, Outcome::succeeded), toolStep(1, "b", 1, 2, Outcome::succeeded),
                toolStep(2, "a", 1, 2, Outcome::succeeded), toolStep(3, "c", 1, 2, Outcome::succeeded),
                toolStep(4, "d_x", 1, 2, Outcome::succeeded), toolStep(5, "e", 1, 2, Outcome::succeeded),
                toolStep(6, "f", 1, 2, Outcome::succeeded), toolStep(7, "g", 1, 2, Outcome::failed)},
            {}, true, "You stopped this. Done before you stopped: a, b, c, d x, e, and 1 more."},
        {"blank done name", {toolStep(0, "_", 1, 2, Outcome::succeeded)}, {}, true,
            "You stopped this. Done before you stopped: a step."},
        {"no steps, whole run",
            {test::noteStep(0, TurnTraceStep::Kind::said, "hi"), test::noteStep(1, TurnTraceStep::Kind::update, "n")},
            {}, true, "You stopped this, before Ada took any steps."},
        {"no steps, part of the run", {test::noteStep(0, TurnTraceStep::Kind::said, "hi")}, {}, false,
            "You stopped this."},
        {"only failed tools", {toolStep(0, "a", 1, 2, Outcome::failed)}, {}, true, "You stopped this."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No elapsed time is passed, so each line shows just the ending that the steps produce.
        EXPECT_EQ(stopLine(std::nullopt, c.steps, c.toolsInProgress, c.sawWholeRun, stoppingAgent), u8(c.line));
    }
}

// Where there are facts and a last snapshot, the terminal fact decides: the first three rows have
// a cancelled last snapshot and still give nothing, since no fact says cancelled. Without facts
// the snapshot's status decides, and a message at hand does not make up for a status of "running".
TEST(StoppedTurn, RebuildGivesNoneUnlessCancelled)
{
    const TurnStateSnapshot running = snapshot("t1", "running");
    const TurnStateSnapshot cancelled = snapshot("t1", "cancelled");
    const ChatMessage answer{.id = u8("m1"), .content = u8("partial")};
    struct Case
    {
        const char *name;
        FinishedTurn turn;
        std::optional<ChatMessage> existing;
    };
    const Case cases[] = {
        {"facts without a terminal fact", {running, cancelled, {fact("t1", 1, 1, "text", {.delta = u8("x")})}}, {}},
        {"completed", {running, cancelled, {fact("t1", 1, 1, "terminal", {.outcome = u8("completed")})}}, {}},
        {"terminal without an outcome", {running, cancelled, {fact("t1", 1, 1, "terminal")}}, {}},
        {"last snapshot not cancelled", {running, running, {}}, {}},
        {"nothing at all", {}, {}},
        {"facts, no last snapshot, no message", {running, std::nullopt, {fact("t1", 1, 1, "text")}}, {}},
        {"last snapshot with a message", {running, running, {}}, answer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(StoppedTurn::rebuild(u8("th"), u8("t1"), c.existing, c.turn, stoppingAgent, at(100)));
    }
}

TEST(StoppedTurn, RebuildPlainRecords)
{
    // Only a message is left of the turn.
    const ChatMessage answer{.id = u8("m1"), .content = u8("partial"), .createdAt = at(50), .authorId = u8("agent-1")};
    // There is no snapshot and the one fact is not terminal, so the existing message supplies
    // text, date and author. No start or stop time is known, so the line gives no duration, and
    // there is no trace to return.
    const auto fromMessage = StoppedTurn::rebuild(u8("th"), u8("t1"), answer,
        FinishedTurn{.facts = {fact("t1", 1, 1, "text")}}, stoppingAgent, at(100));
    ASSERT_TRUE(fromMessage);
    EXPECT_EQ(fromMessage->first.text, u8("partial"));
    EXPECT_EQ(fromMessage->first.line, u8("You stopped this."));
    EXPECT_EQ(fromMessage->first.createdAt, at(50));
    EXPECT_EQ(fromMessage->first.authorId, u8("agent-1"));
    EXPECT_FALSE(fromMessage->second);

    // A cancelled turn whose facts are gone shows only once it is a week old.
    TurnStateSnapshot last = snapshot("t1", "cancelled");
    // From the start at 0 to the stop request at 95 is 1.58 minutes, which the line rounds to 2.
    last.runStartedAt = isoAt(0);
    last.cancelRequestedAt = isoAt(95);
    last.finishedAt = isoAt(100);
    // One week in seconds, counted from the finish at 100. Exactly a week later the turn is still
    // held back; one second more and it is rebuilt. The date it then carries is the finish, not
    // the current time.
    const double week = 7 * 24 * 3600;
    EXPECT_FALSE(StoppedTurn::rebuild(u8("th"), u8("t1"), std::nullopt, {std::nullopt, last, {}}, stoppingAgent,
        at(100 + week)));
    const auto old =
        StoppedTurn::rebuild(u8("th"), u8("t1"), std::nullopt, {std::nullopt, last, {}}, stoppingAgent, at(101 + week));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->first.line, u8("You stopped this after 2 minutes."));
    EXPECT_EQ(old->first.text, QString());
    EXPECT_EQ(old->first.createdAt, at(100));
    EXPECT_EQ(old->first.turnIds, QSet<QString>({u8("t1")}));
}

// Goes from facts to both results: the stopped turn with its line, and the work trace. The two use
// different cut-offs, the line stopping at the stop request and the trace going on to the end.
TEST(StoppedTurn, FullRebuildReplaysTheFacts)
{
    TurnStateSnapshot first = snapshot("t1", "running");
    first.runStartedAt = isoAt(0);
    TurnStateSnapshot last = snapshot("t1", "cancelled");
    // The request at 20 and the finish at 25 are kept apart on purpose: the line counts to the
    // request, while createdAt and the trace's finishedAt take the finish.
    last.cancelRequestedAt = isoAt(20);
    last.finishedAt = isoAt(25);
    const FinishedTurn turn{first, last,
        {
            fact("t1", 1, 1, "text", {.delta = u8("Looking at the repo. ")}),
            fact("t1", 2, 2, "activity", {.tool = u8("read_file")}),
            fact("t1", 3, 3, "activity", {.tool = u8("read_file"), .status = u8("done")}),
            fact("t1", 4, 5, "activity", {.tool = u8("run_tests")}),
            // After the stop request: the line still shows the tests running.
            fact("t1", 5, 21, "activity", {.tool = u8("run_tests"), .status = u8("done")}),
            cancelledAt("t1", 6, 25),
        }};
    const auto rebuilt = StoppedTurn::rebuild(u8("th"), u8("t1"), std::nullopt, turn, stoppingAgent, at(1000));
    ASSERT_TRUE(rebuilt);
    const StoppedTurn &stopped = rebuilt->first;
    EXPECT_EQ(stopped.line,
        u8("You stopped this after 20 seconds while Ada was on \u201Crun tests\u201D. It may have finished."));
    // Text that is followed by tool activity becomes a step of the trace, so no partial answer is
    // left over.
    EXPECT_EQ(stopped.text, QString());
    EXPECT_EQ(stopped.createdAt, at(25));
    EXPECT_EQ(stopped.threadId, u8("th"));

    ASSERT_TRUE(rebuilt->second);
    const WorkTrace &trace = *rebuilt->second;
    EXPECT_EQ(trace.startedAt, at(0));
    EXPECT_EQ(trace.finishedAt, at(25));
    // Four activity facts make two steps, because the "done" fact closes the step its tool opened.
    EXPECT_EQ(trace.toolCount, 2);
    QStringList texts;
    for (const WorkTrace::Step &step : trace.steps)
        texts.append(step.text);
    // Step texts are tidied for display: the trailing blank of the streamed text is gone and
    // underscores have become blanks.
    EXPECT_EQ(texts, QStringList({u8("Looking at the repo."), u8("read file"), u8("run tests")}));
    // The fact at 21 does reach the trace, although the line, fixed at 20, says that the tests may
    // have finished.
    EXPECT_EQ(trace.steps.last().outcome, Outcome::succeeded);
    // A tool that ends after the stop request does not count as the turn finishing, since the turn
    // itself ended cancelled.
    EXPECT_FALSE(trace.finishedDespiteStop);
    EXPECT_EQ(trace.answerMessageId, std::nullopt);
}

// The first snapshot and the facts belong to t1, the last snapshot to t2, and t1 itself continues
// t0. The result has to join what is known without claiming to have seen t0.
TEST(StoppedTurn, FullRebuildOfAContinuation)
{
    TurnStateSnapshot first = snapshot("t1", "running");
    // The earliest time known is this start at 2, before the fact at 3. Up to the request at 62
    // that makes 60 seconds, the "1 minute" of the line.
    first.startedAt = isoAt(2);
    first.continuesFromTurnId = u8("t0");
    first.rootTurnId = u8("t0");
    TurnStateSnapshot last = snapshot("t2", "cancelled");
    last.cancelRequestedAt = isoAt(62);
    last.state.answer = QString(170, u'w');
    const FinishedTurn turn{first, last,
        {
            fact("t1", 1, 3, "text", {.delta = u8("draft from the facts")}),
            cancelledAt("t1", 2, 4),
        }};
    const auto rebuilt = StoppedTurn::rebuild(u8("th"), u8("t1"), std::nullopt, turn, stoppingAgent, at(1000));
    ASSERT_TRUE(rebuilt);
    // The facts belong to another slice than the last snapshot: its answer stands.
    EXPECT_EQ(rebuilt->first.text, QString(170, u'w'));
    // Run start is the earliest fact or start time; the run was not seen whole.
    EXPECT_EQ(rebuilt->first.line, u8("You stopped this after 1 minute."));
    // The ids of both slices are collected, so either one leads to this record. The root t0 is not
    // among them.
    EXPECT_EQ(rebuilt->first.turnIds, QSet<QString>({u8("t1"), u8("t2")}));
    // The last snapshot has no finish time, so the current time passed in is used, not the date of
    // the terminal fact of t1.
    EXPECT_EQ(rebuilt->first.createdAt, at(1000));
    ASSERT_TRUE(rebuilt->second);
    EXPECT_EQ(rebuilt->second->turnIds, QSet<QString>({u8("t1"), u8("t2")}));

    // A fact of the root turn shows the whole run was seen.
    FinishedTurn withRoot = turn;
    // The new fact is dated 2.5, later than the start at 2, so the duration stays the same. An
    // update is not a tool step, which is why the line can now say that no steps were taken.
    withRoot.facts.prepend(fact("t0", 1, 2.5, "update", {.delta = u8("started")}));
    EXPECT_EQ(StoppedTurn::rebuild(u8("th"), u8("t1"), std::nullopt, withRoot, stoppingAgent, at(1000))->first.line,
        u8("You stopped this after 1 minute, before Ada took any steps."));
}

// Covers three forms: a new message for a partial answer, an existing message rewritten with that
// answer, and a notice when there is no text.
TEST(StoppedTurn, MessageForms)
{
    const StoppedTurn withText{.turnId = u8("t1"),
        .turnIds = {u8("t1")},
        .threadId = u8("th"),
        .text = u8("Half an answer"),
        .line = u8("You stopped this."),
        .createdAt = at(10),
        .authorId = u8("agent-1")};
    const ChatMessage fresh = withText.stopLineMessage(std::nullopt);
    // The id is derived from the turn id, so the same turn gives the same id each time.
    EXPECT_EQ(fresh.id, u8("cancelled-t1"));
    EXPECT_EQ(fresh.content, u8("Half an answer"));
    EXPECT_EQ(fresh.role, u8("assistant"));
    EXPECT_EQ(fresh.authorType, u8("agent"));
    EXPECT_EQ(fresh.authorId, u8("agent-1"));
    EXPECT_EQ(fresh.createdAt, at(10));
    EXPECT_EQ(fresh.isEncrypted, false);
    // When there is an answer, it is the content and the stop line travels in the metadata.
    EXPECT_EQ(fresh.metadata,
        (QMap<QString, AnyCodable>{{u8("turn_id"), AnyCodable{u8("t1")}},
            {u8("stop_line"), AnyCodable{u8("You stopped this.")}}}));

    // Nearly every field is filled, with values unlike those of the stopped turn, so each check
    // below can tell which side a field came from.
    const ChatMessage existing{
        .id = u8("m1"),
        .threadId = u8("other"),
        .role = u8("assistant"),
        .content = u8("old"),
        .metadata = QMap<QString, AnyCodable>{{u8("x"), AnyCodable{qint64(1)}}},
        .tokenUsage = TokenUsage{.totalTokens = 5},
        .createdAt = at(3),
        .isEncrypted = true,
        .keyFingerprint = u8("fp"),
        .authorId = u8("agent-2"),
        .parentMessageId = u8("p1"),
    };
    // The existing message keeps its id, date, author, parent and token usage. Thread and content
    // come from the stopped turn, and the stop line joins the metadata already there, without a
    // turn_id.
    const ChatMessage kept = withText.stopLineMessage(existing);
    EXPECT_EQ(kept.id, u8("m1"));
    EXPECT_EQ(kept.threadId, u8("th"));
    EXPECT_EQ(kept.content, u8("Half an answer"));
    EXPECT_EQ(kept.metadata,
        (QMap<QString, AnyCodable>{{u8("x"), AnyCodable{qint64(1)}},
            {u8("stop_line"), AnyCodable{u8("You stopped this.")}}}));
    EXPECT_EQ(kept.tokenUsage, existing.tokenUsage);
    EXPECT_EQ(kept.createdAt, at(3));
    EXPECT_EQ(kept.authorId, u8("agent-2"));
    EXPECT_EQ(kept.parentMessageId, u8("p1"));
    // The new content is plain text, so the encryption flag and the key fingerprint of the old
    // content must not stay with it.
    EXPECT_EQ(kept.isEncrypted, false);
    EXPECT_EQ(kept.keyFingerprint, std::nullopt);

    StoppedTurn empty = withText;
    empty.text.clear();
    // Without text the stop line itself is the content, and the result is a separate message with
    // its own id even though a stored one was passed. It takes that message's date, 3 instead of
    // 10, but none of its author, parent or token usage.
    const ChatMessage notice = empty.stopLineMessage(existing);
    EXPECT_EQ(notice.id, u8("cancelled-t1"));
    EXPECT_EQ(notice.content, u8("You stopped this."));
    EXPECT_EQ(notice.metadata,
        (QMap<QString, AnyCodable>{{u8("turn_id"), AnyCodable{u8("t1")}},
            {u8("is_local_cancelled"), AnyCodable{true}}}));
    EXPECT_EQ(notice.createdAt, at(3));
    EXPECT_EQ(notice.authorId, u8("agent-1"));
    EXPECT_EQ(notice.tokenUsage, std::nullopt);
    EXPECT_EQ(notice.parentMessageId, std::nullopt);
}

TEST(StoppedTurn, APartialAnswerKeepsItsWritersName)
{
    const StoppedTurn named{.turnId = u8("t1"),
        .threadId = u8("th"),
        .text = u8("Half an answer"),
        .line = u8("You stopped this."),
        .agentName = u8("Ombry")};
    // Gives no value when the name is absent, which the last two checks rely on.
    const auto roleNameOf = [](const ChatMessage &message) { return message.metadataText(u8("role_name")); };
    EXPECT_EQ(roleNameOf(named.stopLineMessage(std::nullopt)), u8("Ombry"));

    // A stored reply names its writer itself.
    for (const char *key : {"role_id", "role_name"}) {
        // With role_id alone stored, the agent's name must not be added; with role_name stored, it
        // must not be overwritten.
        SCOPED_TRACE(key);
        const ChatMessage stored{.id = u8("m1"),
            .role = u8("assistant"),
            .metadata = QMap<QString, AnyCodable>{{QString::fromLatin1(key), AnyCodable{u8("stored")}}}};
        EXPECT_EQ(named.stopLineMessage(stored).metadata->value(QString::fromLatin1(key)), AnyCodable{u8("stored")});
        // The key is wrapped in QByteArray because comparing two C strings with == would compare
        // their addresses. The expected value is true for the role_name round and false for
        // role_id.
        EXPECT_EQ(named.stopLineMessage(stored).metadata->contains(u8("role_name")), QByteArray(key) == "role_name");
    }

    // Without an agent name the key is left out altogether, not stored empty.
    StoppedTurn unnamed = named;
    unnamed.agentName.reset();
    EXPECT_EQ(roleNameOf(unnamed.stopLineMessage(std::nullopt)), std::nullopt);
    StoppedTurn notice = named;
    notice.text.clear();
    EXPECT_EQ(roleNameOf(notice.stopLineMessage(std::nullopt)), std::nullopt) << "a notice is no reply";
}

TEST(StoppedTurn, EarliestDate)
{
    EXPECT_EQ(earliestDate({}), std::nullopt);
    // The earliest value sits in the middle and is negative, so neither taking the first or last
    // entry nor starting the search from zero would do.
    EXPECT_EQ(earliestDate({at(5), at(-2), at(3)}), at(-2));
}
