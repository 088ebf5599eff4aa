/*
 * Drives a real approval card in a shown window: it clicks the buttons, replaces the inputs and
 * reads the child widgets back by object name. place() builds the card over a recorder of its
 * callbacks and settle() lets pending layout work run, after which sizes and positions can be
 * trusted. After setInputs() or a change of a layout flag, a test has to settle again before it
 * measures. Another place() destroys the earlier window with its card, so widget pointers taken
 * before it must not be used, whereas the recorded calls pile up for the whole test.
 */
#include "ui/cards/ApprovalBlock.h"

#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/cards/ApprovalCardTestSupport.h"
#include "ui/cards/ApprovalBlockButtons.h"
#include "ui/cards/ApprovalBlockControls.h"
#include "ui/cards/PlanText.h"
#include "ui/design/PrimaryButton.h"
#include "ui/design/SecondaryButton.h"
#include "ui/design/StonePalette.h"
#include "ui/markdown/MarkdownViewImagePlaceholder.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Kind = AlongsideApprovalsPhase::Kind;
using approvalblock::Arrangement;

// Every call the card makes, in order.
struct ApprovalBlockCalls
{
    // Kept as text in a single list, so that one comparison checks the order, the arguments and
    // the number of calls together.
    QStringList calls;

    // The callbacks capture this, so the recorder has to stay where it is and outlive the card
    // that holds them. onWrite stays an empty function unless withWrite is set, which stands for a
    // card whose owner takes no written answers.
    ApprovalBlockActions actions(bool withWrite = false)
    {
        ApprovalBlockActions actions{
            .onApprove = [this] { calls.append(QStringLiteral("approve")); },
            .onDeny = [this] { calls.append(QStringLiteral("deny")); },
            .onChoose = [this](const QString &choice) { calls.append(QStringLiteral("choose ") + choice); },
            .onAnswer =
                [this](const ApprovalCardAction &action) { calls.append(QStringLiteral("answer ") + action.id); },
            .onWrite = {},
        };
        if (withWrite)
            actions.onWrite = [this] { calls.append(QStringLiteral("write")); };
        return actions;
    }
};

// A card laid out at a width in a window, at the height it needs.
class ApprovalBlockTest : public ::testing::Test
{
protected:
    // The width is the card's own: the window gets 24 more for the two side margins of 12, so 420
    // makes a window 444 wide.
    ApprovalBlock &place(ApprovalBlockInputs inputs, bool showsDetails = false, int width = 420, bool withWrite = false)
    {
        // The assignment deletes the window of an earlier call and the card inside it, which lets
        // a test place a fresh card for each row of a table.
        window = std::make_unique<QWidget>();
        window->setAutoFillBackground(true);
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(12, 12, 12, 12);
        // The layout gives the card to the window as its parent, so the card member is a plain
        // pointer that owns nothing.
        card = new ApprovalBlock(std::move(inputs), calls.actions(withWrite), showsDetails);
        column->addWidget(card);
        // The stretch takes the spare part of the 600 pixels. Without it the card could be given
        // that height, and the checks on heights would measure the window instead of the content.
        column->addStretch(1);
        window->resize(width + 24, 600);
        window->show();
        // An ASSERT macro returns without a value and so cannot be used in a function that returns
        // a reference; a window that fails to appear is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
        return *card;
    }

    // Handling one layout request can post further events, for the children for example, so a
    // single round may leave the geometry half done. The rounds are a fixed number and no wait for
    // a condition; work that takes longer needs a polling wait, as the plan test uses.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The lookup needs both the name and the type to match and gives null otherwise. Naming a
    // subclass, as in button<PrimaryButton>(), therefore also checks which kind of button the card
    // made.
    template <typename T = QAbstractButton>
    T *button(const QString &name) const
    {
        return card->findChild<T *>(name);
    }

