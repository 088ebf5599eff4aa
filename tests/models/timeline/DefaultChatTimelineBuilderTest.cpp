// The timeline builder: where every kind of entry lands, told by the ids of
// the list it builds, case by case.

#include "models/timeline/DefaultChatTimelineBuilder.h"

#include "models/timeline/ChatTimelineBuilderInput.h"
#include "models/timeline/MessageGroupMemo.h"
#include "models/timeline/StableLocalID.h"
#include "tests/models/TimelineTestSupport.h"
#include "tests/models/TurnTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Builds a message of thread "th". Turn id and time are optional because several tests depend on
// messages that lack one or the other.
EnhancedChatMessage builderMessage(const char *id, const char *role, std::optional<QString> turnId = std::nullopt,
    std::optional<double> createdAt = std::nullopt)
{
    EnhancedChatMessage message;
    message.id = QString::fromUtf8(id);
    message.threadId = QStringLiteral("th");
    message.role = QString::fromUtf8(role);
    // The stored text is derived from the id, so "a1" gets "text of a1". Tests use this to tell
    // stored text from the live text of a turn.
    message.content = QStringLiteral("text of ") + message.id;
    message.turnId = std::move(turnId);
    // Without a time the message stays undated, a case of its own when leftover approvals are
    // placed by time.
    if (createdAt)
        message.createdAt = test::at(*createdAt);
    return message;
}

// Files in the given order, with the id doubling as the name. A file "f1" shows up in the built
// list as "artifact:f1".
QList<GeneratedFile> builderFiles(std::initializer_list<const char *> ids)
{
    QList<GeneratedFile> files;
    for (const char *id : ids)
        files.append(GeneratedFile{.id = QString::fromUtf8(id), .name = QString::fromUtf8(id)});
    return files;
}

