/*
 * Checks the rows and card texts shown for things that wait on the user: turn approvals, memory
 * proposals, Slack drafts, key questions and shared proposals. A row joins an approval with a
 * phase, an optional error text and a disabled flag. For turn approvals those come from answers
 * and refusals passed in; for the other three rows they are read from a store. These tests fill
 * ApprovalSourceStores, load it, run an answer through the store and build the row again from the
 * same item. The last test covers plain text helpers that need no store.
 */
#include "viewmodels/activity/WaitingRowStates.h"

#include "models/chat/RunRecords.h"
#include "models/tasks/SharedProposal.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "models/workspace/Wyrle.h"
#include "services/activity/AlongsideApprovalCards.h"
#include "services/attention/KeyQuestionPlaceLabels.h"
#include "services/analytics/AnalyticsVocabulary.h"
#include "tests/viewmodels/approvals/ApprovalSourceStores.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using OutcomeKind = AlongsideApprovalsOutcome::Kind;
using PhaseKind = AlongsideApprovalsPhase::Kind;

// Shared by the turn, memory and key question tests: a refusal with no more exact text ends in
// this sentence. The Slack test uses it the other way round, to prove that it is not shown.
const QString waitingTryAgain = QStringLiteral("Couldn't confirm your answer. Try again.");

// Apart from the display state the card is the same on each call, so a different result comes from
// that state or from the other arguments.
ApprovalCardViewModel waitingTurnCard(ApprovalDisplayState displayState)
{
    HermesApprovalRequest request;
    request.id = QStringLiteral("req-1");
    request.runId = QStringLiteral("run-1");
    request.evidenceVersion = 2;
    request.title = QStringLiteral("Run the migration");
    request.actions = {QStringLiteral("once"), QStringLiteral("deny")};
    return ApprovalCardViewModel::make(request, QStringLiteral("turn-1"), displayState);
}

// Stands for a manager with no text of its own, which lets the page's wording through.
std::optional<QString> noRefusal(const AlongsideApproval &)
{
    return std::nullopt;
}

TEST(WaitingRowStates, ATurnApprovalShowsWhatThePageRecorded)
{
    // With no answers and no refusals the row is in its plain state, the baseline for the cases
    // after it.
    const ApprovalCardViewModel card = waitingTurnCard(ApprovalDisplayState::pending);
    const std::optional<WaitingApprovalRow> asking = waitingrows::turnApproval(card, QStringLiteral("t1"),
        QStringLiteral("Launch"), QStringLiteral("Garden"), {}, {}, noRefusal);
    ASSERT_TRUE(asking);
    EXPECT_EQ(asking->approval,
        *alongsideApproval(card, QStringLiteral("t1"), QStringLiteral("Launch"), QStringLiteral("Garden")));
    EXPECT_EQ(asking->phase.kind, PhaseKind::asking);
    EXPECT_EQ(asking->errorText, std::nullopt);
    EXPECT_FALSE(asking->disabled);

    // Answers and refusals are looked up by the approval's id, not by the turn or request id. It
    // is taken from the first row so the test doesn't repeat how it is put together.
    const QString id = asking->approval.id;
    const QHash<QString, AlongsideApprovalsOutcome> answers{{id, {.kind = OutcomeKind::denied}}};
    const std::optional<WaitingApprovalRow> answered = waitingrows::turnApproval(card, QStringLiteral("t1"),
        QStringLiteral("Launch"), QStringLiteral("Garden"), answers, {}, noRefusal);
    EXPECT_EQ(answered->phase,
        (AlongsideApprovalsPhase{.kind = PhaseKind::answered, .outcome = {.kind = OutcomeKind::denied}}));

    // The page's refusal, unless the manager has its own text.
    const QSet<QString> declined{id};
    EXPECT_EQ(
        waitingrows::turnApproval(card, QStringLiteral("t1"), QString(), QString(), {}, declined, noRefusal)->errorText,
        waitingTryAgain);
    // Gives a text for any approval. It is tried both with and without the id among the declined,
    // because the manager's text must show in either case.
    const auto managerText = [](const AlongsideApproval &) {
        return std::optional<QString>(QStringLiteral("The run moved on."));
    };
    EXPECT_EQ(waitingrows::turnApproval(card, QStringLiteral("t1"), QString(), QString(), {}, declined, managerText)
                  ->errorText,
        QStringLiteral("The run moved on."));
    EXPECT_EQ(
        waitingrows::turnApproval(card, QStringLiteral("t1"), QString(), QString(), {}, {}, managerText)->errorText,
        QStringLiteral("The run moved on."));

    // A card that cannot be answered beside the conversation has no row of its own.
    EXPECT_FALSE(waitingrows::turnApproval(waitingTurnCard(ApprovalDisplayState::submitting), QStringLiteral("t1"),
        QString(), QString(), {}, {}, noRefusal));
}