    // Visibility is taken relative to the card, so the state of the window does not matter. A
    // child that does not exist and one that is hidden both give false.
    bool shown(const QString &name) const
    {
        const QWidget *widget = card->findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(card);
    }

    // Gives the object names in the controls' own order with the toggle last, so a comparison
    // checks the order too. The list is empty when the controls are missing or hidden.
    QStringList shownButtons() const
    {
        QStringList names;
        const auto *controls = card->findChild<ApprovalBlockControls *>();
        if (!controls || !controls->isVisibleTo(card))
            return names;
        for (const QAbstractButton *b : controls->buttons())
            names.append(b->objectName());
        if (controls->toggle())
            names.append(controls->toggle()->objectName());
        return names;
    }

    // Declared before the window because members are destroyed in reverse order: the card and its
    // callbacks are gone before the recorder they point to.
    ApprovalBlockCalls calls;
    test::AppTheme appTheme;
    std::unique_ptr<QWidget> window;
    ApprovalBlock *card = nullptr;
};

TEST_F(ApprovalBlockTest, TheControlsOfferedFollowAnswersChoicesAndApproval)
{
    const auto answers = [](int count) {
        QList<ApprovalCardAction> list;
        // Three entries, so a row can ask for at most three answers; a larger count would read
        // past the array.
        const QString choices[] = {QStringLiteral("once"), QStringLiteral("session"), QStringLiteral("always")};
        for (int i = 0; i < count; ++i)
            list.append(test::cardAction(choices[i], choices[i]));
        return list;
    };
    struct Case
    {
        const char *name;
        int answers;
        QStringList choices;
        bool canApprove;
        QStringList buttons;
    };
    // Used where answers and choices compete: with two answers the single choice takes over, with
    // three it is ignored.
    const QString yes = QStringLiteral("Yes");
    const Case cases[] = {
        {"approve and deny", 0, {}, true, {QStringLiteral("approve"), QStringLiteral("deny")}},
        {"deny only", 0, {}, false, {QStringLiteral("deny")}},
        {"two answers", 2, {}, true,
            {QStringLiteral("approval-action:a:once"), QStringLiteral("approval-action:a:session")}},
        {"two answers and choices: the choices", 2, {yes}, true, {QStringLiteral("choice-Yes")}},
        {"three answers beat choices", 3, {yes}, true,
            {QStringLiteral("approval-action:a:once"), QStringLiteral("approval-action:a:session"),
                QStringLiteral("approval-action:a:always")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AlongsideApproval approval = test::turnApproval();
        approval.answers = answers(c.answers);
        approval.choices = c.choices;
        approval.canApprove = c.canApprove;
        // Summary and tool name are left unset in every row. With either of them the list of
        // buttons could end with the details toggle, and the expected names would no longer match.
        place({.approval = approval});
        // Neither summary nor tool: no Details toggle in any arrangement.
        EXPECT_EQ(shownButtons(), c.buttons);
        EXPECT_FALSE(shown(QStringLiteral("approval-summary")));
        EXPECT_FALSE(shown(QStringLiteral("approval-tool")));
    }
}

TEST_F(ApprovalBlockTest, EachControlCallsItsActionOnceWithItsArgument)
{
    AlongsideApproval approval = test::turnApproval();
    // The last argument supplies onWrite, which the click on "write-answer" below relies on.
    place({.approval = approval}, false, 420, true);
    QTest::mouseClick(button(QStringLiteral("approve")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("deny")), Qt::LeftButton);
    QTest::mouseClick(button(QStringLiteral("write-answer")), Qt::LeftButton);

    // Choices take the place of Approve and Deny in the same card, so the new button has to be
    // looked up after settling.
    approval.choices = {QStringLiteral("Tuesday"), QStringLiteral("Friday")};
    card->setInputs({.approval = approval});
    settle();
    QTest::mouseClick(button(QStringLiteral("choice-Friday")), Qt::LeftButton);

    // The choices must go first: two answers lose against any choice, so the answer buttons would
    // not appear while "Tuesday" and "Friday" are still set.
    approval.choices.clear();
    approval.answers = {test::cardAction(QStringLiteral("once"), QStringLiteral("Run once"), true),
        test::cardAction(QStringLiteral("deny"), QStringLiteral("Don't run"))};
    card->setInputs({.approval = approval});
    settle();
    // An answer button is named after its action's id, which cardAction() builds from the choice
    // "deny" and not from the label "Don't run".
    QTest::mouseClick(button(QStringLiteral("approval-action:a:deny")), Qt::LeftButton);
    // The list was not cleared between the clicks, so a callback that ran twice, or for the wrong
    // button, would leave an extra or different entry.
    EXPECT_EQ(calls.calls,
        (QStringList{QStringLiteral("approve"), QStringLiteral("deny"), QStringLiteral("write"),
            QStringLiteral("choose Friday"), QStringLiteral("answer approval-action:a:deny")}));
    // A primary action is the filled button; each names the question.
    EXPECT_NE(button<PrimaryButton>(QStringLiteral("approval-action:a:once")), nullptr);
    EXPECT_NE(button<SecondaryButton>(QStringLiteral("approval-action:a:deny")), nullptr);
    // The accessible name is the label, a colon and the question, so that a button makes sense
    // when it is reached without the text above it.
    EXPECT_EQ(button(QStringLiteral("approval-action:a:once"))->accessibleName(),
        QStringLiteral("Run once: Run the deploy script?"));
}

TEST_F(ApprovalBlockTest, DisabledActionsLeaveOnlyTheDetailsToggleWorking)
{
    AlongsideApproval approval = test::turnApproval();
    // A summary is what gives the card a details toggle here; the plain approval has none.
    approval.summary = QStringLiteral("Deploys main to production.");
    place({.approval = approval, .actionsDisabled = true}, false, 420, true);
    for (const QString &name : {QStringLiteral("approve"), QStringLiteral("deny"), QStringLiteral("write-answer")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(button(name)->isEnabled());
        // The click is sent although the button is disabled, so the empty list checked after the
        // loop covers real clicks and not just the enabled flag.
        QTest::mouseClick(button(name), Qt::LeftButton);
    }
    EXPECT_TRUE(calls.calls.isEmpty());
    QAbstractButton *details = button(QStringLiteral("details"));
    ASSERT_TRUE(details->isEnabled());
    QTest::mouseClick(details, Qt::LeftButton);
    // Read without settling: the open state changes during the click itself, and just the layout
    // follows later.
    EXPECT_TRUE(card->showsDetails());
}

TEST_F(ApprovalBlockTest, TheDetailsToggleExpandsTheSummaryAndShowsTheToolWhileAsking)
{
    AlongsideApproval approval = test::turnApproval();
    // Long enough to need more than one line at the default width and with a line break besides,
    // so that the collapsed and the open height differ clearly.
    approval.summary = QStringLiteral("First line of a long description that goes on and on past the width of the "
                                      "card so that it must be cut when collapsed.\nSecond line.");
    approval.toolName = QStringLiteral("shell <b>run</b>");
    place({.approval = approval});
    auto *details = button<CardTextButton>(QStringLiteral("details"));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->trailingSymbol(), QStringLiteral("chevron.down"));
    // A screen reader hears a disclosure and whether it is open.
    const auto detailsState = [&] { return QAccessible::queryAccessibleInterface(details)->state(); };
    EXPECT_TRUE(detailsState().expandable);
    EXPECT_FALSE(detailsState().expanded);
    EXPECT_TRUE(detailsState().collapsed);
    EXPECT_FALSE(shown(QStringLiteral("approval-tool")));
    // Collapsed: one line, cut.
    const auto *collapsed = card->findChild<QLabel *>(QStringLiteral("approval-summary"));
    // Less than two line heights means a single line, with room left for padding or rounding.
    EXPECT_LT(collapsed->height(), 2 * collapsed->fontMetrics().height());
    // The ellipsis is in the label's own text, so the cut is made by shortening the string and not
    // just while painting.
    EXPECT_TRUE(collapsed->text().endsWith(QChar(0x2026)));
    test::grabAndSave(*window, QStringLiteral("ApprovalBlockCollapsed"));

    QTest::mouseClick(details, Qt::LeftButton);
    settle();
    EXPECT_EQ(details->trailingSymbol(), QStringLiteral("chevron.up"));
    EXPECT_TRUE(detailsState().expanded);
    EXPECT_FALSE(detailsState().collapsed);
    // Looked up again so that the check holds whether the card keeps its label or makes a new one
    // on opening.
    const auto *expanded = card->findChild<QLabel *>(QStringLiteral("approval-summary"));
    EXPECT_EQ(expanded->text(), *approval.summary);
    // The first line wraps at this width and the second follows a line break, which makes at least
    // three lines.
    EXPECT_GT(expanded->height(), 2 * expanded->fontMetrics().height());
    ASSERT_TRUE(shown(QStringLiteral("approval-tool")));
    const auto *tool = card->findChild<QLabel *>(QStringLiteral("approval-tool"));
    // The angle brackets come back as they went in. The plain text format checked next keeps the
    // label from turning the tool's name into bold text.
    EXPECT_EQ(tool->text(), QStringLiteral("Tool: shell <b>run</b>"));
    EXPECT_EQ(tool->textFormat(), Qt::PlainText);
    test::grabAndSave(*window, QStringLiteral("ApprovalBlockExpanded"));

    // Settled: the tool block goes, though the details stay open.
    card->setInputs({.approval = approval,
        .phase = {.kind = Kind::answered, .outcome = {.kind = AlongsideApprovalsOutcome::Kind::approved}}});
    settle();
    // The inputs carry no open state, so replacing them leaves the one that the click set.
    EXPECT_TRUE(card->showsDetails());
    EXPECT_FALSE(shown(QStringLiteral("approval-tool")));
    EXPECT_FALSE(shown(QStringLiteral("approval-controls")));
}

TEST_F(ApprovalBlockTest, SettledCardsShowTheirOutcomeInsteadOfControlsAndErrors)
{
    using Outcome = AlongsideApprovalsOutcome;
    struct Case
    {
        Kind phase;
        Outcome outcome;
        // An invalid QVariant stands for no symbol. It also equals what property() returns for a
        // property that is not set, so one comparison serves both kinds of row.
        QVariant symbol;
        QString text;
    };
    const Case cases[] = {
        {Kind::answered, {.kind = Outcome::Kind::approved}, QStringLiteral("checkmark"), QStringLiteral("Approved")},
        {Kind::leaving, {.kind = Outcome::Kind::denied}, QStringLiteral("xmark"), QStringLiteral("Denied")},
        {Kind::answered, {.kind = Outcome::Kind::answered}, QStringLiteral("checkmark"), QStringLiteral("Answered")},
        {Kind::leaving, {.kind = Outcome::Kind::noLongerWaiting}, QVariant(), QStringLiteral("No longer waiting")},
        {Kind::answered, {.kind = Outcome::Kind::chose, .choice = QStringLiteral("Never <i>"), .denied = true},
            QStringLiteral("xmark"), QStringLiteral("Never <i>")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Open details, a write callback and an error text are all supplied, so whatever is hidden
        // below is hidden because of the phase and not for lack of content.
        place({.approval = test::turnApproval(),
                  .phase = {.kind = c.phase, .outcome = c.outcome},
                  .errorText = QStringLiteral("Couldn't confirm your answer. Try again.")},
            true, 420, true);
        EXPECT_TRUE(shown(QStringLiteral("approval-outcome")));
        EXPECT_FALSE(shown(QStringLiteral("approval-controls")));
        EXPECT_FALSE(shown(QStringLiteral("write-answer")));
        EXPECT_FALSE(shown(QStringLiteral("approval-error")));
        const auto *symbol = card->findChild<QLabel *>(QStringLiteral("approval-outcome-symbol"));
        // The symbol's label has to exist in each row, since it is read here even when it is
        // hidden.
        EXPECT_EQ(symbol->isVisibleTo(card), c.symbol.isValid());
        EXPECT_EQ(symbol->property("symbol"), c.symbol);
        EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("approval-outcome-text"))->text(), c.text);
        // The whole outcome carries the text as its accessible name, so it can be read out without
        // the name of the symbol.
        EXPECT_EQ(card->findChild<QWidget *>(QStringLiteral("approval-outcome"))->accessibleName(), c.text);
    }
    // Each place() replaced the window, so the picture shows the last row: a choice that denied.
    test::grabAndSave(*window, QStringLiteral("ApprovalBlockChoseDenied"));
}

TEST_F(ApprovalBlockTest, DataIsShownAsPlainTextAndTheCardIsLabelledByItsSource)
{
    AlongsideApproval approval = test::turnApproval();
    // Title, name, question and error each contain markup, so a field that is drawn as rich text
    // without escaping fails one of the checks below.
    approval.threadTitle = QStringLiteral("<b>Plans</b> & notes");
    approval.wyrleName = QStringLiteral("<img src=x>");
    approval.question = QStringLiteral("<h1>Delete?</h1>");
    place({.approval = approval, .errorText = QStringLiteral("<i>refused</i>")});
    // An accessible name is plain text, so the names appear in it unescaped, unlike in the source
    // line checked next.
    EXPECT_EQ(card->accessibleName(), QStringLiteral("Approval from <b>Plans</b> & notes in <img src=x>"));
    const auto *source = card->findChild<QLabel *>(QStringLiteral("approval-source"));
    // The markup of the line is ours; the names inside it are escaped.
    EXPECT_TRUE(source->text().contains(QStringLiteral("&lt;b&gt;Plans&lt;/b&gt; &amp; notes")));
    // The escaped name starts with "&lt;img", so a literal "<img" could come only from a name that
    // was inserted raw.
    EXPECT_FALSE(source->text().contains(QStringLiteral("<img")));
    const auto *question = card->findChild<QLabel *>(QStringLiteral("approval-question"));
    EXPECT_EQ(question->textFormat(), Qt::PlainText);
    EXPECT_EQ(question->text(), approval.question);
    const auto *error = card->findChild<QLabel *>(QStringLiteral("approval-error"));
    ASSERT_TRUE(shown(QStringLiteral("approval-error")));
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_EQ(error->text(), QStringLiteral("<i>refused</i>"));
    test::grabAndSave(*window, QStringLiteral("ApprovalBlockError"));
}

TEST_F(ApprovalBlockTest, PrimaryButtonsTakeTheFirstArrangementThatFits)
{
    AlongsideApproval approval = test::turnApproval();
    // The summary brings in the details toggle; without a toggle there is nothing to tell the row
    // from the compact arrangement.
    approval.summary = QStringLiteral("Details");
    // Makes a new card on each call, so the buttons and controls fetched before a call are
    // dangling after it. The flags are set on the finished card, hence the second settle() before
    // the arrangement is read.
    const auto arrangementAt = [&](int width, bool compact, bool accessibility) {
        place({.approval = approval}, false, width);
        card->setCompact(compact);
        card->setAccessibilityTextSize(accessibility);
        settle();
        return card->findChild<ApprovalBlockControls *>()->arrangement();
    };
    EXPECT_EQ(arrangementAt(420, false, false), Arrangement::row);
    // These pointers are good until the next arrangementAt(); the checks after it look the buttons
    // up anew.
    const auto *controls = card->findChild<ApprovalBlockControls *>();
    const QAbstractButton *approve = button(QStringLiteral("approve"));
    const QAbstractButton *deny = button(QStringLiteral("deny"));
    const QAbstractButton *details = button(QStringLiteral("details"));
    // QRect::right() is the last pixel inside, x + width - 1, so adding 1 gives the edge and 8 is
    // the gap. With Approve at 0 and 100 wide, right() is 99 and Deny starts at 108.
    EXPECT_EQ(deny->x(), approve->geometry().right() + 1 + 8);
    // The toggle ends flush with the right edge of the controls, whose last pixel is width - 1.
    EXPECT_EQ(details->geometry().right(), controls->width() - 1);
    // In a row the buttons keep their natural width; sharing the full width belongs to the compact
    // layout below.
    EXPECT_EQ(approve->width(), approve->sizeHint().width());
    test::grabAndSave(*window, QStringLiteral("ApprovalBlockRow"));

    // Narrower than the row and toggle, wide enough for the row.
    const int row = approve->sizeHint().width() + 8 + deny->sizeHint().width();
    EXPECT_EQ(arrangementAt(row + 30 + 1, false, false), Arrangement::compact);
    // The toggle sits 4 below the buttons, closer than the 8 between the buttons themselves; the 1
    // corrects for bottom() being the last pixel inside.
    EXPECT_EQ(button(QStringLiteral("details"))->y(), button(QStringLiteral("deny"))->geometry().bottom() + 1 + 4);
    // The width given is the card's, and the controls inside it get less. At 10 more than the row
    // they no longer have room for it, so the buttons stack.
    EXPECT_EQ(arrangementAt(row + 30 - 20, false, false), Arrangement::stacked);
    EXPECT_EQ(button(QStringLiteral("deny"))->y(), button(QStringLiteral("approve"))->geometry().bottom() + 1 + 8);
    EXPECT_EQ(button(QStringLiteral("deny"))->x(), 0);

    // Compact: the labels share the whole width; accessibility sizes stack.
    EXPECT_EQ(arrangementAt(420, true, false), Arrangement::compact);
    const int inner = card->findChild<ApprovalBlockControls *>()->width();
    // Two equal halves of what is left after the gap of 8: controls 390 wide would give each
    // button 191.
    EXPECT_EQ(button(QStringLiteral("approve"))->width(), (inner - 8) / 2);
    test::grabAndSave(*window, QStringLiteral("ApprovalBlockCompact"));
    // The same width gave a row at the start of the test, so the stacking comes from the text size
    // alone.
    EXPECT_EQ(arrangementAt(420, false, true), Arrangement::stacked);
}

TEST_F(ApprovalBlockTest, APlanPreviewsItsTitleAndOpensInABoundedPlanText)
{
    AlongsideApproval approval = test::turnApproval();
    approval.isPlan = true;
    approval.question = QStringLiteral("Approve this plan?");
    approval.summary =
        QStringLiteral("## Tidy the release\n- update notes\n- tag\n\n![diagram](https://example.com/d.png)");
    place({.approval = approval});
    // The collapsed card shows the first line without its "##" and none of the list below it.
    EXPECT_EQ(card->findChild<QLabel *>(QStringLiteral("approval-summary"))->text(),
        QStringLiteral("Tidy the release"));

    QTest::mouseClick(button(QStringLiteral("details")), Qt::LeftButton);
    settle();
    auto *plan = card->findChild<PlanText *>();
    // The lookups that follow read through this pointer, so the test has to stop here if opening
    // did not create the plan's view.
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->maxHeight(), ApprovalBlock::defaultPlanHeight);
    // A short plan shrinks to its text; its image is never loaded.
    EXPECT_GT(plan->contentHeight(), 0);
    // The view takes its final height after its content has been measured, which may need more
    // rounds than settle() runs, so this polls until the two agree.
    EXPECT_TRUE(test::pumpUntil([&] { return plan->height() == plan->contentHeight(); }))
        << plan->height() << " for " << plan->contentHeight();
    EXPECT_LT(plan->height(), 240);
    EXPECT_NE(plan->findChild<MarkdownImagePlaceholderView *>(), nullptr);
    test::grabAndSave(*window, QStringLiteral("ApprovalBlockPlan"));

    // A bound of its own replaces the default.
    card->setInputs({.approval = approval, .maxTextHeight = 30});
    settle();
    plan = card->findChild<PlanText *>();
    // The view is looked up again above because new inputs may have replaced it. The plan is
    // taller than 30, so this time the bound decides the height and not the content.
    EXPECT_EQ(plan->maxHeight(), 30);
    EXPECT_EQ(plan->height(), 30);
}