// The id expected for test::approvalRecord(n). The number is padded to two digits, so 1 becomes 01
// and the last group has twelve digits; this holds for n from 0 to 99.
QString approvalId(int n)
{
    return QStringLiteral("approval-record:00000000-0000-4000-8000-0000000000%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A turn of "t1". live: running with answer text the timeline shows.
ChatTimelineTurnInput builderTurn(const char *answer = "", bool isTerminal = false, const char *status = "running")
{
    ChatTimelineTurnInput turn;
    turn.turnId = QStringLiteral("t1");
    turn.agentDisplayName = QStringLiteral("Scout");
    turn.rendererState = TurnRendererState::initial();
    // Status and isTerminal are set independently, so a finished turn has to pass both, as in
    // builderTurn("Final", true, "completed").
    turn.rendererState.status = QString::fromUtf8(status);
    turn.rendererState.isTerminal = isTerminal;
    turn.rendererState.answer = QString::fromUtf8(answer);
    turn.rendererState.threadStateUpdateStarted = true;
    return turn;
}

// Builds with a new builder on each call and keeps only the ids, in list order. Nothing is carried
// over between calls, so a test can change its input and call again.
QStringList builtIds(const ChatTimelineBuilderInput &input)
{
    QStringList ids;
    for (const ChatTimelineEntry &entry : DefaultChatTimelineBuilder().build(input))
        ids.append(entry.id());
    return ids;
}

// The entry at the index must be a bubble, because the pointer from as() is dereferenced
// unchecked. The reference points into shared entry data, so use it while the list is alive.
const MessageBubbleViewModel &bubbleAt(const QList<ChatTimelineEntry> &entries, qsizetype index)
{
    return *entries.at(index).as<MessageBubbleViewModel>();
}

// A connection error card, the kind that suppresses the status line in the tests below. Its id is
// "system-status:" plus the key, as in "system-status:net".
SystemStatusCardViewModel blockingStatus(const char *key)
{
    return SystemStatusCardViewModel::make(QString::fromUtf8(key), SystemStatusDisplayState::localConnectionError,
        std::nullopt, QString(), false);
}

} // namespace

// With no messages and no turn there is not even a status line or a date separator.
TEST(DefaultChatTimelineBuilder, EmptyInputGivesNothing)
{
    EXPECT_TRUE(DefaultChatTimelineBuilder().build(ChatTimelineBuilderInput{}).isEmpty());
}

// A message brings its group along: the approvals of its turn before it and its files after it.
// Thread files and approvals that no message took follow the groups.
TEST(DefaultChatTimelineBuilder, MessageGroupsWithApprovalsAndFiles)
{
    ChatTimelineBuilderInput input;
    auto answer = builderMessage("a1", "assistant", QStringLiteral("t0"));
    answer.generatedFiles = builderFiles({"f1"});
    auto second = builderMessage("a2", "assistant", QStringLiteral("t0"));
    // An intermediate step without files adds nothing to the list, while the one below with files
    // adds its file cards but no bubble.
    auto quietStep = builderMessage("i1", "assistant");
    quietStep.isIntermediate = true;
    // The spaces in this id are deliberate; the canonical order at the end of the test has to name
    // it with them.
    auto fileStep = builderMessage(" i2 ", "assistant");
    fileStep.isIntermediate = true;
    fileStep.generatedFiles = builderFiles({"f2", "f3"});
    // Not exactly "assistant": a bubble, no approvals taken.
    auto capital = builderMessage("c1", "Assistant", QStringLiteral("t2"));
    capital.isIntermediate = true;
    input.messages = {builderMessage("u1", "user"), answer, second, quietStep, fileStep, capital};
    input.generatedFiles = builderFiles({"thread-file"});
    // Records 1 and 3 share turn t0 and both go to a1, the first answer of that turn, which leaves
    // none for a2. Record 2 names t2, but c1 does not take approvals, so it ends up last.
    input.approvalRecords = {test::approvalRecord(1, QStringLiteral("t0")),
        test::approvalRecord(2, QStringLiteral("t2"), 1e6), test::approvalRecord(3, QStringLiteral("t0"))};

    EXPECT_EQ(builtIds(input),
        (QStringList{
            QStringLiteral("message:u1"),
            approvalId(1),
            approvalId(3),
            QStringLiteral("message:a1"),
            QStringLiteral("artifact:f1"),
            QStringLiteral("message:a2"),
            QStringLiteral("artifact:f2"),
            QStringLiteral("artifact:f3"),
            QStringLiteral("message:c1"),
            QStringLiteral("artifact:thread-file"),
            approvalId(2),
        }));

    // The intermediate message's file group keeps the id as stored.
    input.canonicalContentOrder = {QStringLiteral("message: i2 ")};
    // The named group moves to the front as a whole, both file cards in their own order, and u1
    // follows as the first group not named.
    EXPECT_EQ(builtIds(input).mid(0, 3),
        (QStringList{QStringLiteral("artifact:f2"), QStringLiteral("artifact:f3"), QStringLiteral("message:u1")}));
}

// The default order is messages, assets, handoffs, fanouts. A canonical order pulls the groups it
// names to the front and leaves the rest in default order.
TEST(DefaultChatTimelineBuilder, CanonicalOrderMovesNamedGroupsFirst)
{
    ChatTimelineBuilderInput input;
    input.messages = {builderMessage("m1", "user"), builderMessage("m2", "user")};
    input.assets = {AssetTimelineCardViewModel{.id = QStringLiteral("asset:x")}};
    input.handoffs = {HandoffDispatchTimelineViewModel{.id = QStringLiteral("handoff:h")}};
    input.fanouts = {FanoutDispatchTimelineViewModel{.id = QStringLiteral("fanout:f")}};
    EXPECT_EQ(builtIds(input),
        (QStringList{QStringLiteral("message:m1"), QStringLiteral("message:m2"), QStringLiteral("asset:x"),
            QStringLiteral("handoff:h"), QStringLiteral("fanout:f")}));

    // In the second case "fanout:f" comes first, "unknown" matches no group and is passed over,
    // and "message:m1" comes next. The remaining m2, asset:x and handoff:h keep their default
    // order behind them.
    const struct
    {
        QStringList order;
        QStringList expected;
    } cases[] = {
        {{QStringLiteral("message:m2")},
            {QStringLiteral("message:m2"), QStringLiteral("message:m1"), QStringLiteral("asset:x"),
                QStringLiteral("handoff:h"), QStringLiteral("fanout:f")}},
        {{QStringLiteral("fanout:f"), QStringLiteral("unknown"), QStringLiteral("message:m1")},
            {QStringLiteral("fanout:f"), QStringLiteral("message:m1"), QStringLiteral("message:m2"),
                QStringLiteral("asset:x"), QStringLiteral("handoff:h")}},
        // A repeated key keeps its first place.
        {{QStringLiteral("asset:x"), QStringLiteral("message:m2"), QStringLiteral("asset:x")},
            {QStringLiteral("asset:x"), QStringLiteral("message:m2"), QStringLiteral("message:m1"),
                QStringLiteral("handoff:h"), QStringLiteral("fanout:f")}},
    };
    // Only the order changes between rounds; the input is otherwise reused. The order is printed
    // on failure to show which case broke.
    for (const auto &c : cases) {
        input.canonicalContentOrder = c.order;
        EXPECT_EQ(builtIds(input), c.expected) << c.order.join(QLatin1Char(',')).toStdString();
    }
}

// The stored message of the running turn becomes the live bubble. It keeps its id and its place,
// but its content comes from the turn's renderer state.
TEST(DefaultChatTimelineBuilder, LiveMessageShowsTheLiveTextAfterItsApprovalsAndTheStatusLine)
{
    ChatTimelineBuilderInput input;
    auto reply = builderMessage("a1", "assistant", QStringLiteral("t1"));
    reply.generatedFiles = builderFiles({"f1"});
    // Set so that the check for nullopt below means something: the live bubble drops the stored
    // token count.
    reply.tokens = 9;
    input.messages = {builderMessage("u1", "user"), reply};
    input.turn = builderTurn("Working on it");
    input.approvalRecords = {test::approvalRecord(1, QStringLiteral("t1"))};

    // The list is built once and kept, because the test reads both the ids and the fields of the
    // bubble at index 3.
    const QList<ChatTimelineEntry> entries = DefaultChatTimelineBuilder().build(input);
    QStringList ids;
    for (const auto &entry : entries)
        ids.append(entry.id());
    // The status line sits directly before the live bubble, after the approvals of the turn, and
    // the message's own file still follows the bubble.
    EXPECT_EQ(ids,
        (QStringList{QStringLiteral("message:u1"), approvalId(1), QStringLiteral("status-line:t1"),
            QStringLiteral("message:a1"), QStringLiteral("artifact:f1")}));
    const MessageBubbleViewModel &live = bubbleAt(entries, 3);
    EXPECT_EQ(live.content, QStringLiteral("Working on it"));
    EXPECT_TRUE(live.isIntermediate);
    EXPECT_TRUE(live.isStreaming);
    EXPECT_EQ(live.tokens, std::nullopt);
}

// An empty live answer removes only the bubble. The message's group still yields its approval and
// its file, and the stored "text of a1" is not shown in its place.
TEST(DefaultChatTimelineBuilder, LiveMessageWithoutTextIsLeftOut)
{
    ChatTimelineBuilderInput input;
    auto reply = builderMessage("a1", "assistant", QStringLiteral("t1"));
    reply.generatedFiles = builderFiles({"f1"});
    input.messages = {builderMessage("u1", "user"), reply};
    input.turn = builderTurn("");
    input.approvalRecords = {test::approvalRecord(1, QStringLiteral("t1"))};

    // No live entry: the turn's line goes to the end.
    EXPECT_EQ(builtIds(input),
        (QStringList{QStringLiteral("message:u1"), approvalId(1), QStringLiteral("artifact:f1"),
            QStringLiteral("status-line:t1")}));
}

// When no message belongs to the running turn, the builder makes a bubble of its own from the live
// text, with an id formed from the turn.
TEST(DefaultChatTimelineBuilder, StreamingBubbleWhenNoMessageHoldsTheLiveText)
{
    ChatTimelineBuilderInput input;
    input.threadId = QStringLiteral("th");
    input.messages = {builderMessage("u1", "user")};
    input.generatedFiles = builderFiles({"thread-file"});
    input.turn = builderTurn("Partial answer");
    // Run artifacts belong to the turn and so come after its bubble, whereas the thread's files
    // come before the whole block of approval, line, bubble and artifacts.
    input.turn->rendererState.artifacts = {
        RunArtifact{.artifactId = QStringLiteral("pr1"), .kind = QStringLiteral("pull_request")}};
    input.approvalRecords = {test::approvalRecord(1, QStringLiteral("t1"))};

    const QList<ChatTimelineEntry> entries = DefaultChatTimelineBuilder().build(input);
    QStringList ids;
    for (const auto &entry : entries)
        ids.append(entry.id());
    EXPECT_EQ(ids,
        (QStringList{QStringLiteral("message:u1"), QStringLiteral("artifact:thread-file"), approvalId(1),
            QStringLiteral("status-line:t1"), QStringLiteral("message:streaming:t1"), QStringLiteral("artifact:pr1")}));

    // The whole bubble is compared, so a field the builder sets beyond these makes the test fail.
    // Note that messageId lacks the "message:" prefix of the id, and agentRole carries the turn's
    // display name.
    MessageBubbleViewModel expected;
    expected.id = QStringLiteral("message:streaming:t1");
    expected.messageId = QStringLiteral("streaming:t1");
    expected.threadId = QStringLiteral("th");
    expected.role = QStringLiteral("assistant");
    expected.content = QStringLiteral("Partial answer");
    expected.agentRole = QStringLiteral("Scout");
    expected.origin.edit().authorType = QStringLiteral("agent");
    expected.isIntermediate = true;
    expected.isStreaming = true;
    EXPECT_EQ(bubbleAt(entries, 4), expected);

    // A turn without ids is named by its local key.
    input.turn->turnId = QString();
    // The turn helper sets no run id, so clearing the turn id leaves nothing to name the turn by.
    // The key is then derived from a fixed text, which keeps the bubble's id the same from build
    // to build.
    const QString key = stableLocalID(QStringLiteral("local-turn"), {QStringLiteral("missing-turn-and-run-id")});
    EXPECT_TRUE(builtIds(input).contains(QStringLiteral("message:streaming:") + key));
}

// Walks one input through the states of a turn: settled, completed with an answer, and completed
// with an answer message that has no text. The steps build on each other, so their order matters.
TEST(DefaultChatTimelineBuilder, SettledAndFinishedTurns)
{
    ChatTimelineBuilderInput input;
    input.messages = {builderMessage("u1", "user"), builderMessage("a1", "assistant", QStringLiteral("t1"))};
    input.generatedFiles = builderFiles({"thread-file"});
    input.approvalRecords = {test::approvalRecord(1, QStringLiteral("t1"))};

    // Settled: no live text, no line; its approvals and run artifacts stay.
    input.turn = builderTurn("Still writing");
    // The turn still has the text "Still writing" and the status running. Being settled overrides
    // both, and a1 shows its stored text.
    input.turn->isSettled = true;
    input.turn->rendererState.artifacts = {
        RunArtifact{.artifactId = QStringLiteral("pr1"), .kind = QStringLiteral("pull_request")}};
    const QList<ChatTimelineEntry> settled = DefaultChatTimelineBuilder().build(input);
    QStringList ids;
    for (const auto &entry : settled)
        ids.append(entry.id());
    // The answer message takes the turn's approvals first.
    EXPECT_EQ(ids,
        (QStringList{QStringLiteral("message:u1"), approvalId(1), QStringLiteral("message:a1"),
            QStringLiteral("artifact:thread-file"), QStringLiteral("artifact:pr1")}));
    EXPECT_EQ(bubbleAt(settled, 2).content, QStringLiteral("text of a1"));
    // Untaken, they follow the content groups and the thread's files.
    ChatTimelineBuilderInput otherAnswer = input;
    // The edit is made on a copy, so the later steps still see a1 in turn t1. Here a1 moves to t0,
    // nobody takes the approval of t1, and it lands between the thread's file and the run
    // artifact.
    otherAnswer.messages.edit([](QList<EnhancedChatMessage> &m) { m[1].turnId = QStringLiteral("t0"); });
    EXPECT_EQ(builtIds(otherAnswer),
        (QStringList{QStringLiteral("message:u1"), QStringLiteral("message:a1"), QStringLiteral("artifact:thread-file"),
            approvalId(1), QStringLiteral("artifact:pr1")}));

    // A completed turn whose question already has its answer is not live.
    input.turn = builderTurn("Final words", true, "completed");
    // The new turn is not settled, so it is the existing answer to the question that keeps "Final
    // words" out. Index 2 is a1, after u1 and the approval.
    const QList<ChatTimelineEntry> finished = DefaultChatTimelineBuilder().build(input);
    EXPECT_EQ(bubbleAt(finished, 2).content, QStringLiteral("text of a1"));
    EXPECT_FALSE(bubbleAt(finished, 2).isStreaming);

    // A loosely spelled answer still counts as the answer here (and, not being
    // exactly an assistant message, takes no approvals).
    input.messages.edit([](QList<EnhancedChatMessage> &m) { m[1].role = QStringLiteral(" Assistant"); });
    // The index is 1 rather than 2 because this message takes no approval, so nothing stands
    // between it and u1.
    EXPECT_EQ(bubbleAt(DefaultChatTimelineBuilder().build(input), 1).content, QStringLiteral("text of a1"));
    input.messages.edit([](QList<EnhancedChatMessage> &m) { m[1].role = QStringLiteral("assistant"); });

    // Without the answer it is: its message shows the final text, not streaming.
    input.messages.edit([](QList<EnhancedChatMessage> &m) { m[1].content = QString(); });
    // The message a1 is still there, but with empty content it does not count as an answer. It
    // becomes the live message of the completed turn and is marked intermediate, though not
    // streaming.
    const QList<ChatTimelineEntry> unanswered = DefaultChatTimelineBuilder().build(input);
    EXPECT_EQ(bubbleAt(unanswered, 2).content, QStringLiteral("Final words"));
    EXPECT_FALSE(bubbleAt(unanswered, 2).isStreaming);
    EXPECT_TRUE(bubbleAt(unanswered, 2).isIntermediate);
}

// Artifacts of finished turns are given apart from the current turn and are matched to answers by
// turn id, so they keep their place after the turn has left the input.
TEST(DefaultChatTimelineBuilder, AFinishedTurnsArtifactsStayByItsAnswerOnceTheTurnHasGone)
{
    const auto pullRequest = [](const char *id) {
        return RunArtifact{.artifactId = QString::fromUtf8(id), .kind = QStringLiteral("pull_request")};
    };
    ChatTimelineBuilderInput input;
    input.messages = {builderMessage("u1", "user"), builderMessage("a1", "assistant", QStringLiteral("t1")),
        builderMessage("u2", "user"), builderMessage("a2", "assistant", QStringLiteral("t2"))};
    input.generatedFiles = builderFiles({"thread-file"});
    // The cards pr1 and pr2 follow a1, the answer of t1, and so stand before u2. No message has
    // the turn "gone", so pr9 goes behind the thread's file.
    input.finishedArtifacts = {{.turnId = QStringLiteral("t1"), .artifacts = {pullRequest("pr1"), pullRequest("pr2")}},
        {.turnId = QStringLiteral("gone"), .artifacts = {pullRequest("pr9")}}};
    // No turn any more: each card by its turn's answer, one whose answer is
    // not here after the thread's files.
    const QStringList expected{QStringLiteral("message:u1"), QStringLiteral("message:a1"),
        QStringLiteral("artifact:pr1"), QStringLiteral("artifact:pr2"), QStringLiteral("message:u2"),
        QStringLiteral("message:a2"), QStringLiteral("artifact:thread-file"), QStringLiteral("artifact:pr9")};
    EXPECT_EQ(builtIds(input), expected);
    // The same turn still given as the input's turn shows its cards once, by its answer.
    input.turn = builderTurn("", true, "completed");
    // Now pr1 and pr2 arrive twice, from the turn and from the finished artifacts. The expected
    // list is unchanged: one card each, by the answer and not at the end.
    input.turn->isSettled = true;
    input.turn->rendererState.artifacts = {pullRequest("pr1"), pullRequest("pr2")};
    EXPECT_EQ(builtIds(input), expected);

    // A build that takes the message groups over from the last one still
    // shows a card that came meanwhile.
    MessageGroupMemo first;
    // Two memos are needed because a reusing build reads the previous one and fills another: the
    // first call writes to first, the second reads first and writes to second.
    MessageGroupMemo second;
    input.turn.reset();
    input.finishedArtifacts.clear();
    // This build has no earlier memo, hence the null pointer, and no finished artifacts. It
    // records the group of a2 while that has no card.
    DefaultChatTimelineBuilder::buildReusing(input, nullptr, &first);
    // The messages are the same as in the build before and only this list has changed. Taking over
    // the group of a2 without regard to it would lose pr3.
    input.finishedArtifacts = {{.turnId = QStringLiteral("t2"), .artifacts = {pullRequest("pr3")}}};
    QStringList reused;
    for (const ChatTimelineEntry &entry : DefaultChatTimelineBuilder::buildReusing(input, &first, &second))
        reused.append(entry.id());
    EXPECT_TRUE(reused.contains(QStringLiteral("artifact:pr3")));
}

// A blocking status affects the two kinds of turn differently: a running one loses its status line
// but keeps the partial text, a completed one shows neither.
TEST(DefaultChatTimelineBuilder, BlockingStatusHidesTheLineAndTheFinishedText)
{
    ChatTimelineBuilderInput input;
    input.messages = {builderMessage("u1", "user")};
    input.systemStatuses = {blockingStatus("net")};
    input.turn = builderTurn("Partial");
    EXPECT_EQ(builtIds(input),
        (QStringList{QStringLiteral("message:u1"), QStringLiteral("message:streaming:t1"),
            QStringLiteral("system-status:net")}));

    input.turn = builderTurn("Final", true, "completed");
    EXPECT_EQ(builtIds(input), (QStringList{QStringLiteral("message:u1"), QStringLiteral("system-status:net")}));
}

// Approvals that no answer takes are placed by time, each before the first message in list order
// that is strictly later than it.
TEST(DefaultChatTimelineBuilder, LeftoverApprovalsGoBeforeTheFirstLaterMessage)
{
    ChatTimelineBuilderInput input;
    // The times are deliberately out of order, and one message has none. The undated message is
    // never chosen as the later one, and m15 stands behind m20 in the list.
    input.messages = {builderMessage("m10", "user", std::nullopt, 10), builderMessage("m20", "user", std::nullopt, 20),
        builderMessage("undated", "user"), builderMessage("m15", "user", std::nullopt, 15),
        builderMessage("m30", "user", std::nullopt, 30)};
    // Record 1 at 5 goes before m10. Records 2 and 6 at 10, 3 at 16 and 5 at 12 all meet m20 first
    // and keep their input order there, not their time order. Record 4 at 99 finds no later
    // message and goes behind m30.
    input.approvalRecords = {
        // The same instant as m10 goes after it; the first later message in list
        // order (m20), not the nearest in time (m15), takes 16.
        test::approvalRecord(1, std::nullopt, 5),
        test::approvalRecord(2, std::nullopt, 10),
        test::approvalRecord(3, std::nullopt, 16),
        test::approvalRecord(4, std::nullopt, 99),
        test::approvalRecord(5, QStringLiteral("no-such-turn"), 12),
        test::approvalRecord(6, std::nullopt, 10),
    };
    input.systemStatuses = {blockingStatus("net")};
    // The system status comes after record 4 as well, so leftover approvals at the end still
    // precede the status cards.
    EXPECT_EQ(builtIds(input),
        (QStringList{approvalId(1), QStringLiteral("message:m10"), approvalId(2), approvalId(3), approvalId(5),
            approvalId(6), QStringLiteral("message:m20"), QStringLiteral("message:undated"),
            QStringLiteral("message:m15"), QStringLiteral("message:m30"), approvalId(4),
            QStringLiteral("system-status:net")}));
}

// With no live text there is no bubble to anchor the turn, so its block of approval, line and
// artifacts follows the messages and the thread's files.
TEST(DefaultChatTimelineBuilder, NoLiveEntryPutsTheTurnAfterEverythingBuilt)
{
    ChatTimelineBuilderInput input;
    input.messages = {builderMessage("u1", "user", std::nullopt, 1)};
    input.generatedFiles = builderFiles({"thread-file"});
    input.turn = builderTurn("");
    input.turn->rendererState.artifacts = {
        RunArtifact{.artifactId = QStringLiteral("pr1"), .kind = QStringLiteral("pull_request")}};
    // Record 1 has no turn and is later than u1, so it goes to the end, behind the turn's block.
    // Record 2 names the turn and moves with it, before the status line.
    input.approvalRecords = {test::approvalRecord(1, std::nullopt, 50), test::approvalRecord(2, QStringLiteral("t1"))};
    input.systemStatuses = {blockingStatus("a")};
    // Waiting for the user shows the line even while blocked.
    input.turn->turnStatus = QStringLiteral("awaiting_user");
    EXPECT_EQ(builtIds(input),
        (QStringList{QStringLiteral("message:u1"), QStringLiteral("artifact:thread-file"), approvalId(2),
            QStringLiteral("status-line:t1"), QStringLiteral("artifact:pr1"), approvalId(1),
            QStringLiteral("system-status:a")}));
}

// An answer gets the receipt of a finished trace, found by its turn id or, failing that, by the
// message id the trace names as its answer.
TEST(DefaultChatTimelineBuilder, ReceiptsByTurnThenByMessage)
{
    // The reasoning text differs from trace to trace so that their receipts can be told apart.
    // Passing false leaves finishedAt unset, which makes the trace an unfinished one.
    const auto trace = [](const char *turnId, std::optional<QString> answerId, const char *reasoning,
                           bool finished = true) {
        WorkTrace t;
        t.turnId = QString::fromUtf8(turnId);
        t.turnIds = {t.turnId};
        t.reasoning = {QString::fromUtf8(reasoning)};
        if (finished)
            t.finishedAt = test::at(1);
        t.answerMessageId = std::move(answerId);
        return t;
    };
    ChatTimelineBuilderInput input;
    // This message has no turn id, so the only way to its receipt is the third trace, which names
    // "a2" as its answer.
    auto byMessage = builderMessage("a2", "assistant");
    auto intermediate = builderMessage("a3", "assistant", QStringLiteral("t1"));
    intermediate.isIntermediate = true;
    auto user = builderMessage("u1", "user", QStringLiteral("t1"));
    input.messages = {builderMessage("a1", "assistant", QStringLiteral("t1")), byMessage, user,
        builderMessage("a4", "assistant", QStringLiteral("unfinished")),
        builderMessage("a5", " assistant", QStringLiteral("t1"))};
    input.traces = {trace("t1", std::nullopt, "first"), trace("t1", std::nullopt, "second"),
        trace("t9", QStringLiteral("a2"), "third"), trace("unfinished", std::nullopt, "x", false)};

    const QList<ChatTimelineEntry> entries = DefaultChatTimelineBuilder().build(input);
    // An assertion that stops the test, because the checks below index the list up to 4.
    ASSERT_EQ(entries.size(), 5);
    // The later trace of one turn wins.
    EXPECT_EQ(bubbleAt(entries, 0).receipt, TurnReceipt::fromTrace(input.traces[1]));
    // The receipt is found through the message id; the trace's own turn, t9, matches no message
    // here.
    EXPECT_EQ(bubbleAt(entries, 1).receipt, TurnReceipt::fromTrace(input.traces[2]));
    // The user message shares turn t1 with a finished trace, yet gets no receipt, since it is not
    // an answer.
    EXPECT_EQ(bubbleAt(entries, 2).receipt, std::nullopt);
    // The trace of this turn matches by id but has no finish time, so it gives no receipt.
    EXPECT_EQ(bubbleAt(entries, 3).receipt, std::nullopt);
    // Only the exact role gets a receipt.
    EXPECT_EQ(bubbleAt(entries, 4).receipt, std::nullopt);
}

// Entries with the same id are merged into one. For messages the first position is kept while the
// later content wins.
TEST(DefaultChatTimelineBuilder, DuplicateIdsCollapse)
{
    ChatTimelineBuilderInput input;
    auto edited = builderMessage("m1", "user");
    edited.content = QStringLiteral("edited");
    // The message m1 comes twice, with m2 between the two, so the result shows both which place
    // and which content survive.
    input.messages = {builderMessage("m1", "user"), builderMessage("m2", "user"), edited};
    // Keyless statuses are named by title and message.
    SystemStatusCardViewModel keyless = blockingStatus("");
    // A key made only of spaces counts as no key, the same as an empty one.
    keyless.statusKey = QStringLiteral("  ");
    keyless.title = QStringLiteral("Offline");
    keyless.message = QStringLiteral("Reconnecting");
    // The two keyless cards have the same title and message, so they get the same derived key and
    // collapse into the first place, before "k".
    input.systemStatuses = {keyless, blockingStatus("k"), keyless};

    const QList<ChatTimelineEntry> entries = DefaultChatTimelineBuilder().build(input);
    // The expected key is computed with the same function and parts, title first and then message,
    // rather than written out, so the test does not depend on the form of the key.
    const QString localKey = stableLocalID(QStringLiteral("local-system-status"),
        {QStringLiteral("Offline"), QStringLiteral("Reconnecting")});
    QStringList ids;
    for (const auto &entry : entries)
        ids.append(entry.id());
    EXPECT_EQ(ids,
        (QStringList{QStringLiteral("message:m1"), QStringLiteral("message:m2"),
            QStringLiteral("system-status:") + localKey, QStringLiteral("system-status:k")}));
    EXPECT_EQ(bubbleAt(entries, 0).content, QStringLiteral("edited"));
    const auto &card = *entries[2].as<SystemStatusCardViewModel>();
    // The derived key is written back into the card as well as into its id, while title and
    // message stay as given.
    EXPECT_EQ(card.statusKey, localKey);
    EXPECT_EQ(card.title, QStringLiteral("Offline"));
    EXPECT_EQ(card.message, QStringLiteral("Reconnecting"));
}
