// The incremental builder against the full one: after any edit it gives what
// a build from nothing gives.

#include "models/timeline/IncrementalChatTimelineBuilder.h"

#include "models/timeline/ChatTimelineBuilderInput.h"
#include "models/timeline/DefaultChatTimelineBuilder.h"
#include "tests/models/TimelineTestSupport.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

using namespace quorell;

namespace {

// An empty id stands for a message the server has not named yet, and a missing turnId for one
// outside any turn. The thread id is fixed to "th", so an edit that changes the input's thread
// leaves the messages as they were.
EnhancedChatMessage incrementalMessage(const QString &id, const char *role, std::optional<QString> turnId,
    double createdAt)
{
    EnhancedChatMessage message;
    message.id = id;
    message.threadId = QStringLiteral("th");
    message.role = QString::fromUtf8(role);
    // The text is derived from the id, so messages with different ids also differ in content, and
    // a mix-up of two of them shows in the comparison.
    message.content = QStringLiteral("text of ") + (id.isEmpty() ? QStringLiteral("local") : id);
    message.turnId = std::move(turnId);
    message.createdAt = test::at(createdAt);
    return message;
}

// The receipt covers a single turn, named both in turnId and as the sole member of turnIds, and it
// starts one step of time before it finishes.
WorkTrace incrementalTrace(const QString &turnId, double finishedAt)
{
    WorkTrace trace;
    trace.turnId = turnId;
    trace.turnIds = {turnId};
    trace.startedAt = test::at(finishedAt - 1);
    trace.finishedAt = test::at(finishedAt);
    trace.toolCount = 1;
    return trace;
}

// A thread with every kind of group: a question, a tool step with a file, an
// answer with an image and a receipt, a message without a server id, an
// answer of the live turn "t1" in the middle, approvals taken by turn and by
// time, a hand-off named in the content order, and the live turn writing; the
// answer "m3" of the old turn came from the run "r0".
ChatTimelineBuilderInput incrementalThread()
{
    // Several edits address messages, approvals and order keys by index, so a change to the lists
    // built here must be checked against those positions.
    ChatTimelineBuilderInput input;
    input.threadId = QStringLiteral("th");
    auto step = incrementalMessage(QStringLiteral("m2"), "assistant", QStringLiteral("t0"), 2);
    // The step "m2" and the answer "m3" share turn "t0", so one finished turn has both an
    // intermediate message and a final one. The file "f1" is used again by edits that add a thread
    // file with the same id.
    step.isIntermediate = true;
    step.generatedFiles = QList<GeneratedFile>{GeneratedFile{.id = QStringLiteral("f1"), .name = QStringLiteral("a")}};
    auto answer = incrementalMessage(QStringLiteral("m3"), "assistant", QStringLiteral("t0"), 3);
    answer.generatedFiles = QList<GeneratedFile>{
        GeneratedFile{.id = QStringLiteral("f2"), .name = QStringLiteral("b.png"), .kind = GeneratedFile::Kind::image}};
    // This run id is the second way to tie "m3" to a live turn: edits set the turn's agentRunId to
    // "r0" while its turn id stays different.
    answer.agentRunId = QStringLiteral("r0");
    // Times rise with the position: "m1" at index 0 has time 1, the message without an id is at
    // index 3 with time 4, and "m6" is at index 5 with time 6. Edits use fractions such as 2.5 to
    // land between two of them.
    input.messages = {incrementalMessage(QStringLiteral("m1"), "user", std::nullopt, 1), step, answer,
        incrementalMessage(QString(), "user", std::nullopt, 4),
        incrementalMessage(QStringLiteral("m5"), "assistant", QStringLiteral("t1"), 5),
        incrementalMessage(QStringLiteral("m6"), "user", std::nullopt, 6)};
    input.traces = {incrementalTrace(QStringLiteral("t0"), 3)};
    // The record at index 1 has no turn, so just its time 3.5 can place it, between "m3" and the
    // message after it. Tests that want no approval placed by time remove that index, so its
    // position matters.
    input.approvalRecords = {test::approvalRecord(1, QStringLiteral("t0"), 2.5),
        test::approvalRecord(2, std::nullopt, 3.5), test::approvalRecord(3, QStringLiteral("t1"), 4.5)};
    input.handoffs = {HandoffDispatchTimelineViewModel{.id = QStringLiteral("handoff:h1")}};
    // The order names two messages and the hand-off between them. The other four messages are left
    // out on purpose, so that named and unnamed groups meet in one list.
    input.canonicalContentOrder = {QStringLiteral("message:m1"), QStringLiteral("handoff:h1"),
        QStringLiteral("message:m3")};
    ChatTimelineTurnInput turn;
    turn.turnId = QStringLiteral("t1");
    turn.agentDisplayName = QStringLiteral("Scout");
    turn.rendererState = TurnRendererState::initialRunning();
    turn.rendererState.threadStateUpdateStarted = true;
    // A non-empty answer is the live text. Clearing it is an edit of its own, since the text also
    // decides whether an old answer of the same run joins the live turn.
    turn.rendererState.answer = QStringLiteral("Working on");
    input.turn = turn;
    return input;
}

// Id and time both come from the count: with six messages the new one is "m7" at time 7. After a
// removal the count is lower, so the id can repeat one still in the list: from "m1" to "m6"
// without "m1", the next is "m6" again.
EnhancedChatMessage appendedMessage(const ChatTimelineBuilderInput &input, const char *role,
    std::optional<QString> turnId)
{
    const qsizetype n = input.messages.size() + 1;
    return incrementalMessage(QStringLiteral("m%1").arg(n), role, std::move(turnId), double(n));
}

// One named change to a builder input, made in place. The name goes into the test trace, so a
// failure tells which edit caused it.
struct IncrementalEdit
{
    const char *name;
    std::function<void(ChatTimelineBuilderInput &)> apply;
};

// The edits serve two tests: one applies each to a fresh copy of the thread, the other applies
// them in sequence to the same input. Each edit must therefore also work on what the earlier ones
// left, and a new entry changes the state that later entries see. Those that touch the live turn
// need one to be present.
const std::vector<IncrementalEdit> &incrementalEdits()
{
    static const std::vector<IncrementalEdit> edits{
        {"nothing", [](ChatTimelineBuilderInput &) {}},
        {"append a question",
            [](ChatTimelineBuilderInput &in) { in.messages.append(appendedMessage(in, "user", std::nullopt)); }},
        {"append a streamed answer of the live turn",
            [](ChatTimelineBuilderInput &in) {
                // Turn "t1" already owns "m5", so in the base thread this gives the live turn a
                // second message, with "m6", which has no turn, between the two.
                in.messages.append(appendedMessage(in, "assistant", QStringLiteral("t1")));
            }},
        {"append a message named in the content order",
            [](ChatTimelineBuilderInput &in) {
                in.messages.append(appendedMessage(in, "user", std::nullopt));
                // The key goes to the front of the order while the message stands at the end of
                // the list, so the newest message is placed by its key and not by its position.
                in.canonicalContentOrder.edit(
                    [&](QStringList &o) { o.prepend(QStringLiteral("message:") + in.messages.last().id); });
            }},
        {"grow the streaming text",
            [](ChatTimelineBuilderInput &in) { in.turn->rendererState.answer += QStringLiteral(" on it"); }},
        {"grow the last message",
            [](ChatTimelineBuilderInput &in) {
                // Id, time and count stay the same and just the text grows, so a memo that
                // compared those alone would serve the old group.
                in.messages.edit(
                    [](QList<EnhancedChatMessage> &m) { m.last().content += QStringLiteral(" and more"); });
            }},
        {"change the live status",
            [](ChatTimelineBuilderInput &in) { in.turn->turnStatus = QStringLiteral("queued"); }},
        {"finish the live turn", [](ChatTimelineBuilderInput &in) { in.turn->rendererState.isTerminal = true; }},
        {"settle the turn", [](ChatTimelineBuilderInput &in) { in.turn->isSettled = true; }},
        {"no turn", [](ChatTimelineBuilderInput &in) { in.turn.reset(); }},
        {"the live turn is an older one", [](ChatTimelineBuilderInput &in) { in.turn->turnId = QStringLiteral("t0"); }},
        // An old answer joins the live turn through its run while there is live text.
        {"the live turn runs as an old answer's run",
            [](ChatTimelineBuilderInput &in) { in.turn->agentRunId = QStringLiteral("r0"); }},
        {"the live turn of an old answer's run has no text yet",
            [](ChatTimelineBuilderInput &in) {
                // This pairs with the edit before it: the run matches the old answer again, but
                // there is no live text, which is the other half of the condition.
                in.turn->agentRunId = QStringLiteral("r0");
                in.turn->rendererState.answer.clear();
            }},
        {"grow the streaming text again",
            [](ChatTimelineBuilderInput &in) { in.turn->rendererState.answer += QStringLiteral("Still"); }},
        {"edit an old message",
            [](ChatTimelineBuilderInput &in) {
                // The changed message is the first one, so no group in front of it can be kept,
                // although all the later messages are equal to those of the last build.
                in.messages.edit([](QList<EnhancedChatMessage> &m) { m.first().content = QStringLiteral("x"); });
            }},
        {"remove the last message",
            [](ChatTimelineBuilderInput &in) {
                // The list becomes a shorter prefix of itself: groups before the end may stay, but
                // the one of the removed message must go.
                in.messages.edit([](QList<EnhancedChatMessage> &m) { m.removeLast(); });
            }},
        {"remove the first message",
            [](ChatTimelineBuilderInput &in) {
                // Each remaining message moves down by one index, so a group remembered by
                // position would belong to the wrong message.
                in.messages.edit([](QList<EnhancedChatMessage> &m) { m.removeFirst(); });
            }},
        {"a new receipt",
            [](ChatTimelineBuilderInput &in) { in.traces.append(incrementalTrace(QStringLiteral("t1"), 5)); }},
        {"a new approval before the tail",
            [](ChatTimelineBuilderInput &in) {
                // In the base thread, time 1.5 lies between "m1" and "m2", so the approval has to
                // appear among groups that were already built.
                in.approvalRecords.append(test::approvalRecord(4, std::nullopt, 1.5));
            }},
        {"an approval of an old turn",
            [](ChatTimelineBuilderInput &in) {
                // Turn and time point to different places: "t0" ended with "m3", while 6.5 is
                // later than "m6".
                in.approvalRecords.append(test::approvalRecord(5, QStringLiteral("t0"), 6.5));
            }},
        {"the content order changes",
            [](ChatTimelineBuilderInput &in) {
                // In the base thread the keys become "m3", the hand-off, "m1". The set of keys is
                // the same, so just their sequence tells that the groups have moved.
                in.canonicalContentOrder.edit([](QStringList &o) { std::reverse(o.begin(), o.end()); });
            }},
        {"no content order", [](ChatTimelineBuilderInput &in) { in.canonicalContentOrder = {}; }},
        {"a duplicate of an old message",
            [](ChatTimelineBuilderInput &in) { in.messages.append(in.messages.first()); }},
        {"older messages put in front",
            [](ChatTimelineBuilderInput &in) {
                // Prepending runs backwards: "m0b" goes in first and "m0a" then lands before it,
                // which leaves the times 0.2 and 0.4 in rising order.
                in.messages.edit([](QList<EnhancedChatMessage> &m) {
                    m.prepend(incrementalMessage(QStringLiteral("m0b"), "assistant", std::nullopt, 0.4));
                    m.prepend(incrementalMessage(QStringLiteral("m0a"), "user", std::nullopt, 0.2));
                });
            }},
        // It takes the old turn's approvals, which the answer after it took.
        {"an older answer of an old turn put in front",
            [](ChatTimelineBuilderInput &in) {
                in.messages.edit([](QList<EnhancedChatMessage> &m) {
                    m.prepend(incrementalMessage(QStringLiteral("m0"), "assistant", QStringLiteral("t0"), 0.5));
                });
            }},
        {"an older answer of the live turn put in front",
            [](ChatTimelineBuilderInput &in) {
                // In the base thread, live turn "t1" has its first message at "m5". The new one
                // moves the start of that turn to the very front, ahead of groups that belong to
                // no live turn.
                in.messages.edit([](QList<EnhancedChatMessage> &m) {
                    m.prepend(incrementalMessage(QStringLiteral("m0"), "assistant", QStringLiteral("t1"), 0.5));
                });
            }},
        {"an older message named in the content order put in front",
            [](ChatTimelineBuilderInput &in) {
                in.messages.edit([](QList<EnhancedChatMessage> &m) {
                    m.prepend(incrementalMessage(QStringLiteral("m0"), "user", std::nullopt, 0.5));
                });
                // The key is put in front together with the message, so list and order both change
                // at their start in one build.
                in.canonicalContentOrder.edit([](QStringList &o) { o.prepend(QStringLiteral("message:m0")); });
            }},
        {"insert a message in the middle",
            [](ChatTimelineBuilderInput &in) {
                // In the base thread, index 2 is between "m2" and "m3", and the time 2.5 and turn
                // "t0" agree with both neighbours: the new message splits a turn that was already
                // grouped.
                in.messages.edit([](QList<EnhancedChatMessage> &m) {
                    m.insert(2, incrementalMessage(QStringLiteral("m2b"), "assistant", QStringLiteral("t0"), 2.5));
                });
            }},
        {"a late message of an old turn in the middle",
            [](ChatTimelineBuilderInput &in) {
                in.messages.edit([](QList<EnhancedChatMessage> &m) {
                    m.insert(1, incrementalMessage(QStringLiteral("m1b"), "user", std::nullopt, 1.5));
                });
                // An insert index may not exceed the list's size. When the edits run in sequence,
                // an earlier one empties the order, so the index is capped by the size; in the
                // base thread the key lands right after "message:m1".
                in.canonicalContentOrder.edit(
                    [](QStringList &o) { o.insert(std::min<qsizetype>(1, o.size()), QStringLiteral("message:m1b")); });
            }},
        {"an approval answered again",
            [](ChatTimelineBuilderInput &in) {
                // The record is changed where it stands: the number of records is the same, so the
                // builder has to notice the flipped answer and the new time in the record itself.
                in.approvalRecords.first().approved = !in.approvalRecords.first().approved;
                in.approvalRecords.first().answeredAt = test::at(5.5);
            }},
        {"an approval of the live turn answered",
            [](ChatTimelineBuilderInput &in) {
                // The time 5.2 lies between "m5" and "m6" of the base thread, but the record also
                // names the live turn, which can claim it.
                in.approvalRecords.append(test::approvalRecord(6, QStringLiteral("t1"), 5.2));
            }},
        {"a hand-off of the old turn",
            [](ChatTimelineBuilderInput &in) {
                // The hand-off names a finished turn and also gets a key in the order. In the base
                // thread the key goes to index 2, between the first hand-off and "message:m3".
                in.handoffs.append(HandoffDispatchTimelineViewModel{.id = QStringLiteral("handoff:h2"),
                    .turnId = QStringLiteral("t0")});
                in.canonicalContentOrder.edit(
                    [](QStringList &o) { o.insert(std::min<qsizetype>(2, o.size()), QStringLiteral("handoff:h2")); });
            }},
        {"a finished turn's run artifacts",
            [](ChatTimelineBuilderInput &in) {
                // No message changes here: the artifacts reach the old turn "t0" through its turn
                // id alone, so groups built from equal messages can still be out of date.
                in.finishedArtifacts.append(TurnArtifacts{.turnId = QStringLiteral("t0"),
                    .artifacts = {
                        RunArtifact{.artifactId = QStringLiteral("pr-1"), .kind = QStringLiteral("pull_request")}}});
            }},
        {"the live answer lands as a message",
            [](ChatTimelineBuilderInput &in) {
                // Both changes come in one build, and the live text is not cleared, so the builder
                // sees the landed message and the finished turn's text side by side.
                in.messages.append(appendedMessage(in, "assistant", QStringLiteral("t1")));
                in.turn->rendererState.isTerminal = true;
            }},
        {"another thread with the same messages",
            [](ChatTimelineBuilderInput &in) { in.threadId = QStringLiteral("th-2"); }},
        {"a thread file that a message shows too",
            [](ChatTimelineBuilderInput &in) {
                // "f1" is also the file of "m2", so the same file id now reaches the builder from
                // two sources.
                in.generatedFiles.append(GeneratedFile{.id = QStringLiteral("f1"), .name = QStringLiteral("a")});
            }},
        {"a hand-off named like a message",
            [](ChatTimelineBuilderInput &in) {
                // The id equals the key of the message "m3", so two different kinds of entry claim
                // one key. Both builders must settle this the same way.
                in.handoffs.append(HandoffDispatchTimelineViewModel{.id = QStringLiteral("message:m3")});
            }},
        {"a blocking status card",
            [](ChatTimelineBuilderInput &in) {
                in.systemStatuses.append(SystemStatusCardViewModel::make(QStringLiteral("s"),
                    SystemStatusDisplayState::localConnectionError, std::nullopt, QString(), false));
            }},
    };
    return edits;
}

} // namespace

