// The lines a proposal card writes about the proposal, its people and their
// comments.

#include "viewmodels/proposals/SharedProposalCardText.h"

#include "tests/models/tasks/SharedProposalSamples.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

TEST(SharedProposalCardText, HeaderAndClosingLines)
{
    SharedProposal card = sampleSharedProposal();
    EXPECT_EQ(proposalcard::headerLine(card), u8("Shared proposal from Ana · Version 3"));
    // An empty optional means that no closing line is written. That holds for the two statuses
    // that are still open and for "archived", which stands for a status this code doesn't know.
    const QList<std::pair<const char *, std::optional<QString>>> closing{
        {"pending", std::nullopt},
        {"changes_requested", std::nullopt},
        {"approved", u8("A decision and a task for each responsibility were added to this wyrle.")},
        {"declined", u8("Nothing was started.")},
        {"withdrawn", u8("Nothing was started.")},
        {"archived", std::nullopt},
    };
    for (const auto &[status, line] : closing) {
        card.status = u8(status);
        EXPECT_EQ(proposalcard::closingLine(card), line) << status;
    }
    // An unknown status reads by stage, like pending.
    card.stage = u8("final");
    // The status is still "archived" here, left by the loop's last row, so the order of the table
    // matters to this check.
    EXPECT_EQ(card.statusText(), u8("Round 2 of 2. Everyone approves this exact version."));
}

// The viewer's own id wins over the listed name: u1 reads "You" although its entry says Ana. An id
// listed twice takes its first entry, so u2 stays "Bo", and an id not listed at all reads
// "Someone".
TEST(SharedProposalCardText, PeopleAreNamedFromTheViewersSide)
{
    SharedProposal card = sampleSharedProposal();
    card.approvers.append(SharedProposalApprover{.userId = u8("u1"), .name = u8("Ana"), .isAuthor = true});
    card.approvers.append(SharedProposalApprover{.userId = u8("u2"), .name = u8("Bo again")});
    EXPECT_EQ(proposalcard::personName(card, u8("u1")), u8("You"));
    EXPECT_EQ(proposalcard::personName(card, u8("u2")), u8("Bo")); // the first approver of that id
    EXPECT_EQ(proposalcard::personName(card, u8("u9")), u8("Someone"));
    EXPECT_EQ(proposalcard::approverName(card, card.approvers[1]), u8("You"));
    EXPECT_EQ(proposalcard::approverName(card, card.approvers[0]), u8("Bo"));
}

TEST(SharedProposalCardText, ApproverSymbolsFollowTheAnswerThatCountsNow)
{
    SharedProposal card = sampleSharedProposal();
    // Just the first round is answered. The final state stays unset, which is different from
    // "pending" further down.
    SharedProposalApprover approver{.userId = u8("u2"), .gate1State = u8("approved")};
    EXPECT_EQ(proposalcard::approverSymbol(card, approver), u8("checkmark.circle"));
    // At the final round without a final answer, the first round's counts.
    card.stage = u8("final");
    EXPECT_EQ(proposalcard::approverSymbol(card, approver), u8("checkmark.circle"));
    approver.finalState = u8("changes_requested");
    EXPECT_EQ(proposalcard::approverSymbol(card, approver), u8("pencil.circle"));
    approver.finalState = u8("declined");
    EXPECT_EQ(proposalcard::approverSymbol(card, approver), u8("xmark.circle"));
    // Pending is a state of its own and doesn't fall back to the first round. The approval given
    // there no longer shows, and the symbol turns from the earlier checkmark to a dotted circle.
    approver.finalState = u8("pending");
    EXPECT_EQ(proposalcard::approverSymbol(card, approver), u8("circle.dotted"));
    EXPECT_EQ(approver.stateLabel(card), u8("Waiting"));
}

// An empty comment and a missing one are both left out, and the rest keep their order. Headings
// carry the version that was answered, not the card's current one.
TEST(SharedProposalCardText, CommentsListOnlyResponsesWithWords)
{
    SharedProposal card = sampleSharedProposal();
    EXPECT_EQ(proposalcard::comments(card),
        (QList<proposalcard::Comment>{{.heading = u8("Bo · Version 1"), .text = u8("ok")}}));
    card.responses = {
        SharedProposalResponse{.userId = u8("u1"), .version = 2, .comment = u8("Mine")},
        SharedProposalResponse{.userId = u8("u2"), .version = 2, .comment = u8("")},
        SharedProposalResponse{.userId = u8("u2"), .version = 3},
        SharedProposalResponse{.userId = u8("u7"), .version = 3, .comment = u8("Drive-by")},
    };
    EXPECT_EQ(proposalcard::comments(card),
        (QList<proposalcard::Comment>{{.heading = u8("You · Version 2"), .text = u8("Mine")},
            {.heading = u8("Someone · Version 3"), .text = u8("Drive-by")}}));
    // Taking the first and last away leaves the two responses without words, so the list has to
    // come out empty.
    card.responses.removeFirst();
    card.responses.removeLast();
    EXPECT_TRUE(proposalcard::comments(card).isEmpty());
}

// A stage this code doesn't know, here "someday", shows the lines like the later stages do;
// "initial" hides them.
TEST(SharedProposalCardText, AgentLinesShowFromTheDiscussionOn)
{
    SharedProposal card = sampleSharedProposal();
    for (const char *stage : {"discussion", "final", "someday"}) {
        card.stage = u8(stage);
        EXPECT_TRUE(proposalcard::showsAgentLines(card)) << stage;
    }
    card.stage = u8("initial");
    EXPECT_FALSE(proposalcard::showsAgentLines(card));
}