TEST(PlanText, TakesItsBoundUntilMeasuredThenShrinksToAShortPlan)
{
    PlanText plan(QStringLiteral("One short line."), 240);
    // A content height of 0 means not measured yet. Until then the size hint is the bound itself,
    // which gives the view a usable height before it is shown.
    EXPECT_EQ(plan.contentHeight(), 0);
    EXPECT_EQ(plan.sizeHint().height(), 240);
    // The width has to be set before showing, since it decides where lines wrap and so how tall
    // the content is.
    plan.resize(300, plan.sizeHint().height());
    plan.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plan));
    EXPECT_GT(plan.contentHeight(), 0);
    // Once measured, the hint is the smaller of content and bound. The short line gives its own
    // height here, and the forty steps below are held at 240.
    EXPECT_EQ(plan.sizeHint().height(), plan.contentHeight());

    QString longPlan;
    for (int i = 0; i < 40; ++i)
        longPlan += QStringLiteral("- step %1\n").arg(i);
    PlanText tall(longPlan, 240);
    tall.resize(300, tall.sizeHint().height());
    tall.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tall));
    // The content height is reported in full, even where the hint is capped; it tells how much
    // there is to scroll.
    EXPECT_GT(tall.contentHeight(), 240);
    EXPECT_EQ(tall.sizeHint().height(), 240);
}