// Each edit gets a new builder, so its memo holds nothing but the base build and a failure can't
// come from an earlier edit.
TEST(IncrementalChatTimelineBuilder, EachEditGivesTheFullBuild)
{
    const DefaultChatTimelineBuilder full;
    const ChatTimelineBuilderInput base = incrementalThread();
    for (const IncrementalEdit &edit : incrementalEdits()) {
        SCOPED_TRACE(edit.name);
        IncrementalChatTimelineBuilder builder;
        // This build fills the memo. It is an ASSERT because the comparisons after it tell nothing
        // about the edit if the starting point already differs.
        ASSERT_EQ(builder.build(base), full.build(base));
        // The edit works on a copy, so the base stays as it was for the way back and for the next
        // edit.
        ChatTimelineBuilderInput edited = base;
        edit.apply(edited);
        EXPECT_EQ(builder.build(edited), full.build(edited));
        // And back: the memo of the edited build serves the original.
        EXPECT_EQ(builder.build(base), full.build(base));
    }
}

// Here one builder and one input live through the whole list, so each build starts from the memo
// of the step before. This covers combinations that single edits on the base thread do not reach.
TEST(IncrementalChatTimelineBuilder, EditsOneAfterAnotherGiveTheFullBuild)
{
    const DefaultChatTimelineBuilder full;
    IncrementalChatTimelineBuilder builder;
    ChatTimelineBuilderInput input = incrementalThread();
    // The second round applies the edits to an input the first has already changed, so messages,
    // records and hand-offs that were added once are now added again beside their earlier copies.
    for (int round = 0; round < 2; ++round) {
        for (const IncrementalEdit &edit : incrementalEdits()) {
            SCOPED_TRACE(edit.name);
            edit.apply(input);
            // One edit removes the live turn, and later ones dereference it. A new one is put back
            // before the build, so this test doesn't build without a turn at that step; the test
            // of single edits does.
            if (!input.turn)
                input.turn = incrementalThread().turn;
            EXPECT_EQ(builder.build(input), full.build(input));
        }
    }
}