// The status is compared exactly. "pending" alone leaves the default phase and "approved" alone
// counts as approved; the rest end as denied, including "expired" and "Pending" with a capital.
TEST(WaitingRowStates, AMemoryProposalFollowsItsStatusAndItsStore)
{
    struct Case
    {
        const char *status;
        AlongsideApprovalsPhase phase;
    };
    const QList<Case> cases{
        {"pending", {}},
        {"approved", {.kind = PhaseKind::answered, .outcome = {.kind = OutcomeKind::approved}}},
        {"rejected", {.kind = PhaseKind::answered, .outcome = {.kind = OutcomeKind::denied}}},
        {"expired", {.kind = PhaseKind::answered, .outcome = {.kind = OutcomeKind::denied}}},
        {"Pending", {.kind = PhaseKind::answered, .outcome = {.kind = OutcomeKind::denied}}},
    };
    ApprovalSourceStores stores;
    for (const Case &c : cases) {
        // Nothing has been loaded into the stores during this loop, so the phase can come from the
        // proposal's status alone.
        MemoryProposal proposal = ApprovalSourceStores::proposal(QStringLiteral("m-1"), QStringLiteral("t1"));
        proposal.status = QString::fromLatin1(c.status);
        const WaitingApprovalRow row = waitingrows::memoryProposal(proposal, *stores.memory);
        EXPECT_EQ(row.phase, c.phase) << c.status;
        EXPECT_EQ(row.approval.id, QStringLiteral("memory:m-1"));
    }

    // A refused review marks it failed; the row says so and stays enabled.
    stores.proposals = {ApprovalSourceStores::proposal(QStringLiteral("m-1"), QStringLiteral("t1"))};
    // The order counts: the proposal is loaded first, then accept is switched off, so that the
    // review is what gets refused.
    stores.load();
    stores.accept = false;
    runTask(stores.memory->review(QStringLiteral("m-1"), true, std::nullopt));
    // Built from the unchanged proposal in the list. The error therefore comes from what the
    // memory store remembers about m-1, not from the proposal.
    const WaitingApprovalRow failed = waitingrows::memoryProposal(stores.proposals[0], *stores.memory);
    EXPECT_EQ(failed.errorText, waitingTryAgain);
    EXPECT_FALSE(failed.disabled);
}

// Unlike the other rows, a draft's phase never turns to answered here. A result shows through the
// disabled flag, and through an error text when Slack refused.
TEST(WaitingRowStates, ASlackDraftStaysAskingAndIsDisabledOnceItHasAResult)
{
    ApprovalSourceStores stores;
    // Two drafts are needed because s-1 is used up by the successful answer; the refusal is then
    // tried on s-2, which has no result yet.
    stores.drafts = {ApprovalSourceStores::draft(QStringLiteral("s-1"), QStringLiteral("t1")),
        ApprovalSourceStores::draft(QStringLiteral("s-2"), QStringLiteral("t1"))};
    stores.load();
    const WaitingApprovalRow waiting = waitingrows::slackDraft(stores.drafts[0], *stores.slack);
    EXPECT_EQ(waiting.phase.kind, PhaseKind::asking);
    EXPECT_EQ(waiting.errorText, std::nullopt);
    EXPECT_FALSE(waiting.disabled);

    // Sent: no error text, and it stays disabled.
    runTask(stores.slack->answer(QStringLiteral("s-1"), true, std::nullopt));
    const WaitingApprovalRow sent = waitingrows::slackDraft(stores.drafts[0], *stores.slack);
    EXPECT_EQ(sent.phase.kind, PhaseKind::asking);
    EXPECT_EQ(sent.errorText, std::nullopt);
    EXPECT_TRUE(sent.disabled);

    // Slack refused it: its own words.
    stores.slackResult =
        SlackDraftResult{.status = QStringLiteral("failed"), .errorCode = QStringLiteral("is_archived")};
    // Runs after slackResult is replaced, so this answer meets the failure while the earlier one
    // for s-1 had the default result.
    runTask(stores.slack->answer(QStringLiteral("s-2"), true, std::nullopt));
    const WaitingApprovalRow refused = waitingrows::slackDraft(stores.drafts[1], *stores.slack);
    ASSERT_TRUE(refused.errorText);
    // Compared with the store's own outcome text instead of a written-out sentence, so the wording
    // can change in one place. The next check makes sure it isn't the general sentence.
    EXPECT_EQ(refused.errorText, stores.slack->answerOutcome(QStringLiteral("s-2")));
    EXPECT_NE(refused.errorText, waitingTryAgain);
    // A refusal disables the draft as well, whereas a failed memory review or key answer leaves
    // its row enabled for another try.
    EXPECT_TRUE(refused.disabled);
}

