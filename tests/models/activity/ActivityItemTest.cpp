/*
 * Checks how makeActivitySections() sorts an activity summary, turns, proposals, drafts and key
 * questions into three lists: waitingForYou, moving and finished. The builders fill just a few
 * fields, and itemIds() reduces a list to ids whose prefix tells the kind, so one comparison
 * covers choice, order and duplicates. Several tests give one thread more than one source of
 * items, because a live turn, a key question or a pending proposal can take the place of another
 * item in that thread.
 */
#include "models/activity/ActivityItem.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using test::u8;

namespace {

// The status is passed on as raw text, since reading its spelling is part of what is tested.
ActivityTurn itemTurn(const char *turnId, const char *threadId, const char *status)
{
    ActivityTurn turn;
    turn.turnId = u8(turnId);
    turn.threadId = u8(threadId);
    turn.status = u8(status);
    return turn;
}

// The attached approval is what makes this an approval item: the same status without one makes a
// question.
ActivityTurn itemApprovalTurn(const char *turnId, const char *threadId)
{
    ActivityTurn turn = itemTurn(turnId, threadId, "awaiting_user");
    HermesApprovalRequest approval;
    approval.id = u8("approval-") + u8(turnId);
    approval.title = u8("Run the deploy");
    turn.approval = approval;
    return turn;
}

// In a thread where nothing takes the reply's place, isError decides between a problem under
// waitingForYou and an entry under finished.
ActivityAgentReply itemReply(const char *threadId, bool isError = false)
{
    ActivityAgentReply reply;
    reply.threadId = u8(threadId);
    reply.lastReplyIsError = isError;
    return reply;
}

KeyQuestion itemKeyQuestion(const char *id, const char *threadId)
{
    KeyQuestion question;
    question.id = u8(id);
    question.threadId = u8(threadId);
    return question;
}

QStringList itemIds(const QList<ActivityItem> &items)
{
    QStringList ids;
    for (const ActivityItem &item : items)
        ids.append(item.id());
    return ids;
}

// Leaves out memory proposals, Slack drafts and shared proposals, for tests that concern only the
// summary, turns and key questions.
ActivitySections sectionsOf(const std::optional<ActivityResponse> &activity, const QList<ActivityTurn> &turns,
    const QList<KeyQuestion> &questions = {})
{
    return makeActivitySections(activity, turns, {}, {}, {}, questions);
}

} // namespace

// Has at least one item of each kind, so the full order of waitingForYou is pinned. Within a kind
// the input order stays: t-finished precedes t-other although the problem reply stood between
// them.
TEST(ActivityItem, SectionsKeepTheOrderOfTheKindsAndOfEachInput)
{
    ActivityResponse activity;
    activity.unreadAgentReplies = {itemReply("t-finished"), itemReply("t-problem", true), itemReply("t-other")};
    ActivityWyrleInvite invite;
    invite.id = u8("inv-1");
    activity.pendingWyrleInvites = {invite};
    ActivityBudgetAlert alert;
    alert.provider = u8("openai");
    alert.alertSentAt = u8("2024-01-01T00:00:00Z");
    activity.recentBudgetAlerts = {alert};

    MemoryProposal proposal;
    proposal.id = u8("m-1");
    SlackDraft draft;
    draft.id = u8("s-1");
    PendingSharedProposal shared;
    shared.id = u8("p-1");

    // The question's turn comes first, yet every approval is listed before it.
    const QList<ActivityTurn> turns = {itemTurn("q-1", "t-q", " Awaiting-User\n"), itemTurn("run-1", "t-run", ""),
        itemApprovalTurn("a-1", "t-a"), itemTurn("run-2", "t-run2", "running")};
    const ActivitySections sections =
        makeActivitySections(activity, turns, {proposal}, {draft}, {shared}, {itemKeyQuestion("k-1", "t-k")});

    EXPECT_EQ(itemIds(sections.waitingForYou),
        (QStringList{u8("approval:a-1"), u8("question:q-1"), u8("problem:t-problem"), u8("memory:m-1"), u8("slack:s-1"),
            u8("proposal:p-1"), u8("key-question:k-1"), u8("invite:inv-1"), u8("budget:openai-2024-01-01T00:00:00Z")}));
    // A blank status counts as pending: moving.
    EXPECT_EQ(itemIds(sections.moving), (QStringList{u8("moving:run-1"), u8("moving:run-2")}));
    EXPECT_EQ(itemIds(sections.finished), (QStringList{u8("finished:t-finished"), u8("finished:t-other")}));
    EXPECT_EQ(sections.waitingForYou[0].kind(), ActivityItem::Kind::approval);
    EXPECT_EQ(sections.waitingForYou[0].turn()->turnId, u8("a-1"));
}

