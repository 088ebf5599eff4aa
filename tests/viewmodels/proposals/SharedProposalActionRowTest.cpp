// The action row of a proposal card shows exactly what the viewer's
// permissions allow, in its fixed order.

#include "viewmodels/proposals/SharedProposalActionRow.h"

#include "tests/models/tasks/SharedProposalSamples.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;
using Kind = proposalcard::RowItemKind;

namespace {

// A card whose viewer may do nothing at all.
SharedProposal actionRowBareCard()
{
    // The new viewer has only a user id, so each permission keeps its default and a case turns on
    // just what it needs. The sample's content stays, including the assignment "a1" that the cases
    // refer to.
    SharedProposal card = sampleSharedProposal();
    card.viewer = SharedProposalViewer{.userId = u8("u1")};
    return card;
}

// Reduces the row to its kinds in order, with the capabilities worked out from the same card, so a
// case can't pair a card with another card's permissions.
QList<Kind> actionRowKinds(const SharedProposal &card)
{
    QList<Kind> kinds;
    for (const proposalcard::RowItem &item : proposalcard::actionRowItems(card, SharedProposalCapabilities::of(card)))
        kinds.append(item.kind);
    return kinds;
}

} // namespace

TEST(SharedProposalActionRow, ShowsWhatThePermissionsAllowInTheRowsOrder)
{
    // The change is applied to a new bare card for each case, so nothing carries over from one to
    // the next.
    struct Case
    {
        const char *name;
        std::function<void(SharedProposal &)> change;
        QList<Kind> kinds;
    };
    const QList<Case> cases{
        {"no permission: an empty row, no divider", [](SharedProposal &) {}, {}},
        {"every permission",
            [](SharedProposal &card) {
                // The divider splits the answers to the proposal from edit, lock and withdraw.
                // waitingForAgents is missing because being the author is not a permission, and
                // isAuthor stays off here.
                card.viewer = SharedProposalViewer{.userId = u8("u1"),
                    .canApprove = true,
                    .canRequestChanges = true,
                    .canDecline = true,
                    .canEdit = true,
                    .canLock = true,
                    .choosableAssignmentIds = {u8("a1")},
                    .canWithdraw = true,
                    .canDiscuss = true,
                    .startableAssignmentIds = {u8("a1")}};
            },
            {Kind::approve, Kind::chooseAgent, Kind::startAgent, Kind::requestChanges, Kind::decline, Kind::discuss,
                Kind::divider, Kind::edit, Kind::lock, Kind::withdraw}},
        {"approval needs readable content",
            [](SharedProposal &card) {
                // Approve is dropped with the content, and no divider appears, as nothing from the
                // second group is allowed.
                card.viewer.canApprove = true;
                card.contentAvailable = false;
            },
            {}},
        {"edit without content keeps the divider",
            [](SharedProposal &card) {
                // The permission to edit is enough to bring the divider, but the edit item needs
                // content as well, so the divider stands alone.
                card.viewer.canEdit = true;
                card.content.reset();
            },
            {Kind::divider}},
        {"only withdraw", [](SharedProposal &card) { card.viewer.canWithdraw = true; },
            {Kind::divider, Kind::withdraw}},
        {"the author sees who still has to choose an agent",
            [](SharedProposal &card) {
                // The waiting line needs both an author and an assignment without an agent. It
                // comes before lock and doesn't replace it.
                card.viewer.isAuthor = true;
                card.viewer.canLock = true;
                card.content->assignments[0].agentChosen = false;
            },
            {Kind::divider, Kind::waitingForAgents, Kind::lock}},
        {"a non-author is not told", [](SharedProposal &card) { card.content->assignments[0].agentChosen = false; },
            {}},
        {"choosable ids not in the content offer nothing",
            [](SharedProposal &card) { card.viewer.choosableAssignmentIds = {u8("elsewhere")}; }, {}},
    };
    for (const Case &testCase : cases) {
        SharedProposal card = actionRowBareCard();
        testCase.change(card);
        EXPECT_EQ(actionRowKinds(card), testCase.kinds) << testCase.name;
    }
}

TEST(SharedProposalActionRow, AgentItemsCarryTheirAssignmentAndTheWaitingLineItsSentence)
{
    // None of edit, lock and withdraw is allowed, so there is no divider and the row has three
    // items: choose, start and the waiting line.
    SharedProposal card = actionRowBareCard();
    card.viewer.isAuthor = true;
    card.viewer.choosableAssignmentIds = {u8("a1")};
    card.viewer.startableAssignmentIds = {u8("a1")};
    card.content->assignments[0].agentChosen = false;
    const QList<proposalcard::RowItem> row = proposalcard::actionRowItems(card, SharedProposalCapabilities::of(card));
    ASSERT_EQ(row.size(), 3);
    EXPECT_EQ(row[0].assignment->id, u8("a1"));
    EXPECT_EQ(row[1].assignment->id, u8("a1"));
    EXPECT_EQ(row[2].text,
        u8("Waiting for Bo to choose one of their own agents before the final version can be locked."));

    EXPECT_EQ(proposalcard::chooseAgentTitle(card.content->assignments[0]), u8("Choose My Agent…"));
    // The title depends on the assignment alone: the same one reads "Choose" before it has an
    // agent and "Change" after.
    card.content->assignments[0].agentChosen = true;
    EXPECT_EQ(proposalcard::chooseAgentTitle(card.content->assignments[0]), u8("Change My Agent…"));
}