TEST(IncrementalChatTimelineBuilder, UnchangedMessagesFollowTheLiveTurnTheyBelongTo)
{
    // The messages stay the same list; only what makes a member changes.
    const std::vector<std::pair<const char *, std::function<void(ChatTimelineTurnInput &)>>> steps{
        {"the live turn", [](ChatTimelineTurnInput &) {}},
        {"runs as the old answer's run", [](ChatTimelineTurnInput &t) { t.agentRunId = QStringLiteral("r0"); }},
        {"has no text yet", [](ChatTimelineTurnInput &t) { t.rendererState.answer.clear(); }},
        {"writes again", [](ChatTimelineTurnInput &t) { t.rendererState.answer = QStringLiteral("Back"); }},
        {"another run", [](ChatTimelineTurnInput &t) { t.agentRunId = QStringLiteral("r9"); }},
        {"the old turn", [](ChatTimelineTurnInput &t) { t.turnId = QStringLiteral("t0"); }},
        {"finished", [](ChatTimelineTurnInput &t) { t.rendererState.isTerminal = true; }},
        {"running again", [](ChatTimelineTurnInput &t) { t.rendererState.isTerminal = false; }},
    };
    const DefaultChatTimelineBuilder full;
    IncrementalChatTimelineBuilder builder;
    ChatTimelineBuilderInput input = incrementalThread();
    for (const auto &[name, change] : steps) {
        SCOPED_TRACE(name);
        // The changes add up. The run "r0" set in the second step still holds when the text is
        // cleared and written again, so "m3" can leave the live turn and rejoin it while the
        // message list is untouched.
        change(*input.turn);
        EXPECT_EQ(builder.build(input), full.build(input));
    }
}