TEST(ActivityItem, RepliesAreShownThroughLiveTurnsAndKeyQuestions)
{
    ActivityResponse activity;
    // Each reply tests one case: t-live gives way to its running turn, t-ended stays because both
    // its turns are terminal, t-key gives way to k-1, and t-key-error is listed alongside k-2.
    activity.unreadAgentReplies = {itemReply("t-live", true), itemReply("t-ended"), itemReply("t-key"),
        itemReply("t-key-error", true)};
    // The status still says running, so this turn would be listed as moving if isTerminal didn't
    // take precedence.
    ActivityTurn ended = itemTurn("ended-1", "t-ended", "running");
    ended.isTerminal = true;
    // The approval request is still attached, but a terminal turn must not ask for an answer any
    // more.
    ActivityTurn endedApproval = itemApprovalTurn("ended-2", "t-ended");
    endedApproval.isTerminal = true;

    const ActivitySections sections =
        sectionsOf(activity, {itemTurn("live-1", "t-live", "running"), ended, endedApproval},
            {itemKeyQuestion("k-1", "t-key"), itemKeyQuestion("k-2", "t-key-error")});

    // An error reply in a live turn's thread is neither problem nor finished;
    // a terminal turn neither shows nor hides its thread's reply; a key
    // question hides only a plain reply.
    EXPECT_EQ(itemIds(sections.waitingForYou),
        (QStringList{u8("problem:t-key-error"), u8("key-question:k-1"), u8("key-question:k-2")}));
    EXPECT_EQ(itemIds(sections.moving), QStringList{u8("moving:live-1")});
    EXPECT_EQ(itemIds(sections.finished), QStringList{u8("finished:t-ended")});
}

// A proposal's thread shows the proposal in place of its conversation, so
// a turn there that waits for an answer is listed once, as the proposal;
// an approval, answered on the page itself, still stands on its own.
TEST(ActivityItem, AQuestionInAPendingProposalsThreadIsShownThroughTheProposal)
{
    PendingSharedProposal proposal;
    proposal.id = u8("p-1");
    proposal.threadId = u8("t-proposal");
    // A proposal without a thread is still listed, and it hides no question.
    PendingSharedProposal threadless;
    threadless.id = u8("p-2");
    ActivityResponse activity;
    activity.unreadAgentReplies = {itemReply("t-proposal")};

    // Of the three turns in t-proposal only the question q-proposal gives way; run-proposal still
    // counts as moving. q-other stays because no proposal belongs to its thread.
    const ActivitySections sections = makeActivitySections(activity,
        {itemTurn("q-proposal", "t-proposal", "awaiting_user"), itemTurn("q-other", "t-other", "awaiting_user"),
            itemApprovalTurn("a-proposal", "t-proposal"), itemTurn("run-proposal", "t-proposal", "running")},
        {}, {}, {proposal, threadless}, {});
    EXPECT_EQ(itemIds(sections.waitingForYou),
        (QStringList{u8("approval:a-proposal"), u8("question:q-other"), u8("proposal:p-1"), u8("proposal:p-2")}));
    EXPECT_EQ(itemIds(sections.moving), QStringList{u8("moving:run-proposal")});
    EXPECT_TRUE(sections.finished.isEmpty()) << "the reply is the live turns' to show";
}

// Replies, invites and budget alerts come from the summary, so without one finished stays empty,
// while turns and key questions are sorted as usual.
TEST(ActivityItem, WithoutSummaryOnlyTurnsAndStoresGiveItems)
{
    const ActivitySections sections = sectionsOf(std::nullopt,
        {itemApprovalTurn("a-1", "t-a"), itemTurn("run-1", "t-run", "running")}, {itemKeyQuestion("k-1", "t-k")});
    EXPECT_EQ(itemIds(sections.waitingForYou), (QStringList{u8("approval:a-1"), u8("key-question:k-1")}));
    EXPECT_EQ(itemIds(sections.moving), QStringList{u8("moving:run-1")});
    EXPECT_TRUE(sections.finished.isEmpty());
    // Two separate calls with equal input must give equal sections, so results can be compared by
    // value.
    EXPECT_EQ(sectionsOf(std::nullopt, {itemTurn("run-1", "t-run", "running")}),
        sectionsOf(std::nullopt, {itemTurn("run-1", "t-run", "running")}));
}

// The status is trimmed, and case is ignored; one hyphen or blank may stand for the underscore,
// but a doubled underscore isn't reduced to one. A live turn whose status isn't recognised still
// appears, as moving.
TEST(ActivityItem, StatusesThatReadAsAwaitingUserMakeQuestions)
{
    const struct
    {
        const char *status;
        ActivityItem::Kind kind;
    } cases[] = {
        {"awaiting_user", ActivityItem::Kind::question},
        {"AWAITING_USER", ActivityItem::Kind::question},
        {"  awaiting-user ", ActivityItem::Kind::question},
        {"awaiting user", ActivityItem::Kind::question},
        {"awaiting__user", ActivityItem::Kind::moving},
        {"awaiting", ActivityItem::Kind::moving},
        {"", ActivityItem::Kind::moving},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        const ActivitySections sections = sectionsOf(std::nullopt, {itemTurn("turn-1", "t-1", c.status)});
        const QList<ActivityItem> &list =
            c.kind == ActivityItem::Kind::question ? sections.waitingForYou : sections.moving;
        // Stops before list[0] if the turn landed in the other list, since this one would then be
        // empty.
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(list[0].kind(), c.kind);
    }
}

// The id joins the provider and the sent time as raw text, so even "x", which is no date, is used
// as it stands. A later alert from the same provider thus counts as a new item instead of
// replacing the earlier one under the same id.
TEST(ActivityItem, BudgetAlertIdentityFollowsItsSentTime)
{
    ActivityResponse activity;
    ActivityBudgetAlert alert;
    alert.provider = u8("anthropic");
    alert.alertSentAt = u8("x");
    activity.recentBudgetAlerts = {alert};
    EXPECT_EQ(itemIds(sectionsOf(activity, {}).waitingForYou), QStringList{u8("budget:anthropic-x")});
    activity.recentBudgetAlerts[0].alertSentAt = u8("y");
    EXPECT_EQ(itemIds(sectionsOf(activity, {}).waitingForYou), QStringList{u8("budget:anthropic-y")});
}
