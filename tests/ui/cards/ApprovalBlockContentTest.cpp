/*
 * Checks the decisions behind an approval card as plain function calls, with no widget created:
 * the preview of a plan, the controls on offer, the form of the summary, the outcome line and the
 * arrangement of the buttons. Each test compares the result for given values with the expected
 * one. Several inputs satisfy more than one rule at once, and those fix which rule wins, so a
 * change in the order of the rules shows up here.
 */
#include "ui/cards/ApprovalBlockContent.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace approvalblock;

// The preview is the first line that still has text once markers and whitespace are stripped from
// both ends. In the third row "- \t-" strips to nothing and is skipped, so "* Ship it *" supplies
// "Ship it". In the second, the leading ** goes but the ** after "start" stays, because text
// follows it.
TEST(ApprovalBlockContent, APlanPreviewsItsFirstLineBareOfMarkers)
{
    struct Case
    {
        const char16_t *summary;
        const char16_t *preview;
    };
    const Case cases[] = {
        {u"## Move the tests\n- first\n- second", u"Move the tests"},
        {u"\n\n  \n**Bold start** here\n", u"Bold start** here"},
        {u"- \t-\n* Ship it *", u"Ship it"},
        // Every separator splits, blank lines are skipped.
        {u"#\r\n\u2028\u2029Step one", u"Step one"},
        {u"\u000b\u000c\u0085Step two", u"Step two"},
        // Inner markers stay.
        {u"a - b # c", u"a - b # c"},
        // Nothing but markers and blank lines: the summary unchanged.
        {u"## \n- \n\n***", u"## \n- \n\n***"},
        {u"", u""},
    };
    for (const Case &c : cases) {
        // No length is passed, so the text is read up to its terminating null; a row cannot hold
        // an embedded null.
        const QString summary = QString::fromUtf16(c.summary);
        SCOPED_TRACE(summary.toStdString());
        EXPECT_EQ(planPreviewLine(summary), QString::fromUtf16(c.preview));
    }
}

TEST(ApprovalBlockContent, TheFirstMatchingRuleDecidesTheControls)
{
    // The ids and labels are just "0", "1" and so on, since the rows differ in how many answers
    // there are and not in what they say.
    const auto actions = [](int count) {
        QList<ApprovalCardAction> list;
        for (int i = 0; i < count; ++i)
            list.append({.id = QString::number(i), .label = QString::number(i)});
        return list;
    };
    struct Case
    {
        int answers;
        QStringList choices;
        Controls controls;
    };
    // Three or more answers win over choices; with fewer, a non-empty list of choices wins. One or
    // two answers without choices give the same primary controls as no answers at all.
    const Case cases[] = {
        {3, {QStringLiteral("Yes")}, Controls::answers},
        {4, {}, Controls::answers},
        {2, {QStringLiteral("Yes"), QStringLiteral("No")}, Controls::choices},
        {0, {QStringLiteral("Yes")}, Controls::choices},
        {2, {}, Controls::primary},
        {1, {}, Controls::primary},
        {0, {}, Controls::primary},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answers);
        AlongsideApproval approval;
        approval.answers = actions(c.answers);
        approval.choices = c.choices;
        EXPECT_EQ(controlsFor(approval), c.controls);
    }
}

TEST(ApprovalBlockContent, SummaryFormsFollowDetailsPlanAndBound)
{
    // The arguments are open details, plan and height bound. An open plan takes the plan form with
    // or without a bound, a bound matters just for open text that is no plan, and closed details
    // give plain text whatever the rest says.
    EXPECT_EQ(summaryFormFor(true, true, std::nullopt), SummaryForm::plan);
    EXPECT_EQ(summaryFormFor(true, true, 100), SummaryForm::plan);
    EXPECT_EQ(summaryFormFor(true, false, 100), SummaryForm::fitted);
    EXPECT_EQ(summaryFormFor(true, false, std::nullopt), SummaryForm::text);
    EXPECT_EQ(summaryFormFor(false, true, 100), SummaryForm::text);
    EXPECT_EQ(summaryFormFor(false, false, 100), SummaryForm::text);

    const QString plan = QStringLiteral("# Title\nbody");
    // The shortening needs both a plan and closed details: "# Title\nbody" becomes "Title" here,
    // while either of the next two calls returns the summary whole.
    EXPECT_EQ(summaryText(plan, false, true), QStringLiteral("Title"));
    EXPECT_EQ(summaryText(plan, true, true), plan);
    EXPECT_EQ(summaryText(plan, false, false), plan);
}

TEST(ApprovalBlockContent, OutcomeLinesHaveTheirSymbolAndText)
{
    using Kind = AlongsideApprovalsOutcome::Kind;
    const QString check = QStringLiteral("checkmark");
    const QString cross = QStringLiteral("xmark");
    EXPECT_EQ(outcomeLine({.kind = Kind::approved}), (OutcomeLine{check, QStringLiteral("Approved")}));
    EXPECT_EQ(outcomeLine({.kind = Kind::denied}), (OutcomeLine{cross, QStringLiteral("Denied")}));
    EXPECT_EQ(outcomeLine({.kind = Kind::answered}), (OutcomeLine{check, QStringLiteral("Answered")}));
    // The missing symbol is nullopt and not an empty name, so a caller can tell that there is
    // nothing to draw.
    EXPECT_EQ(outcomeLine({.kind = Kind::noLongerWaiting}),
        (OutcomeLine{std::nullopt, QStringLiteral("No longer waiting")}));
    // For a choice the line repeats the choice's own text, and the denied flag picks between the
    // checkmark and the cross.
    EXPECT_EQ(outcomeLine({.kind = Kind::chose, .choice = QStringLiteral("Run once"), .denied = false}),
        (OutcomeLine{check, QStringLiteral("Run once")}));
    EXPECT_EQ(outcomeLine({.kind = Kind::chose, .choice = QStringLiteral("Never"), .denied = true}),
        (OutcomeLine{cross, QStringLiteral("Never")}));
}

TEST(ApprovalBlockContent, TheFirstArrangementThatFitsIsTaken)
{
    // compact, accessibility size, row, row with toggle, available.
    EXPECT_EQ(arrangementFor(false, false, 150, 220, 220), Arrangement::row);
    // Both limits are inclusive. The row with its toggle needs 220, so 219 is one short and moves
    // the toggle under the row; that needs 150, so 149 stacks the buttons.
    EXPECT_EQ(arrangementFor(false, false, 150, 220, 219), Arrangement::compact);
    EXPECT_EQ(arrangementFor(false, false, 150, 220, 150), Arrangement::compact);
    EXPECT_EQ(arrangementFor(false, false, 150, 220, 149), Arrangement::stacked);
    // Compact layouts always put the toggle under the row; accessibility
    // sizes always stack, however wide.
    EXPECT_EQ(arrangementFor(true, false, 150, 220, 1000), Arrangement::compact);
    // Compact is decided before the accessibility size and without a look at the width: 100 is
    // less than the row's 150, and the result is still compact.
    EXPECT_EQ(arrangementFor(true, true, 150, 220, 100), Arrangement::compact);
    EXPECT_EQ(arrangementFor(false, true, 150, 220, 1000), Arrangement::stacked);
}

} // namespace
} // namespace quorell