// An empty input has to give an empty list even right after a full thread, so nothing of the memo
// may leak into it. The thread is then built again, to show that the empty build left a usable
// memo.
TEST(IncrementalChatTimelineBuilder, EmptyAndBackToAThread)
{
    const DefaultChatTimelineBuilder full;
    IncrementalChatTimelineBuilder builder;
    EXPECT_TRUE(builder.build(ChatTimelineBuilderInput{}).isEmpty());
    const ChatTimelineBuilderInput input = incrementalThread();
    EXPECT_EQ(builder.build(input), full.build(input));
    EXPECT_TRUE(builder.build(ChatTimelineBuilderInput{}).isEmpty());
    EXPECT_EQ(builder.build(input), full.build(input));
}

TEST(IncrementalChatTimelineBuilder, GroupsLeftInPlaceFollowEachEditAfterThem)
{
    // No message of the live turn in the middle: every build keeps the
    // leading groups where the memo holds them, up to the edit.
    const std::vector<std::pair<const char *, std::function<void(ChatTimelineBuilderInput &)>>> steps{
        {"the thread", [](ChatTimelineBuilderInput &) {}},
        {"remove the last message",
            [](ChatTimelineBuilderInput &in) {
                // This leaves five messages, "m1" to "m5" with the unnamed one at index 3. The
                // indexes and counts of the following steps start from there.
                in.messages.edit([](QList<EnhancedChatMessage> &m) { m.removeLast(); });
            }},
        {"a hand-off named like a kept message",
            [](ChatTimelineBuilderInput &in) {
                // "m3" was built and could be kept from the last step. The collision comes from
                // the hand-offs, while the messages themselves have not changed.
                in.handoffs.append(HandoffDispatchTimelineViewModel{.id = QStringLiteral("message:m3")});
            }},
        {"edit a message in the middle",
            [](ChatTimelineBuilderInput &in) {
                // Index 2 is "m3", whose key the hand-off of the step before also uses, so the
                // changed group is the one with the contested key.
                in.messages.edit([](QList<EnhancedChatMessage> &m) { m[2].content = QStringLiteral("edited"); });
            }},
        {"append a duplicate of the first message",
            [](ChatTimelineBuilderInput &in) { in.messages.append(in.messages.first()); }},
        {"remove the duplicate",
            [](ChatTimelineBuilderInput &in) {
                in.messages.edit([](QList<EnhancedChatMessage> &m) { m.removeLast(); });
            }},
        {"remove two messages at the end",
            [](ChatTimelineBuilderInput &in) {
                // Five messages become three, which leaves "m1", "m2" and "m3". More than one
                // group goes at once, so dropping just the last would not be enough.
                in.messages.edit([](QList<EnhancedChatMessage> &m) { m.resize(m.size() - 2); });
            }},
        {"append a question",
            [](ChatTimelineBuilderInput &in) { in.messages.append(appendedMessage(in, "user", std::nullopt)); }},
        {"remove the first message",
            [](ChatTimelineBuilderInput &in) {
                // The list is now "m2", "m3", "m4", the last one being the question appended from
                // a count of three.
                in.messages.edit([](QList<EnhancedChatMessage> &m) { m.removeFirst(); });
            }},
        {"swap two messages",
            [](ChatTimelineBuilderInput &in) {
                // The list turns into "m4", "m3", "m2", so the times fall from 4 to 2 and list
                // position and time no longer agree.
                in.messages.edit([](QList<EnhancedChatMessage> &m) { m.swapItemsAt(0, m.size() - 1); });
            }},
        {"a page of older messages put in front",
            [](ChatTimelineBuilderInput &in) {
                in.messages.edit([](QList<EnhancedChatMessage> &m) {
                    // "p1" ends up in front of "p2", and both are older than the messages they
                    // precede. The groups behind them are unchanged but move by two places.
                    m.prepend(incrementalMessage(QStringLiteral("p2"), "assistant", QStringLiteral("t0"), 0.4));
                    m.prepend(incrementalMessage(QStringLiteral("p1"), "user", std::nullopt, 0.2));
                });
            }},
        {"another page in front of it",
            [](ChatTimelineBuilderInput &in) {
                // A second page arrives on top of the first, so the groups that have just moved
                // must move once more.
                in.messages.edit([](QList<EnhancedChatMessage> &m) {
                    m.prepend(incrementalMessage(QStringLiteral("p0"), "user", std::nullopt, 0.1));
                });
            }},
        {"append a question after the pages",
            [](ChatTimelineBuilderInput &in) { in.messages.append(appendedMessage(in, "user", std::nullopt)); }},
    };
    const DefaultChatTimelineBuilder full;
    IncrementalChatTimelineBuilder builder;
    ChatTimelineBuilderInput input = incrementalThread();
    // No message has turn "t9", while "m5" keeps "t1". The live turn therefore has no message in
    // the list and its text stands on its own.
    input.turn->turnId = QStringLiteral("t9");
    for (const auto &[name, change] : steps) {
        SCOPED_TRACE(name);
        change(input);
        EXPECT_EQ(builder.build(input), full.build(input));
    }
}

