// The store over the live transport against the demo backend: the seeded
// proposal waits for the demo user, who answers it and sees it move on.

#include "services/proposals/SharedProposalStore.h"

#include "tests/services/proposals/SharedProposalDemoFixture.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/support/TestText.h"
#include "tools/fakebackend/Fixtures.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

namespace {

const QString demoProposalStudio = u8("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString demoProposalThread = u8("c1d2e3f4-0003-4a00-8000-000000000003");

using SharedProposalDemoTest = SharedProposalDemoFixture;

} // namespace

TEST_F(SharedProposalDemoTest, TheSeededProposalWaitsForTheDemoUserUntilAnswered)
{
    ASSERT_TRUE(runTask(store->refreshPending()));
    ASSERT_EQ(store->pending().size(), 1);
    const PendingSharedProposal waiting = store->pending().first();
    EXPECT_EQ(waiting.threadId, demoProposalThread);
    EXPECT_EQ(waiting.stage, u8("initial"));

    const std::optional<SharedProposal> card = runTask(store->loadCard(demoProposalThread, demoProposalStudio));
    ASSERT_TRUE(card);
    EXPECT_EQ(store->proposalTitle(demoProposalThread), u8("Move the Studio launch to Thursday"));
    EXPECT_EQ(card->statusText(), u8("Round 1 of 2. Everyone approves before the discussion starts."));
    EXPECT_TRUE(runTask(store->refreshWyrleCards(demoProposalStudio)));

    const SharedProposalOutcome approved = runTask(store->perform(proposalaction::Approve{}, *card, std::nullopt));
    const auto *updated = std::get_if<proposaloutcome::Updated>(&approved);
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(updated->proposal.stage, u8("discussion"));
    EXPECT_EQ(updated->proposal.agentChoiceNotice(),
        u8("Waiting for Demo User to choose one of their own agents before the final version can be locked."));
    EXPECT_EQ(store->card(demoProposalThread), updated->proposal);

    // The pending list follows once the event loop turns.
    EXPECT_TRUE(runLoopUntil([&] { return store->pending().isEmpty(); }));

    // The card as it was no longer matches: the backend refuses, the store
    // reloads it and says why.
    const SharedProposalOutcome again = runTask(store->perform(proposalaction::Decline{}, *card, std::nullopt));
    const auto *refreshed = std::get_if<proposaloutcome::Refreshed>(&again);
    ASSERT_NE(refreshed, nullptr);
    EXPECT_EQ(refreshed->message, u8("This proposal changed. Here is the latest version."));
    EXPECT_EQ(refreshed->proposal, updated->proposal);

    // Only the author may withdraw: a refusal takes the card away.
    EXPECT_EQ(runTask(store->perform(proposalaction::Withdraw{}, updated->proposal, std::nullopt)),
        SharedProposalOutcome(proposaloutcome::Failed{u8("This proposal isn't available to you anymore.")}));
    EXPECT_EQ(store->card(demoProposalThread), std::nullopt);
    EXPECT_EQ(runTask(store->loadCard(u8("no-such-thread"), demoProposalStudio)), std::nullopt);
}

TEST_F(SharedProposalDemoTest, TheDemoUserChoosesOneOfTheirOwnAgentsForTheirResponsibility)
{
    const QString assignment = u8("e2a4c6e8-1f3b-4d5f-8a7c-9e1b3d5f7a52");
    const QString ownAgent = u8("d4e5f6a7-0001-4b00-8000-000000000001");    // made in their personal wyrle
    const QString studioAgent = u8("d4e5f6a7-0002-4b00-8000-000000000002"); // the shared wyrle's
    const std::optional<SharedProposal> card = runTask(store->loadCard(demoProposalThread, demoProposalStudio));
    ASSERT_TRUE(card);

    EXPECT_EQ(runTask(store->perform(proposalaction::ChooseAgent{.assignmentId = assignment, .agentId = studioAgent},
                  *card, std::nullopt)),
        SharedProposalOutcome(proposaloutcome::Refreshed{.proposal = *card,
            .message = u8("That agent isn't available. Choose another of your own.")}));

    const SharedProposalOutcome chosen = runTask(store->perform(
        proposalaction::ChooseAgent{.assignmentId = assignment, .agentId = ownAgent}, *card, std::nullopt));
    const auto *updated = std::get_if<proposaloutcome::Updated>(&chosen);
    ASSERT_NE(updated, nullptr);
    EXPECT_EQ(updated->proposal.content->assignments.first().agentLine(), u8("Demo User's agent: Ombry"));

    // Mira's responsibility is not the demo user's to give an agent.
    EXPECT_EQ(
        runTask(store->perform(proposalaction::ChooseAgent{.assignmentId = u8("f3b5d7f9-2a4c-4e6a-9b8d-0f2c4e6a8b63"),
                                   .agentId = ownAgent},
            updated->proposal, std::nullopt)),
        SharedProposalOutcome(proposaloutcome::Failed{u8("This proposal isn't available to you anymore.")}));
}
