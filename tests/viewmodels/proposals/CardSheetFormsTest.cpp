// What the proposal card's two sheets hand on: the trimmed comment, the
// edit action made from the seeded fields, the people and the version
// note.

#include "viewmodels/proposals/CardSheetForms.h"

#include "tests/models/tasks/SharedProposalSamples.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;
using namespace quorell::proposalcard;

TEST(CardSheetForms, AChangeRequestIsSentTrimmedAndOnlyWhenItSaysSomething)
{
    const struct
    {
        // What the user typed and what is handed on. An empty optional means there is nothing to
        // send, which differs from sending an empty text. The cases include the line separator
        // U+2028 as blank, and a blank line inside the text that must survive the trimming.
        QString typed;
        std::optional<QString> sent;
    } cases[] = {
        {u8(""), std::nullopt},
        {u8("  \n\t \u2028"), std::nullopt},
        {u8("\n  Shorter, please.  \n"), u8("Shorter, please.")},
        {u8(" First line\n\nsecond line\n"), u8("First line\n\nsecond line")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(changeRequestComment(c.typed), c.sent) << c.typed.toStdString();
}

TEST(CardSheetForms, TheEditFormStartsFromTheContentAsItStands)
{
    SharedProposal card = sampleSharedProposal();
    // The outer spaces are there to show that seeding copies the text as it is; trimming waits
    // until the form is turned into an action.
    card.content->title = u8("  Move the launch ");
    card.content->assignments.append(
        SharedProposalAssignment{.id = u8("a2"), .userId = u8("u1"), .responsibility = u8("Ship")});
    const EditProposalForm form = EditProposalForm::seeded(card);
    EXPECT_EQ(form.title, u8("  Move the launch ")) << "untrimmed";
    EXPECT_EQ(form.summary, u8("A week later"));
    EXPECT_EQ(form.details, u8("Because QA"));
    ASSERT_EQ(form.rows.size(), 2);
    EXPECT_EQ(form.rows[0].userId, u8("u2"));
    EXPECT_EQ(form.rows[0].text, u8("Tell sales"));
    EXPECT_EQ(form.rows[1].userId, u8("u1"));
    // Rows get fresh ids of their own instead of the assignment ids, so they differ within one
    // form and between two forms seeded from the same card.
    EXPECT_FALSE(form.rows[0].id.isNull());
    EXPECT_NE(form.rows[0].id, form.rows[1].id);
    EXPECT_NE(EditProposalForm::seeded(card).rows[0].id, form.rows[0].id) << "each opening makes new rows";

    // A card without content seeds the same form as default construction: blank texts and no rows.
    card.content.reset();
    EXPECT_EQ(EditProposalForm::seeded(card), EditProposalForm{});
}

TEST(CardSheetForms, SavingNeedsATitleAndSendsTheTrimmedTextsWithTheRowsThatSaySomething)
{
    EditProposalForm form{.title = u8(" \n "), .summary = u8("Summary"), .details = u8("Details")};
    EXPECT_FALSE(form.canSave()) << "summary and details don't make up for a blank title";
    form.title = u8("\n Later launch \t");
    form.summary = u8("  ");
    form.details = u8(" Why:\n QA \n");
    // Rows are filtered by their text and not by person: u3 has only blanks and is dropped, while
    // u2 appears twice and stays as two assignments.
    form.rows = {
        {.id = QUuid::createUuid(), .userId = u8("u2"), .text = u8(" Tell sales ")},
        {.id = QUuid::createUuid(), .userId = u8("u3"), .text = u8(" \n ")},
        {.id = QUuid::createUuid(), .userId = u8("u2"), .text = u8("Tell support")},
    };
    ASSERT_TRUE(form.canSave());
    // Trimming touches the outer ends only, so the space before "QA" on the second line stays. A
    // blank summary is sent as an empty text and doesn't block saving, and the row ids are not
    // part of the action.
    EXPECT_EQ(form.action(),
        (proposalaction::Edit{.title = u8("Later launch"),
            .summary = u8(""),
            .body = u8("Why:\n QA"),
            .assignments = {{.userId = u8("u2"), .responsibility = u8("Tell sales")},
                {.userId = u8("u2"), .responsibility = u8("Tell support")}}}));
}

TEST(CardSheetForms, ThePeopleAreTheApproversInOrderWithTheViewerAsYou)
{
    SharedProposal card = sampleSharedProposal();
    // The viewer set below is u1, so "Ana" turns into "You" without changing place. An approver
    // without a name stays in the list with the name left empty.
    card.approvers = {
        SharedProposalApprover{.userId = u8("u2"), .name = u8("Bo")},
        SharedProposalApprover{.userId = u8("u1"), .name = u8("Ana"), .isAuthor = true},
        SharedProposalApprover{.userId = u8("u3"), .name = u8("")},
    };
    card.viewer.userId = u8("u1");
    EXPECT_EQ(editProposalPeople(card),
        (QList<ProposalPerson>{{.id = u8("u2"), .name = u8("Bo")}, {.id = u8("u1"), .name = u8("You")},
            {.id = u8("u3"), .name = u8("")}}));
    // The note names the version that saving would create, one above the card's own: 3 gives
    // "version 4".
    card.version = 3;
    EXPECT_EQ(editProposalNote(card), u8("Saving makes version 4. Approvals of the earlier version don't carry over."));
}