// A streamed fact is a small growth of the live answer. Most other steps are followed by one, so a
// change that was missed when it came, or lost by the quick path afterwards, shows up in the
// comparison.
TEST(IncrementalChatTimelineBuilder, StreamedFactsKeepTheContentAndSeeEveryOtherEdit)
{
    // Every approval placed by its turn and the live turn in no message: a
    // streamed fact remakes only the list's end, and any other edit between
    // facts still shows.
    const auto grow = [](ChatTimelineBuilderInput &in) { in.turn->rendererState.answer += QStringLiteral(" more"); };
    const std::vector<std::pair<const char *, std::function<void(ChatTimelineBuilderInput &)>>> steps{
        {"a fact", grow},
        {"another fact", grow},
        {"edit the first message",
            [](ChatTimelineBuilderInput &in) {
                // The first message is as far from the list's end as possible, so remaking the end
                // alone would leave its old text standing.
                in.messages.edit([](QList<EnhancedChatMessage> &m) { m.first().content = QStringLiteral("x"); });
            }},
        {"a fact after the edit", grow},
        {"remove a message in the middle",
            [](ChatTimelineBuilderInput &in) {
                // Index 2 is "m3", which the content order names. Its key stays in the order
                // without a message, and the run "r0" is gone from the list.
                in.messages.edit([](QList<EnhancedChatMessage> &m) { m.removeAt(2); });
            }},
        {"a fact after the removal", grow},
        {"an approval answered outside any turn",
            [](ChatTimelineBuilderInput &in) {
                // This record has no turn, so it must be placed by its time 1.5, between "m1" and
                // "m2". It breaks the condition the test started with, until a later step takes it
                // away again.
                in.approvalRecords.append(test::approvalRecord(7, std::nullopt, 1.5));
            }},
        {"a fact beside that approval", grow},
        {"the approval goes", [](ChatTimelineBuilderInput &in) { in.approvalRecords.removeLast(); }},
        {"an approval of the live turn",
            [](ChatTimelineBuilderInput &in) {
                // The record names "t9", so it belongs to the live turn although no message of
                // that turn exists yet.
                in.approvalRecords.append(test::approvalRecord(8, QStringLiteral("t9"), 6.5));
            }},
        {"a fact beside the turn's approval", grow},
        {"a run artifact of the live turn",
            [](ChatTimelineBuilderInput &in) {
                // The artifact sits in the renderer state, next to the answer that the facts grow,
                // but it adds something other than text.
                in.turn->rendererState.artifacts.append(
                    RunArtifact{.artifactId = QStringLiteral("pr-9"), .kind = QStringLiteral("pull_request")});
            }},
        {"a status card",
            [](ChatTimelineBuilderInput &in) {
                in.systemStatuses.append(SystemStatusCardViewModel::make(QStringLiteral("s"),
                    SystemStatusDisplayState::localConnectionError, std::nullopt, QString(), false));
            }},
        {"a fact under the card", grow},
        {"a thread file named like a message's",
            [](ChatTimelineBuilderInput &in) {
                // "m2" is still in the list with its file "f1", so the thread file repeats the id
                // of a file that a kept group shows.
                in.generatedFiles.append(GeneratedFile{.id = QStringLiteral("f1"), .name = QStringLiteral("a")});
            }},
        {"a fact beside the file", grow},
        {"a hand-off named like the live answer",
            [](ChatTimelineBuilderInput &in) {
                // The id is read from the last entry of a full build of the same input, so the
                // test need not know how that key is formed. The collision is then at the end of
                // the list, the part a fact remakes.
                in.handoffs.append(HandoffDispatchTimelineViewModel{
                    .id = DefaultChatTimelineBuilder().build(in).last().id()});
            }},
        {"a fact beside the hand-off", grow},
        {"the live text clears", [](ChatTimelineBuilderInput &in) { in.turn->rendererState.answer.clear(); }},
        {"the live text is back", grow},
        {"the answer lands as a message of the live turn",
            [](ChatTimelineBuilderInput &in) {
                // From here the live turn has a message of its own, so the next fact has to reach
                // that message's group.
                in.messages.append(appendedMessage(in, "assistant", QStringLiteral("t9")));
            }},
        {"a fact into that message", grow},
        {"the turn finishes", [](ChatTimelineBuilderInput &in) { in.turn->rendererState.isTerminal = true; }},
    };
    const DefaultChatTimelineBuilder full;
    IncrementalChatTimelineBuilder builder;
    ChatTimelineBuilderInput input = incrementalThread();
    // Index 1 is the record without a turn. With it gone, the records left name "t0" and "t1",
    // which both have messages, so no approval depends on its time.
    input.approvalRecords.removeAt(1);
    input.turn->turnId = QStringLiteral("t9");
    // Every other step, the caller still holds the list of the step before.
    std::optional<std::pair<QList<ChatTimelineEntry>, ChatTimelineBuilderInput>> held;
    for (std::size_t step = 0; step < steps.size(); ++step) {
        SCOPED_TRACE(steps[step].first);
        steps[step].second(input);
        // The result is kept in a variable of its own because it may be moved into the held pair,
        // to be compared again after the next build.
        QList<ChatTimelineEntry> shown = builder.build(input);
        EXPECT_EQ(shown, full.build(input));
        // A list given before is the caller's own: later builds leave it be.
        if (held)
            EXPECT_EQ(held->first, full.build(held->second));
        // Letting go of the old list here means that builds alternate between one where the caller
        // still holds the last result and one where it does not. The input is stored with the
        // list, since the expected value is made from the input of that step.
        held.reset();
        if (step % 2 == 0)
            held.emplace(std::move(shown), input);
    }
}

