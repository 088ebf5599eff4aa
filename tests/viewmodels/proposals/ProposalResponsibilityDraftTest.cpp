/*
 * Tests the list helpers behind the composer's responsibility rows. Each helper takes a list and
 * gives back a changed one, so calls can be chained and a const input used again. Rows are found
 * by id and keep their text as typed; assignments() is the step that trims the text and drops
 * blank rows.
 */
#include "viewmodels/proposals/ProposalResponsibilityDraft.h"

#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::proposalresponsibilities;
using quorell::test::u8;

namespace {

// The order counts: adding() gives a new row to the first entry, "me".
const QList<ProposalPerson> draftPeople{{u8("me"), u8("You")}, {u8("ana"), u8("Ana")}};

ProposalResponsibilityDraft draftRow(QString userId, QString text)
{
    return {.id = QUuid::createUuid(), .userId = std::move(userId), .text = std::move(text)};
}

} // namespace

TEST(ProposalResponsibilityDraft, ANewRowGoesToTheFirstPersonOfferedAndNeedsSomeone)
{
    // A row must belong to someone, so with nobody offered none is added.
    EXPECT_TRUE(adding({}, {}).isEmpty());
    const QList<ProposalResponsibilityDraft> rows = adding(adding({}, draftPeople), draftPeople);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].userId, u8("me"));
    EXPECT_EQ(rows[0].text, QString());
    EXPECT_NE(rows[0].id, rows[1].id);
    EXPECT_TRUE(assignments(rows).isEmpty()) << "rows nobody wrote in";
}

TEST(ProposalResponsibilityDraft, EditsFindTheirRowByIdAlone)
{
    const ProposalResponsibilityDraft first = draftRow(u8("ana"), u8("Book it"));
    // Same person and text as the first row, only the id is new. A helper that matched on content
    // would hit the first row or both.
    const ProposalResponsibilityDraft twin = draftRow(u8("ana"), u8("Book it"));
    const ProposalResponsibilityDraft last = draftRow(u8("me"), u8("Pay"));
    const QList<ProposalResponsibilityDraft> rows{first, twin, last};

    EXPECT_EQ(removing(rows, twin.id), (QList{first, last})) << "the middle one of two alike";
    QList<ProposalResponsibilityDraft> picked = assigning(rows, twin.id, u8("me"));
    EXPECT_EQ(picked[1].userId, u8("me"));
    EXPECT_EQ(picked[1].text, twin.text);
    EXPECT_EQ(picked[0], first);
    EXPECT_EQ(retexting(rows, last.id, u8(" Pay  all ")).last().text, u8(" Pay  all ")) << "kept as typed";
}

TEST(ProposalResponsibilityDraft, RowsBecomeTrimmedAssignmentsInOrder)
{
    const QList<ProposalResponsibilityDraft> rows{
        draftRow(u8("me"), u8("  Book  the room\n")),
        draftRow(u8("ana"), u8(" \n\t ")),
        draftRow(u8("gone"), u8("Call")),
        draftRow(u8("gone"), u8("Call")),
    };
    using Input = SharedProposalsAPI::AssignmentInput;
    // Four rows give three assignments: the blank one goes, and the two equal calls for "gone"
    // both stay, because nothing is merged or checked against the people offered.
    EXPECT_EQ(assignments(rows),
        (QList<Input>{{u8("me"), u8("Book  the room")}, {u8("gone"), u8("Call")}, {u8("gone"), u8("Call")}}))
        << "blank rows left out; a person no longer offered still sent; twins both sent";
}
