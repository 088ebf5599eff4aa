/*
 * Checks how a turn's approval card, a memory proposal, a Slack draft and a key question are each
 * turned into an AlongsideApproval by the overloads of alongsideApproval. Builders make inputs
 * that differ from a plain one in a field or two, and the tests compare the id, the texts,
 * canApprove and the source of what comes back. The turn card overload returns an optional,
 * because some cards yield no approval, while the others return a value directly. Inputs are built
 * afresh in each test, so the tests share no changing state and don't depend on their order.
 */
#include "services/activity/AlongsideApprovalCards.h"

#include "models/memory/MemoryProposal.h"
#include "models/slack/SlackDraft.h"
#include "models/timeline/ApprovalCardViewModel.h"
#include "models/workspace/KeyQuestion.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Puts the choice into both the id and the choice field: cardAction(once, 2) has the id
// approval-action:ap1:once. The version is given per action, so a test can tell whose version
// ended up in the approval's id.
ApprovalCardAction cardAction(const QString &choice, qint64 version)
{
    return ApprovalCardAction{.id = QStringLiteral("approval-action:ap1:") + choice,
        .approvalId = QStringLiteral("ap1"),
        .turnId = QStringLiteral("turn1"),
        .expectedVersion = version,
        .choice = choice};
}

// The defaults give a pending card without a kind, so a test names just what it changes.
ApprovalCardViewModel turnCard(QList<ApprovalCardAction> actions, std::optional<QString> kind = std::nullopt,
    ApprovalDisplayState state = ApprovalDisplayState::pending)
{
    return ApprovalCardViewModel{.approvalId = QStringLiteral("ap1"),
        .turnId = QStringLiteral("turn1"),
        .title = QStringLiteral("Run ls?"),
        .description = QStringLiteral("Command: ls"),
        .toolName = QStringLiteral("shell"),
        .kind = std::move(kind),
        .displayState = state,
        .availableActions = std::move(actions)};
}

// Fills in a fixed thread id, thread title and wyrle name, none of which come from the card. The
// result is empty when the card yields no approval, so check it before dereferencing.
std::optional<AlongsideApproval> fromCard(const ApprovalCardViewModel &card)
{
    return alongsideApproval(card, QStringLiteral("t1"), QStringLiteral("Thread"), QStringLiteral("Wyrle"));
}

// The conversion reads meaning from these strings: a deny action supplies the version in the id,
// and a once action makes canApprove true. An always action alone does not.
const QString once = QStringLiteral("once");
const QString deny = QStringLiteral("deny");
const QString always = QStringLiteral("always");

TEST(AlongsideApprovalCards, APlanCardOffersAllItsAnswersAndTakesItsIdFromTheDenial)
{
    // The denial has version 3 and the others 2. With equal versions the expected id ap1#3 could
    // not show which action it was taken from.
    const QList<ApprovalCardAction> actions{cardAction(once, 2), cardAction(QStringLiteral("plan"), 2),
        cardAction(deny, 3)};
    const std::optional<AlongsideApproval> approval = fromCard(turnCard(actions, QStringLiteral("plan")));
    ASSERT_TRUE(approval);
    EXPECT_EQ(approval->id, QStringLiteral("ap1#3"));
    // The plan kind replaces the card's title, "Run ls?", with a fixed question. The description
    // still becomes the summary.
    EXPECT_EQ(approval->question, QStringLiteral("Claude has a plan"));
    EXPECT_TRUE(approval->isPlan);
    EXPECT_EQ(approval->answers, actions);
    EXPECT_TRUE(approval->canApprove);
    EXPECT_EQ(approval->summary, QStringLiteral("Command: ls"));
    EXPECT_EQ(approval->toolName, QStringLiteral("shell"));
    EXPECT_EQ(approval->threadTitle, QStringLiteral("Thread"));
    EXPECT_EQ(approval->wyrleName, QStringLiteral("Wyrle"));
    // The source holds whole actions, so each keeps its own version: approve is the once action at
    // version 2, deny the denial at version 3. The plan action appears just among the answers.
    EXPECT_EQ(approval->source,
        AlongsideApproval::Source(
            AlongsideApprovalTurnSource{.threadId = QStringLiteral("t1"), .approve = actions[0], .deny = actions[2]}));
}