TEST(IncrementalChatTimelineBuilder, MessagesKnownUnchangedOnlyWhereTheyAre)
{
    // No message of the live turn: each appended message is edited into the
    // list shown before, so a list that only looks grown from the last, or a
    // new message that sorts or places otherwise, must still show as a full
    // build shows it.
    using Step = std::function<void(ChatTimelineBuilderInput &)>;
    ChatTimelineBuilderInput base = incrementalThread();
    // The live turn must not match a message here, or an appended message would not be a plain
    // addition at the end. "t9" is a turn no message of the base has.
    base.turn->turnId = QStringLiteral("t9");
    // Taking out the record without a turn keeps time from placing approvals in the base. The
    // cases that need such an approval add their own.
    base.approvalRecords.removeAt(1);
    // Grown by append, as the screen's list is: the lineage the cases grow from.
    base.messages.append(appendedMessage(base, "user", std::nullopt));
    // The base has seven messages, so the first question appended to it is "m8" at time 8 and the
    // next is "m9". Several cases name these ids in advance.
    const auto appendQuestion = [](ChatTimelineBuilderInput &in) {
        in.messages.append(appendedMessage(in, "user", std::nullopt));
    };
    // It takes the base's own message list again and grows that, leaving the rest of the input
    // alone. The result shares its beginning with the list last shown but was not grown from it.
    // The base is captured by value, so the steps carry their own copy.
    const auto fromBase = [base](const std::function<void(MessageHistory &)> &grow) {
        return [base, grow](ChatTimelineBuilderInput &in) {
            in.messages = base.messages;
            grow(in.messages);
        };
    };
    const std::vector<std::pair<const char *, std::vector<Step>>> cases{
        {"messages appended one by one", {appendQuestion, appendQuestion}},
        // The same message id with another text: a list that kept the lineage
        // would take over the group of the message shown.
        {"a list grown apart from the one shown, to the same count",
            {appendQuestion, fromBase([](MessageHistory &m) {
                 // The id and the time are those of the question that the step before appended,
                 // and both lists hold eight messages. Just the text tells them apart.
                 EnhancedChatMessage other = incrementalMessage(QStringLiteral("m8"), "user", std::nullopt, 8);
                 other.content = QStringLiteral("other text");
                 m.append(other);
             })}},
        {"an early message edited, then one appended",
            {appendQuestion,
                [](ChatTimelineBuilderInput &in) {
                    // Eight messages become nine, as with a plain append, but the first one has
                    // changed too. A look at the count and the last message would miss it.
                    in.messages.edit(
                        [](QList<EnhancedChatMessage> &m) { m.first().content = QStringLiteral("edited"); });
                    in.messages.append(appendedMessage(in, "user", std::nullopt));
                }}},
        {"an early message removed, then one appended",
            {appendQuestion,
                [](ChatTimelineBuilderInput &in) {
                    // Removing "m2" takes the count from eight to seven and the append brings it
                    // back to eight, so the count is no sign that the list changed.
                    in.messages.edit([](QList<EnhancedChatMessage> &m) { m.removeAt(1); });
                    in.messages.append(appendedMessage(in, "user", std::nullopt));
                }}},
        {"two messages swapped, the count the same",
            {appendQuestion,
                [](ChatTimelineBuilderInput &in) {
                    // "m1" changes places with the message without an id. The last message is the
                    // same as before, so neither the count nor the end of the list gives the
                    // change away.
                    in.messages.edit([](QList<EnhancedChatMessage> &m) { m.swapItemsAt(0, 3); });
                }}},
        {"the same messages in a list made again, then one appended",
            {[](ChatTimelineBuilderInput &in) {
                 // The copy has equal messages but is a new history, built from a plain list. It
                 // checks that the result is right when the contents match and the origin does
                 // not.
                 in.messages = MessageHistory(QList<EnhancedChatMessage>(in.messages.begin(), in.messages.end()));
                 in.messages.append(appendedMessage(in, "user", std::nullopt));
             },
                appendQuestion}},
        {"an appended message the order already names",
            {[](ChatTimelineBuilderInput &in) {
                 // The key comes first and its message "m8" a step later. The appended message
                 // then belongs at the front, where the order has it, while "m9" after it is not
                 // named.
                 in.canonicalContentOrder.edit([](QStringList &o) { o.prepend(QStringLiteral("message:m8")); });
             },
                appendQuestion, appendQuestion}},
        {"an appended answer of a turn whose approval stood by time",
            {[](ChatTimelineBuilderInput &in) {
                 // No message of "t7" exists yet, so the approval stands at its time 3.2, between
                 // "m3" and the message at time 4.
                 in.approvalRecords.append(test::approvalRecord(9, QStringLiteral("t7"), 3.2));
             },
                [](ChatTimelineBuilderInput &in) {
                    // The new answer brings turn "t7" into the list and can claim the approval, so
                    // an append at the end also removes an entry from the middle.
                    in.messages.append(appendedMessage(in, "assistant", QStringLiteral("t7")));
                },
                appendQuestion}},
        {"appended messages after an approval answered after every message",
            {[](ChatTimelineBuilderInput &in) {
                 // The time 7.5 is after "m7" and before "m8". The approval is last when it comes,
                 // and the next message has to go behind it, not in front.
                 in.approvalRecords.append(test::approvalRecord(9, std::nullopt, 7.5));
             },
                appendQuestion, appendQuestion}},
        {"a new live turn leaves the approval the last one took to stand by time",
            {[](ChatTimelineBuilderInput &in) {
                 // While "t9" is live it can take this approval. The step after changes the live
                 // turn to "t10", and since no message has turn "t9", the time 3.7 is what is left
                 // to place the record.
                 in.approvalRecords.append(test::approvalRecord(9, QStringLiteral("t9"), 3.7));
             },
                [](ChatTimelineBuilderInput &in) {
                    in.turn->turnId = QStringLiteral("t10");
                    in.messages.append(appendedMessage(in, "user", std::nullopt));
                }}},
        {"an appended answer of the live turn",
            {[](ChatTimelineBuilderInput &in) {
                 // "m8" belongs to the live turn, so the condition that the other cases start from
                 // ends here, and the next question follows a message that the live text may join.
                 in.messages.append(appendedMessage(in, "assistant", QStringLiteral("t9")));
             },
                appendQuestion}},
        {"an appended answer of a turn with run artifacts",
            {[](ChatTimelineBuilderInput &in) {
                 // The artifacts wait for a turn that no message has yet. The answer appended next
                 // is the first of "t8" and has to bring them along.
                 in.finishedArtifacts.append(TurnArtifacts{.turnId = QStringLiteral("t8"),
                     .artifacts = {
                         RunArtifact{.artifactId = QStringLiteral("pr-8"), .kind = QStringLiteral("pull_request")}}});
             },
                [](ChatTimelineBuilderInput &in) {
                    in.messages.append(appendedMessage(in, "assistant", QStringLiteral("t8")));
                },
                appendQuestion}},
        {"the live turn starts as an old answer's run, with a message appended", {[](ChatTimelineBuilderInput &in) {
             // Two things change in one build: "m3" can join the live turn through its run, and a
             // question arrives at the end. The append alone would look like simple growth.
             in.turn->agentRunId = QStringLiteral("r0");
             in.messages.append(appendedMessage(in, "user", std::nullopt));
         }}},
        {"an appended message without a server id, twice",
            {[](ChatTimelineBuilderInput &in) {
                 // The base already has a message with an empty id, so after both steps three
                 // messages share it. An id is then no means to tell which message a group was
                 // built from.
                 EnhancedChatMessage local = appendedMessage(in, "user", std::nullopt);
                 local.id.clear();
                 in.messages.append(local);
             },
                [](ChatTimelineBuilderInput &in) {
                    EnhancedChatMessage local = appendedMessage(in, "user", std::nullopt);
                    local.id.clear();
                    in.messages.append(local);
                }}},
    };
    const DefaultChatTimelineBuilder full;
    for (const auto &[name, steps] : cases) {
        SCOPED_TRACE(name);
        IncrementalChatTimelineBuilder builder;
        ChatTimelineBuilderInput input = base;
        // The first build sets up the list that the steps grow from. Each case has its own
        // builder, so no memo passes from one case to the next.
        ASSERT_EQ(builder.build(input), full.build(input));
        for (std::size_t step = 0; step < steps.size(); ++step) {
            SCOPED_TRACE(step);
            steps[step](input);
            EXPECT_EQ(builder.build(input), full.build(input));
        }
        // And a streamed fact after it all.
        input.turn->rendererState.answer += QStringLiteral(" more");
        // The steps may have left the memo in an unusual state. A growth of the live text after
        // them checks that the quick path still starts from a correct list.
        EXPECT_EQ(builder.build(input), full.build(input));
    }
}

