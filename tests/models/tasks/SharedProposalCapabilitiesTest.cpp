// What the viewer of a card may do: approval needs readable content, and the
// assignment lists keep the content's order.

#include "models/tasks/SharedProposalCapabilities.h"

#include "tests/models/tasks/SharedProposalSamples.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using quorell::test::u8;

namespace {

// The id doubles as the user name and the rest keeps its defaults, so two calls with the same id
// compare equal. The expected lists below rely on that.
SharedProposalAssignment capabilityAssignment(const char *id)
{
    SharedProposalAssignment assignment;
    assignment.id = u8(id);
    assignment.userName = u8(id);
    return assignment;
}

} // namespace

TEST(SharedProposalCapabilities, ApprovalNeedsTheRightAndReadableContent)
{
    const SharedProposal card = test::sampleSharedProposal();
    EXPECT_TRUE(SharedProposalCapabilities::of(card).canApprove);

    // Each copy loses one condition and keeps the others: the first still holds its content, the
    // second still says it is available. Approval must therefore check the flag, the content and
    // the viewer's right.
    SharedProposal unreadable = card;
    unreadable.contentAvailable = false;
    SharedProposal withoutContent = card;
    withoutContent.content.reset();
    SharedProposal notAllowed = card;
    notAllowed.viewer.canApprove = false;
    for (const SharedProposal &refused : {unreadable, withoutContent, notAllowed})
        EXPECT_FALSE(SharedProposalCapabilities::of(refused).canApprove);

    // The viewer still lists "a1" as choosable, but with no content there is no assignment to
    // match it. The remaining rights follow the viewer's flags, and canLock is false because the
    // sample says so.
    const SharedProposalCapabilities bare = SharedProposalCapabilities::of(withoutContent);
    EXPECT_TRUE(bare.choosableAssignments.isEmpty());
    EXPECT_TRUE(bare.startableAssignments.isEmpty());
    EXPECT_TRUE(bare.canRequestChanges);
    EXPECT_TRUE(bare.canDecline);
    EXPECT_TRUE(bare.canDiscuss);
    EXPECT_TRUE(bare.canEdit);
    EXPECT_FALSE(bare.canLock);
    EXPECT_TRUE(bare.canWithdraw);
}

TEST(SharedProposalCapabilities, AssignmentsFollowTheContentOrderAmongTheViewersIds)
{
    SharedProposal card = test::sampleSharedProposal();
    card.content->assignments = {capabilityAssignment("a1"), capabilityAssignment("a2"), capabilityAssignment("a3")};
    // The ids come as a3, a1 and the result is a1, a3. "gone" matches no assignment and is
    // dropped.
    card.viewer.choosableAssignmentIds = {u8("a3"), u8("a1"), u8("gone")};
    card.viewer.startableAssignmentIds = {u8("a2")};
    const SharedProposalCapabilities capabilities = SharedProposalCapabilities::of(card);
    EXPECT_EQ(capabilities.choosableAssignments,
        (QList<SharedProposalAssignment>{capabilityAssignment("a1"), capabilityAssignment("a3")}));
    EXPECT_EQ(capabilities.startableAssignments, QList<SharedProposalAssignment>{capabilityAssignment("a2")});
}