// Without a kind the approval carries no named answers. A lone denial still gives an approval that
// can be denied, but a denial next to always gives nothing, as does a once without a denial.
TEST(AlongsideApprovalCards, ATurnCardWithoutKindNeedsADenialAndAPlainApproval)
{
    struct Case
    {
        const char *name;
        QList<ApprovalCardAction> actions;
        // Empty when the card must yield no approval; canApprove is then not compared.
        std::optional<QString> expectedId;
        bool canApprove;
    };
    const Case cases[] = {
        {"deny only", {cardAction(deny, 4)}, QStringLiteral("ap1#4"), false},
        {"once and deny", {cardAction(once, 5), cardAction(deny, 5)}, QStringLiteral("ap1#5"), true},
        {"deny and always", {cardAction(deny, 4), cardAction(always, 4)}, std::nullopt, false},
        {"once only", {cardAction(once, 4)}, std::nullopt, false},
        {"nothing offered", {}, std::nullopt, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const std::optional<AlongsideApproval> approval = fromCard(turnCard(testCase.actions));
        // Once this holds, an approval implies an expectedId, so both dereferences below are
        // valid. A mismatch leaves the whole test and skips the remaining cases.
        ASSERT_EQ(approval.has_value(), testCase.expectedId.has_value());
        if (!approval)
            continue;
        EXPECT_EQ(approval->id, *testCase.expectedId);
        EXPECT_EQ(approval->canApprove, testCase.canApprove);
        EXPECT_EQ(approval->question, QStringLiteral("Run ls?"));
        EXPECT_FALSE(approval->isPlan);
        EXPECT_TRUE(approval->answers.isEmpty()) << "named answers only for a card with a kind";
    }
}

TEST(AlongsideApprovalCards, OnlyAPendingTurnCardBecomesACard)
{
    // Once and deny would convert on a pending card, as the case above shows, so here the display
    // state alone makes the result empty.
    for (const ApprovalDisplayState state : {ApprovalDisplayState::submitting, ApprovalDisplayState::resolved,
             ApprovalDisplayState::failed, ApprovalDisplayState::stale}) {
        EXPECT_FALSE(fromCard(turnCard({cardAction(once, 1), cardAction(deny, 1)}, std::nullopt, state)));
    }
    // A kind other than plan keeps the title as the question. An always action is accepted here,
    // though next to a denial it ruled out a card without a kind.
    const std::optional<AlongsideApproval> other = fromCard(turnCard({cardAction(always, 7)}, QStringLiteral("tool")));
    ASSERT_TRUE(other) << "a card with a kind needs no denial";
    EXPECT_EQ(other->id, QStringLiteral("ap1#7")) << "version of the first action";
    EXPECT_EQ(other->question, QStringLiteral("Run ls?"));
    EXPECT_FALSE(other->canApprove);
}

// A new memory for wyrle w1, without a target memory, document or thread. It is returned by value,
// so each case changes its own copy.
MemoryProposal proposal()
{
    return MemoryProposal{.id = QStringLiteral("m1"),
        .wyrleId = QStringLiteral("w1"),
        .content = QStringLiteral("Likes tea"),
        .status = QStringLiteral("pending")};
}

TEST(AlongsideApprovalCards, MemoryProposalTexts)
{
    // An unset shared leaves out the sentence on who can read the stored copy; true adds it.
    const auto withDocument = [](int memories, std::optional<bool> shared) {
        MemoryProposal p = proposal();
        p.sourceDocument =
            MemoryProposalDocument{.title = QStringLiteral("Plan"), .memories = memories, .sharedWyrle = shared};
        return p;
    };
    // For a new memory, this wyrle id switches the wording from the wyrle to "about you".
    const auto personal = [] {
        MemoryProposal p = proposal();
        p.wyrleId = QStringLiteral("personal");
        return p;
    };
    // A target memory turns the question from "Remember" into "Change". The scope user then gives
    // the "about you" wording even though the wyrle id is still w1.
    const auto change = [](MemoryProposal p, std::optional<QString> scope = std::nullopt) {
        p.targetMemoryId = QStringLiteral("mem9");
        p.scope = std::move(scope);
        return p;
    };
    const QString document = QStringLiteral("Save this document to the wyrle's memory?");
    struct Case
    {
        const char *name;
        MemoryProposal proposal;
        QString question;
        QString summary;
    };
    // A document replaces both the question and the content in the summary. The count also changes
    // the wording: 0 gives "0 memories, one per heading", while 1 gives "1 memory" without the
    // part on headings.
    const Case cases[] = {
        {"new, wyrle", proposal(), QStringLiteral("Remember this for the wyrle?"), QStringLiteral("Likes tea")},
        {"new, personal", personal(), QStringLiteral("Remember this about you?"), QStringLiteral("Likes tea")},
        {"change, user scope", change(proposal(), QStringLiteral("user")),
            QStringLiteral("Change this memory about you?"), QStringLiteral("Likes tea")},
        {"change, wyrle", change(proposal()), QStringLiteral("Change this memory for the wyrle?"),
            QStringLiteral("Likes tea")},
        {"document of none", withDocument(0, std::nullopt), document,
            QStringLiteral("“Plan” from Google Drive, 0 memories, one per heading, when proposed.\n"
                           "A copy is stored in Quorell.")},
        {"document of one, shared", withDocument(1, true), document,
            QStringLiteral("“Plan” from Google Drive, 1 memory, when proposed.\nA copy is stored in Quorell. Every "
                           "member of this wyrle can read it, including members who can't open the document in "
                           "Google Drive.")},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const AlongsideApproval approval =
            alongsideApproval(testCase.proposal, QStringLiteral("About me"), QStringLiteral("Ombry"));
        // The proposal's own id behind a prefix. Drafts and key questions use other prefixes, so
        // equal ids of different kinds stay distinct.
        EXPECT_EQ(approval.id, QStringLiteral("memory:m1"));
        EXPECT_EQ(approval.question, testCase.question);
        EXPECT_EQ(approval.summary, testCase.summary);
        EXPECT_TRUE(approval.canApprove);
        EXPECT_EQ(approval.source,
            AlongsideApproval::Source(AlongsideApprovalMemoryProposalSource{QStringLiteral("m1")}));
        EXPECT_EQ(approval.threadTitle, QStringLiteral("About me"));
        EXPECT_FALSE(approval.toolName);
    }
}

TEST(AlongsideApprovalCards, AnUnreadableOrStaleProposalCanOnlyBeDenied)
{
    // Both flags are set to pin down which one wins: the texts are those of an unreadable
    // proposal, with no sign of stale.
    MemoryProposal both = proposal();
    both.unreadable = true;
    both.stale = true;
    const AlongsideApproval unreadable = alongsideApproval(both, {}, {});
    EXPECT_EQ(unreadable.question, QStringLiteral("This memory proposal can't be opened"));
    EXPECT_EQ(unreadable.summary, QStringLiteral("Its text can't be opened, so it can only be denied."));
    EXPECT_FALSE(unreadable.canApprove);

    // Stale alone leaves the usual question in place and just takes away the approval.
    MemoryProposal stale = proposal();
    stale.stale = true;
    const AlongsideApproval staleApproval = alongsideApproval(stale, {}, {});
    EXPECT_EQ(staleApproval.question, QStringLiteral("Remember this for the wyrle?"));
    EXPECT_FALSE(staleApproval.canApprove);
}

TEST(AlongsideApprovalCards, SlackDraftTexts)
{
    // The thread timestamp selects "Reply in a thread" over "Send this to". An unset text means
    // that this device can't read the draft.
    const auto draft = [](std::optional<QString> threadTs, std::optional<QString> text, std::optional<QString> link) {
        return SlackDraft{.id = QStringLiteral("d1"),
            .channelName = QStringLiteral("general"),
            .threadTs = std::move(threadTs),
            .text = std::move(text),
            .linkURL = std::move(link)};
    };
    const QString unreadable =
        QStringLiteral("This device can't open the text. Deny it, or answer on the device that can.");
    struct Case
    {
        const char *name;
        SlackDraft draft;
        QString question;
        QString summary;
        bool canApprove;
    };
    // The last case has a link but no text: the notice replaces the whole summary, so the sentence
    // on the link is not appended, and the draft can't be approved.
    const Case cases[] = {
        {"channel", draft(std::nullopt, QStringLiteral("Hi"), std::nullopt),
            QStringLiteral("Send this to #general as you?"), QStringLiteral("Hi"), true},
        {"thread with link", draft(QStringLiteral("17.1"), QStringLiteral("Hi"), QStringLiteral("https://q/a")),
            QStringLiteral("Reply in a #general thread as you?"),
            QStringLiteral("Hi\n\nFollowed by an Open in Quorell link to the asset."), true},
        {"unreadable with link", draft(std::nullopt, std::nullopt, QStringLiteral("https://q/a")),
            QStringLiteral("Send this to #general as you?"), unreadable, false},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const AlongsideApproval approval = alongsideApproval(testCase.draft, {}, {});
        EXPECT_EQ(approval.id, QStringLiteral("slack:d1"));
        EXPECT_EQ(approval.question, testCase.question);
        EXPECT_EQ(approval.summary, testCase.summary);
        EXPECT_EQ(approval.canApprove, testCase.canApprove);
        EXPECT_EQ(approval.toolName, QStringLiteral("slack.sendMessage"));
    }
}

TEST(AlongsideApprovalCards, KeyQuestionTextsAndChoices)
{
    const auto question = [](std::optional<MemoryProposalAccessKey> key, std::optional<QString> context,
                              QStringList choices) {
        return KeyQuestion{.id = QStringLiteral("q1"),
            .question = QStringLiteral("Deploy?"),
            .choices = std::move(choices),
            .context = std::move(context),
            .viaKey = std::move(key)};
    };
    // The order matters. Approve followed by Deny is treated as the plain pair and gives no named
    // choices, while the reversed list is passed on as it stands.
    const QStringList approveDeny{QStringLiteral("Approve"), QStringLiteral("Deny")};
    const QStringList denyApprove{QStringLiteral("Deny"), QStringLiteral("Approve")};
    struct Case
    {
        const char *name;
        KeyQuestion question;
        QString summary;
        QStringList choices;
    };
    // An empty label reads the same as no key at all. A context goes on a line of its own below
    // the asker.
    const Case cases[] = {
        {"labelled key, context",
            question(MemoryProposalAccessKey{QStringLiteral("CI")}, QStringLiteral("Build 12"), approveDeny),
            QStringLiteral("Asked by Key “CI”\nBuild 12"), {}},
        {"empty label", question(MemoryProposalAccessKey{QString()}, std::nullopt, denyApprove),
            QStringLiteral("Asked by an access key"), denyApprove},
        {"no key", question(std::nullopt, std::nullopt, {QStringLiteral("Now")}),
            QStringLiteral("Asked by an access key"), {QStringLiteral("Now")}},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const AlongsideApproval approval = alongsideApproval(testCase.question, {}, {});
        EXPECT_EQ(approval.id, QStringLiteral("key-question:q1"));
        EXPECT_EQ(approval.question, QStringLiteral("Deploy?"));
        EXPECT_EQ(approval.summary, testCase.summary);
        EXPECT_EQ(approval.choices, testCase.choices);
        EXPECT_TRUE(approval.canApprove);
    }
}

TEST(AlongsideApprovalCards, EachCardNamesTheThreadItWaitsIn)
{
    const QString thread = QStringLiteral("t9");
    MemoryProposal inThread = proposal();
    inThread.threadId = thread;
    const SlackDraft draft{.id = QStringLiteral("d1"), .threadId = thread, .channelName = QStringLiteral("general")};
    const KeyQuestion asked{.id = QStringLiteral("q1"), .threadId = thread, .question = QStringLiteral("Deploy?")};
    struct Case
    {
        const char *name;
        AlongsideApproval approval;
        std::optional<QString> threadId;
    };
    // The turn card takes its thread from the argument in fromCard, the others from their own
    // threadId field. An unset field must stay an empty optional rather than become an empty
    // string. The dereference in the first case relies on a pending card with once and deny
    // yielding an approval.
    const Case cases[] = {
        {"turn", *fromCard(turnCard({cardAction(once, 1), cardAction(deny, 1)})), QStringLiteral("t1")},
        {"proposal", alongsideApproval(inThread, {}, {}), thread},
        {"proposal of no thread", alongsideApproval(proposal(), {}, {}), std::nullopt},
        {"Slack draft", alongsideApproval(draft, {}, {}), thread},
        {"key question", alongsideApproval(asked, {}, {}), thread},
        {"key question of no thread", alongsideApproval(KeyQuestion{.id = QStringLiteral("q2")}, {}, {}), std::nullopt},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(testCase.approval.threadId, testCase.threadId);
    }
}

} // namespace