// Messages that arrive with keys appended to the content order, as the
// thread's content names messages no event reports yet: named ones go after
// every group the order named before, the others after every message. Of
// the two threads, the one without an approval placed by time knows where
// the named groups end.
TEST(IncrementalChatTimelineBuilder, MessagesNamedAtTheOrdersEndGiveTheFullBuild)
{
    // The message is appended first because its id is made from the count; the key is then read
    // back from it. From the six messages of the thread, the first call gives "m7" and the key
    // "message:m7".
    const auto named = [](ChatTimelineBuilderInput &in, const char *role, std::optional<QString> turnId) {
        in.messages.append(appendedMessage(in, role, std::move(turnId)));
        in.canonicalContentOrder.append(QStringLiteral("message:") + in.messages.last().id);
    };
    const std::vector<IncrementalEdit> edits{
        {"a question", [&](ChatTimelineBuilderInput &in) { named(in, "user", std::nullopt); }},
        {"a question and its answer",
            [&](ChatTimelineBuilderInput &in) {
                named(in, "user", std::nullopt);
                // The question is "m7" and the answer "m8" in a turn "t2" that is new to the
                // thread, so two named groups follow each other in one build.
                named(in, "assistant", QStringLiteral("t2"));
            }},
        {"two named the other way round",
            [&](ChatTimelineBuilderInput &in) {
                named(in, "user", std::nullopt);
                named(in, "user", std::nullopt);
                // The messages stay "m7", "m8" in the list while their keys now read "m8", "m7".
                // The keys decide for named messages, so list position must not be used.
                in.canonicalContentOrder.edit([](QStringList &o) { o.swapItemsAt(o.size() - 2, o.size() - 1); });
            }},
        {"one named and one not",
            [&](ChatTimelineBuilderInput &in) {
                named(in, "user", std::nullopt);
                // "m7" has a key and "m8" has none, so two messages that arrive together are
                // placed by different rules.
                in.messages.append(appendedMessage(in, "user", std::nullopt));
            }},
        {"one not named and one named",
            [&](ChatTimelineBuilderInput &in) {
                // This is the reverse: "m7" has no key and "m8" has one, so the later message goes
                // ahead of the earlier one.
                in.messages.append(appendedMessage(in, "user", std::nullopt));
                named(in, "user", std::nullopt);
            }},
        {"a key that moves an old message",
            [&](ChatTimelineBuilderInput &in) {
                // "m6" has been in the thread from the start without a key. Naming it now moves a
                // group that the last build had already placed, behind the new "m7".
                named(in, "user", std::nullopt);
                in.canonicalContentOrder.append(QStringLiteral("message:m6"));
            }},
        {"a key of no message",
            [&](ChatTimelineBuilderInput &in) {
                named(in, "user", std::nullopt);
                // The order may hold keys that match nothing. Such a key must neither make an
                // entry nor shift the groups around it.
                in.canonicalContentOrder.append(QStringLiteral("message:gone"));
            }},
        {"a key the order named already",
            [&](ChatTimelineBuilderInput &in) {
                named(in, "user", std::nullopt);
                // "message:m1" is already the first key of the order, so its repeat at the end
                // must have the same effect in both builders.
                in.canonicalContentOrder.append(QStringLiteral("message:m1"));
            }},
        {"a key twice",
            [&](ChatTimelineBuilderInput &in) {
                named(in, "user", std::nullopt);
                // The new key of "m7" stands twice in a row, so the repeat is among the keys that
                // came with this build, not among those known before.
                in.canonicalContentOrder.append(in.canonicalContentOrder.last());
            }},
        {"a tool step with a file",
            [&](ChatTimelineBuilderInput &in) {
                named(in, "assistant", QStringLiteral("t2"));
                // The message is altered after it is named but before a build sees it, so the
                // builder meets it first as a tool step with a file.
                in.messages.edit([](QList<EnhancedChatMessage> &m) {
                    m.last().isIntermediate = true;
                    m.last().generatedFiles =
                        QList<GeneratedFile>{GeneratedFile{.id = QStringLiteral("f9"), .name = QStringLiteral("c")}};
                });
            }},
    };
    ChatTimelineBuilderInput withApprovalByTime = incrementalThread();
    // Both base threads have no live turn, so what follows the last message is not mixed with live
    // text.
    withApprovalByTime.turn.reset();
    ChatTimelineBuilderInput withoutOne = withApprovalByTime;
    // Index 1 is the approval without a turn. The two threads differ in nothing else.
    withoutOne.approvalRecords.removeAt(1);
    const DefaultChatTimelineBuilder full;
    for (const ChatTimelineBuilderInput &base : {withApprovalByTime, withoutOne}) {
        // The number of approval records, 3 or 2, tells in a failure message which of the two
        // threads was in use.
        SCOPED_TRACE(base.approvalRecords.size());
        for (const IncrementalEdit &edit : edits) {
            SCOPED_TRACE(edit.name);
            IncrementalChatTimelineBuilder builder;
            ASSERT_EQ(builder.build(base), full.build(base));
            ChatTimelineBuilderInput edited = base;
            edit.apply(edited);
            EXPECT_EQ(builder.build(edited), full.build(edited));
            // Another after it, on the memo the first left.
            named(edited, "user", std::nullopt);
            // The order and the list have grown a second time here, from whatever the edit left
            // behind, such as a key without a message or a key that is there twice.
            EXPECT_EQ(builder.build(edited), full.build(edited));
            // Going back shortens list and order at once, so the groups named at the end must be
            // dropped again.
            EXPECT_EQ(builder.build(base), full.build(base));
        }
    }
}