TEST(WaitingRowStates, AKeyQuestionFollowsItsStore)
{
    ApprovalSourceStores stores;
    // k-1 is answered with success and k-2 with a refusal, so the first result can't colour the
    // second.
    stores.questions = {ApprovalSourceStores::question(QStringLiteral("k-1")),
        ApprovalSourceStores::question(QStringLiteral("k-2"))};
    stores.load();
    const KeyQuestionPlace place{.threadTitle = QStringLiteral("Launch"), .wyrleName = QStringLiteral("a wyrle")};
    const WaitingApprovalRow asking = waitingrows::keyQuestion(stores.questions[0], place, *stores.keys);
    EXPECT_EQ(asking.approval, alongsideApproval(stores.questions[0], place.threadTitle, place.wyrleName));
    EXPECT_EQ(asking.phase.kind, PhaseKind::asking);

    runTask(stores.keys->answer(QStringLiteral("k-1"), QStringLiteral("Deny"), std::nullopt,
        AnalyticsEntryPoint::inlineContent));
    // The expected outcome is read back from the store's answered map, so this checks that the row
    // passes it on, not how "Deny" is turned into an outcome.
    EXPECT_EQ(waitingrows::keyQuestion(stores.questions[0], place, *stores.keys).phase,
        (AlongsideApprovalsPhase{.kind = PhaseKind::answered,
            .outcome = stores.keys->answered().value(QStringLiteral("k-1"))}));

    stores.accept = false;
    runTask(stores.keys->answer(QStringLiteral("k-2"), QStringLiteral("Approve"), std::nullopt,
        AnalyticsEntryPoint::inlineContent));
    // After a refusal the question is still open: the phase stays asking and the row enabled, with
    // the error text as the sole sign of the failed attempt.
    const WaitingApprovalRow failed = waitingrows::keyQuestion(stores.questions[1], place, *stores.keys);
    EXPECT_EQ(failed.errorText, waitingTryAgain);
    EXPECT_EQ(failed.phase.kind, PhaseKind::asking);
    EXPECT_FALSE(failed.disabled);
}

TEST(WaitingRowStates, CardTextsOfQuestionsAndSharedProposals)
{
    const Wyrle garden{.id = QStringLiteral("w1"), .name = QStringLiteral("Garden")};
    const ActivityCardContents known =
        waitingrows::waitingCard(QStringLiteral("Launch"), garden, QStringLiteral("Go?"));
    EXPECT_EQ(known.title, QStringLiteral("Launch"));
    EXPECT_EQ(known.wyrle, QStringLiteral("Garden"));
    EXPECT_EQ(known.wyrleIcon, garden);
    EXPECT_EQ(known.detail, QStringLiteral("Go?"));
    EXPECT_EQ(known.detailStyle, ActivityCardDetailStyle::ink);
    EXPECT_EQ(known.trailing, std::nullopt);
    EXPECT_TRUE(known.framed);
    // Without a wyrle the card still gets a name, the words "a wyrle", but no icon, since there is
    // nothing to draw it from.
    const ActivityCardContents unknown = waitingrows::waitingCard(QStringLiteral("Launch"), std::nullopt, QString());
    EXPECT_EQ(unknown.wyrle, QStringLiteral("a wyrle"));
    EXPECT_EQ(unknown.wyrleIcon, std::nullopt) << "a wyrle not among the user's shows no icon";

    EXPECT_EQ(waitingrows::questionDetail(QStringLiteral("Which branch?")), QStringLiteral("Which branch?"));
    // An absent question gets a general line, so the card is not left without a detail text.
    EXPECT_EQ(waitingrows::questionDetail(std::nullopt), QStringLiteral("Waiting for your answer"));

    PendingSharedProposal pending;
    pending.id = QStringLiteral("p-1");
    pending.wyrleId = QStringLiteral("w1");
    struct StageCase
    {
        const char *stage;
        const char *detail;
    };
    // Just the exact word "final" picks the final text. "Final" with a capital and an empty stage
    // fall to the same text as "draft", so an unknown stage reads as a request to start the
    // discussion.
    for (const StageCase &c : {StageCase{"final", "Final version waiting for your approval"},
             StageCase{"draft", "Waiting for your approval to start the discussion"},
             StageCase{"Final", "Waiting for your approval to start the discussion"},
             StageCase{"", "Waiting for your approval to start the discussion"}}) {
        pending.stage = QString::fromLatin1(c.stage);
        EXPECT_EQ(waitingrows::sharedProposalDetail(pending), QString::fromLatin1(c.detail)) << c.stage;
    }

    // Goes down the ways a title can be missing, one step at a time: no stored card, a card
    // without content, content with an empty title. They share the fallback "Shared proposal", and
    // the message after each check tells which step failed.
    QMap<QString, SharedProposal> cards;
    EXPECT_EQ(waitingrows::sharedProposalTitle(pending, cards), QStringLiteral("Shared proposal")) << "not stored";
    SharedProposal stored;
    stored.id = QStringLiteral("p-1");
    cards.insert(stored.id, stored);
    EXPECT_EQ(waitingrows::sharedProposalTitle(pending, cards), QStringLiteral("Shared proposal")) << "no content";
    stored.content = SharedProposal::Content{};
    // The map holds a copy, so a change to stored isn't seen until it is inserted again; insert
    // replaces the value already under p-1.
    cards.insert(stored.id, stored);
    EXPECT_EQ(waitingrows::sharedProposalTitle(pending, cards), QStringLiteral("Shared proposal")) << "empty title";
    stored.content->title = QStringLiteral("Offsite plan");
    cards.insert(stored.id, stored);
    EXPECT_EQ(waitingrows::sharedProposalTitle(pending, cards), QStringLiteral("Offsite plan"));
}

} // namespace
} // namespace quorell::test