TEST_F(ApprovalBlockTest, AnExpandedSummaryWithABoundScrollsOnlyWhenTaller)
{
    AlongsideApproval approval = test::turnApproval();
    approval.summary = QStringLiteral("Short.");
    // Opened from the start, because a bound affects the summary only while the details are open.
    place({.approval = approval, .maxTextHeight = 60}, true);
    auto *fitted = card->findChild<FittedText *>();
    ASSERT_NE(fitted, nullptr);
    EXPECT_EQ(fitted->height(), fitted->contentHeight());
    EXPECT_LT(fitted->height(), 60);

    // Twenty lines cannot fit in 60 pixels at any readable font size, so this text has to reach
    // the bound.
    QString tall;
    for (int i = 0; i < 20; ++i)
        tall += QStringLiteral("Line %1 of the summary.\n").arg(i);
    approval.summary = tall;
    card->setInputs({.approval = approval, .maxTextHeight = 60});
    settle();
    fitted = card->findChild<FittedText *>();
    EXPECT_EQ(fitted->height(), 60);
    // The label keeps the whole text; the bound limits the height of the view around it and cuts
    // nothing, unlike the collapsed summary.
    EXPECT_EQ(fitted->label()->text(), tall);
}

TEST_F(ApprovalBlockTest, NewInputsUpdateInPlaceAndKeepFocus)
{
    AlongsideApproval approval = test::turnApproval();
    place({.approval = approval});
    // Held across setInputs() to compare addresses afterwards; a rebuilt button would be another
    // object even with the same name.
    QAbstractButton *deny = button(QStringLiteral("deny"));
    deny->setFocus();
    // An error appears while the controls stay the same. If the card rebuilt its buttons for that,
    // someone using the keyboard would lose their place.
    card->setInputs({.approval = approval, .errorText = QStringLiteral("Refused"), .actionsDisabled = false});
    settle();
    EXPECT_EQ(button(QStringLiteral("deny")), deny);
    EXPECT_TRUE(deny->hasFocus());
}

} // namespace
} // namespace quorell