// A long thread keeps one text a message for its key: the entry of a message
// the content order names holds the order's own text as its id, whether the
// build made it whole or grew the last one.
TEST(IncrementalChatTimelineBuilder, AMessagesEntryHoldsTheOrdersOwnKey)
{
    // The thread has neither approvals nor a live turn, and each message gets a key. The entries
    // then match the order one for one, which the comparison by index needs.
    ChatTimelineBuilderInput input;
    input.threadId = QStringLiteral("th");
    for (const char *id : {"m1", "m2"}) {
        input.messages.append(incrementalMessage(QString::fromUtf8(id), "user", std::nullopt, 1));
        input.canonicalContentOrder.append(QStringLiteral("message:") + QString::fromUtf8(id));
    }
    const auto expectSharedKeys = [](const QList<ChatTimelineEntry> &entries, const GrowingList<QString> &order) {
        // The sizes are checked with an ASSERT so that the loop can't index past the shorter list.
        // A failure leaves just this lambda, and the test goes on.
        ASSERT_EQ(entries.size(), order.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].id(), order[i]);
            // Equal text is not enough, since it could sit in two buffers. Comparing the addresses
            // from constData() shows that entry and order share one buffer; on these const strings
            // the call doesn't detach.
            EXPECT_EQ(entries[i].id().constData(), order[i].constData()) << order[i].toStdString();
        }
    };
    IncrementalChatTimelineBuilder builder;
    expectSharedKeys(builder.build(input), input.canonicalContentOrder);

    input.messages.append(incrementalMessage(QStringLiteral("m3"), "user", std::nullopt, 2));
    input.canonicalContentOrder.append(QStringLiteral("message:m3"));
    // The same builder now goes from two messages to three, so this call covers the entries it
    // kept as well as the one it added.
    expectSharedKeys(builder.build(input), input.canonicalContentOrder);
}
