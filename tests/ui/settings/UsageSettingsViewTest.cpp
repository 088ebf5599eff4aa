// The usage pane drawn offscreen in the app's palette: opened for budgets it
// loads the budgets at once and reports the usage once; the Usage tab's
// states; the budget editor typed in and saved through its window, its field
// kept in step with the model without saving, a save's reload run over the
// sections shown, and the sections' images.

#include "models/workspace/ProviderAccount.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tests/viewmodels/DeferredCalls.h"
#include "ui/settings/UsageSettingsView.h"
#include "ui/workspace/SegmentedPicker.h"
#include "viewmodels/settings/UsageSettingsModel.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

// Opens the view over a real model whose API calls stay pending in DeferredCalls until a test
// finishes or fails them through their reply. This lets a test look at the pane between the
// question and the answer, and count how often something was asked.
class UsageSettingsViewTest : public ::testing::Test
{
protected:
    // Calls still waiting are failed first, and events pumped, so that whatever awaits them ends
    // while the view and its model are still alive. After that the view is deleted, and a second
    // pump runs what the deletion itself posted.
    void TearDown() override
    {
        const std::exception_ptr ended = std::make_exception_ptr(SampleError());
        summaries.failWaiting(ended);
        entries.failWaiting(ended);
        accounts.failWaiting(ended);
        budgets.failWaiting(ended);
        remaining.failWaiting(ended);
        saves.failWaiting(ended);
        pumpEvents();
        delete view;
        pumpEvents();
    }

    // The request chooses the starting tab: budget() opens on Budgets, and no request on Usage.
    // The calls made while showing are left unanswered, so the pane is still loading when this
    // returns.
    void open(std::optional<WorkspaceTabType> request)
    {
        // Clock, zone and locale are all fixed, so that texts such as "3:30 PM" and "$3.50" come
        // out the same on any machine.
        auto *model = new UsageSettingsModel(
            {
                .usage = {.summary = [this](std::optional<QDateTime>,
                                         CancellationToken token) { return summaries.take(u8("summary"), token); },
                    .entries = [this](int, int, CancellationToken token) { return entries.take(u8("entries"), token); },
                    .clock = clock,
                    .zone = QTimeZone::utc(),
                    .locale = QLocale(QLocale::English, QLocale::UnitedStates)},
                .budgets = {.listAccounts =
                                [this](CancellationToken token) { return accounts.take(u8("accounts"), token); },
                    .listBudgets = [this](CancellationToken token) { return budgets.take(u8("budgets"), token); },
                    .remaining = [this](QString provider,
                                     CancellationToken token) { return remaining.take(provider, token); },
                    .save =
                        [this](BudgetsAPI::SaveBudgetRequest request, CancellationToken token) {
                            // The request's JSON is kept as the call's argument, so a test can
                            // compare exactly what would be sent.
                            return saves.take(QString::fromUtf8(request.toJsonBytes()), token);
                        }},
                .analytics = analytics.service,
            },
            UsageSettingsModel::startingTab(request));
        view = new UsageSettingsView(model, QTimeZone::utc());
        view->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        view->resize(520, 640);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    }

    // Visibility is asked relative to the view, which leaves out labels on the tab not showing.
    // Empty labels are dropped, and the rest keep their whole text, so contains() on the list
    // matches complete labels.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const QLabel *label : view->findChildren<QLabel *>())
            if (label->isVisibleTo(view) && !label->text().isEmpty())
                texts.append(label->text());
        return texts;
    }

    // Returns the first visible button with exactly this text, or null, which callers assert on
    // before clicking.
    QAbstractButton *shownButton(const QString &text) const
    {
        for (QAbstractButton *button : view->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(view) && button->text() == text)
                return button;
        return nullptr;
    }

    // Answers one whole budgets load in order: accounts, then budgets, then what remains of the
    // openai one. An accounts call must already have been made. The result is 80 dollars used of a
    // 100 dollar limit for openai, while claude_agent has an account but no budget.
    void answerBudgets()
    {
        ProviderAccount openai;
        openai.provider = u8("openai");
        ProviderAccount claude;
        claude.provider = u8("claude_agent");
        accounts.calls.last().reply.finish({openai, claude});
        BudgetResponse budget;
        budget.provider = u8("openai");
        budget.amountUsd = 100;
        ASSERT_TRUE(pumpUntil([&] { return !budgets.calls.isEmpty(); }));
        budgets.calls.last().reply.finish({budget});
        ASSERT_TRUE(pumpUntil([&] { return !remaining.calls.isEmpty(); }));
        RemainingResponse used;
        used.provider = u8("openai");
        used.usageToDateUsd = 80;
        used.budgetUsd = 100;
        used.accountingBreakdownAvailable = true;
        remaining.calls.last().reply.finish(used);
        // The last reply has still to travel through the model, so this waits for its loading flag
        // and then lets the view redraw.
        ASSERT_TRUE(pumpUntil([&] { return !view->model().budgets().loading(); }));
        pumpEvents();
    }

    AppTheme theme;
    // A time in mid-December puts the next reset in the following year, so the footer has to carry
    // the year over.
    FakeClock clock{QDateTime::fromString(u8("2026-12-15T15:30:00Z"), Qt::ISODate)};
    RecordedAnalytics analytics{clock};
    DeferredCalls<UsageSummaryResponse> summaries;
    DeferredCalls<QList<UsageEntryResponse>> entries;
    DeferredCalls<QList<ProviderAccount>> accounts;
    DeferredCalls<QList<BudgetResponse>> budgets;
    DeferredCalls<RemainingResponse> remaining;
    DeferredCalls<BudgetResponse> saves;
    // A plain pointer, so that TearDown decides when the view goes; left null, deleting it does
    // nothing.
    UsageSettingsView *view = nullptr;
};

} // namespace

TEST_F(UsageSettingsViewTest, OpenedForBudgetsItLoadsThemAtOnceAndReportsTheUsageOnceItLoaded)
{
    open(WorkspaceTabType::budget());
    auto *picker = view->findChild<SegmentedPicker *>();
    ASSERT_TRUE(picker);
    EXPECT_TRUE(picker->segment(u8("budgets"))->isChecked());
    EXPECT_EQ(accounts.calls.size(), 1) << "the budgets load as the pane shows";
    EXPECT_EQ(summaries.calls.size(), 1) << "and the usage too, whatever the tab";
    EXPECT_TRUE(view->findChild<QWidget *>(u8("budget-loading"))->isVisibleTo(view));
    EXPECT_TRUE(analytics.client.named(u8("usage_view")).isEmpty()) << "reported once the usage loaded";

    // The summary and the recent entries are separate calls, and an empty entries answer is a
    // success too: it is what brings up "No recent activity" below.
    summaries.calls.last().reply.finish(UsageSummaryResponse{.totalTokens = 12345, .totalCostUsd = 3.5});
    entries.calls.last().reply.finish({});
    ASSERT_TRUE(pumpUntil([&] { return !view->model().usage().isLoading(); }));
    pumpEvents();
    ASSERT_EQ(analytics.client.named(u8("screen_view")).size(), 1);
    EXPECT_EQ(analytics.client.named(u8("screen_view")).first()[u8("screen_class")].toPlainText(),
        u8("UsageSettingsView"));
    ASSERT_EQ(analytics.client.named(u8("usage_view")).size(), 1);
    EXPECT_EQ(analytics.client.named(u8("usage_view")).first()[u8("provider")].toPlainText(), u8("all"));

    // Back to usage and to budgets again: the budgets reload, the usage does not.
    clickThroughWindow(*picker->segment(u8("usage")));
    // The figures appear formatted: 3.5 becomes "$3.50" and 12345 becomes "12,345".
    EXPECT_TRUE(shownTexts().contains(u8("$3.50")));
    EXPECT_TRUE(shownTexts().contains(u8("12,345")));
    EXPECT_TRUE(shownTexts().contains(u8("No recent activity")));
    // The time is the fake clock's, so it tells when the load was answered by that clock and not
    // by the machine's.
    EXPECT_TRUE(shownTexts().contains(u8("Updated 3:30 PM · Resets Jan 1, 2027")));
    clickThroughWindow(*picker->segment(u8("budgets")));
    // The counts tell the tabs apart: a second accounts call for coming back to Budgets, but still
    // a single summary call and a single usage report.
    EXPECT_EQ(accounts.calls.size(), 2);
    EXPECT_EQ(summaries.calls.size(), 1);
    EXPECT_EQ(analytics.client.named(u8("usage_view")).size(), 1);
}

TEST_F(UsageSettingsViewTest, TheUsageTabShowsItsEmptyStateThenTheErrorInPlaceOfTheSummary)
{
    open(std::nullopt);
    EXPECT_TRUE(view->findChild<QWidget *>(u8("usage-loading"))->isVisibleTo(view));
    EXPECT_TRUE(accounts.calls.isEmpty()) << "the budgets wait for their tab";
    // Failing the summary is enough to end the load, with no answer given for the entries.
    summaries.calls.last().reply.fail(std::make_exception_ptr(SampleError()));
    ASSERT_TRUE(pumpUntil([&] { return !view->model().usage().isLoading(); }));
    pumpEvents();
    EXPECT_TRUE(shownTexts().contains(u8("Error: The sample failed.")));
    EXPECT_FALSE(shownTexts().contains(u8("Known cost")));
    // The texts are joined because the footer goes on after "Updated ", and contains() on the list
    // itself would match only a whole label.
    EXPECT_FALSE(shownTexts().join(u8("|")).contains(u8("Updated "))) << "no footer before a load succeeded";
    EXPECT_EQ(analytics.client.named(u8("usage_view")).size(), 1) << "reported after the load, failed or not";
    grabAndSave(*view, u8("usage-settings-error"));
}

TEST_F(UsageSettingsViewTest, TheEditorIsTypedInAndSavedAndFollowsTheModelWithoutSaving)
{
    open(WorkspaceTabType::budget());
    answerBudgets();
    EXPECT_TRUE(shownTexts().contains(u8("OpenAI")));
    EXPECT_TRUE(shownTexts().contains(u8("$100")));
    EXPECT_TRUE(shownTexts().contains(u8("Advisory budget: alerts and progress use estimated spend. It does not "
                                         "block requests.")));
    auto *bar = view->findChild<QProgressBar *>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->accessibleName(), u8("OpenAI budget used"));
    // 80 of 100 dollars is eight tenths, measured against the bar's own maximum so that the test
    // doesn't depend on its scale: a maximum of 1000 would give 800.
    EXPECT_EQ(bar->value(), bar->maximum() * 8 / 10);
    // An account alone doesn't earn a section here, since claude_agent was answered without a
    // budget.
    EXPECT_FALSE(view->findChild<QWidget *>(u8("budget-section:claude_agent")));
    grabAndSave(*view, u8("usage-settings-budget"));

    QAbstractButton *edit = shownButton(u8("Edit Budget"));
    ASSERT_TRUE(edit);
    clickThroughWindow(*edit);
    pumpEvents();
    auto *amount = view->findChild<QLineEdit *>(u8("budget-amount:openai"));
    ASSERT_TRUE(amount);
    // The field shows the limit with two decimals, where the section above showed "$100".
    EXPECT_EQ(amount->text(), u8("100.00"));
    // The field takes the focus as the editor opens, so a person can type straight away.
    EXPECT_TRUE(amount->hasFocus());
    EXPECT_TRUE(shownTexts().contains(u8("This limit is checked before each new request. It cannot stop a request "
                                         "or agent run already in progress.")));

    // The model's values reach the field and the switch without a save.
    view->model().budgets().setEditAmount(u8("75"));
    EXPECT_EQ(amount->text(), u8("75"));
    view->model().budgets().setEditHardCap(true);
    EXPECT_TRUE(view->findChild<QCheckBox *>()->isChecked());
    // Changes coming from the model move the widgets, and those movements must not be mistaken for
    // a person asking to save.
    EXPECT_TRUE(saves.calls.isEmpty());

    // Selecting everything makes the typing replace "75"; otherwise "42.5" would be inserted next
    // to it.
    amount->selectAll();
    QTest::keyClicks(amount, u8("42.5"));
    EXPECT_EQ(view->model().budgets().editAmount(), u8("42.5"));
    // On its box, where a click takes it.
    auto *hardCap = view->findChild<QCheckBox *>();
    // The point is 8 pixels in from the left at half height, mapped to the view because the click
    // goes to its native window.
    QTest::mouseClick(view->windowHandle(), Qt::LeftButton, {}, hardCap->mapTo(view, QPoint(8, hardCap->height() / 2)));
    // The model had switched the hard cap on above, so one click turns it off, and the saved JSON
    // says false.
    EXPECT_FALSE(view->model().budgets().editHardCap());
    grabAndSave(*view, u8("usage-settings-budget-editor"));
    QAbstractButton *save = shownButton(u8("Save"));
    ASSERT_TRUE(save);
    clickThroughWindow(*save);
    ASSERT_TRUE(pumpUntil([&] { return saves.calls.size() == 1; }));
    // Compares the exact text, so the order of the keys counts, and the typed "42.5" must go out
    // as a number rather than a string.
    EXPECT_EQ(saves.calls.last().args, u8(R"({"provider":"openai","amount_usd":42.5,"hard_cap":false})"));
}

TEST_F(UsageSettingsViewTest, ASavedLimitReloadsTheBudgetsInPlaceOfWhatWasShown)
{
    open(WorkspaceTabType::budget());
    answerBudgets();
    QAbstractButton *edit = shownButton(u8("Edit Budget"));
    ASSERT_TRUE(edit);
    clickThroughWindow(*edit);
    pumpEvents();
    // Set through the model, since typing into the field has its own test.
    view->model().budgets().setEditAmount(u8("120"));
    QAbstractButton *save = shownButton(u8("Save"));
    ASSERT_TRUE(save);
    clickThroughWindow(*save);
    ASSERT_TRUE(pumpUntil([&] { return saves.calls.size() == 1; }));
    BudgetResponse saved;
    saved.provider = u8("openai");
    saved.amountUsd = 120;
    saves.calls.last().reply.finish(saved);
    // A second accounts call is the sign that the finished save started a reload. It is left
    // unanswered for now, so the checks below see the pane in the middle of it.
    ASSERT_TRUE(pumpUntil([&] { return accounts.calls.size() == 2; }));
    pumpEvents();

    // The reload runs over the sections shown: a busy section in their stead
    // would shrink the page and scroll the person back to its top.
    ASSERT_TRUE(view->model().budgets().loading());
    // Looks the widget up afresh on each use, because a reload may replace it. One that doesn't
    // exist counts as not shown.
    const auto shownNamed = [&](const QString &name) {
        const QWidget *widget = view->findChild<QWidget *>(name);
        return widget && widget->isVisibleTo(view);
    };
    EXPECT_FALSE(shownNamed(u8("budget-loading")));
    EXPECT_TRUE(shownNamed(u8("budget-section:openai")));
    // The old limit stays up until the reload is answered, although the save has already returned
    // 120.
    EXPECT_TRUE(shownTexts().contains(u8("$100")));
    // This answer gives 100 again, so what follows checks the section and the closed editor, not
    // the new amount.
    answerBudgets();
    EXPECT_TRUE(shownNamed(u8("budget-section:openai")));
    EXPECT_FALSE(shownNamed(u8("budget-amount:openai"))) << "the editor closed with the save";
}

TEST_F(UsageSettingsViewTest, ABudgetsPageScrolledDownKeepsItsPlaceThroughAReloadAndAnAppearanceChange)
{
    open(WorkspaceTabType::budget());
    // The window is made very low, so that even a single budget section needs scrolling.
    view->resize(520, 150);
    answerBudgets();
    auto *form = view->findChild<QScrollArea *>(u8("SettingsForm"));
    ASSERT_TRUE(form);
    // The same scroll bar is read to the end of the test, so the form must outlive both the reload
    // and the change of appearance.
    QScrollBar &bar = *form->verticalScrollBar();
    // With nothing to scroll, the position would be 0 throughout and the comparisons below would
    // pass without proving anything.
    ASSERT_GT(bar.maximum(), 40) << "the page must be taller than its window";
    bar.setValue(bar.maximum());
    // The place is read back from the bar, which keeps its value within its range.
    const int place = bar.value();

    // Hiding and showing the view again makes it load the budgets anew, seen as the second
    // accounts call.
    view->hide();
    view->show();
    ASSERT_TRUE(pumpUntil([&] { return accounts.calls.size() == 2; }));
    answerBudgets();
    EXPECT_EQ(bar.value(), place) << "after the reload's answer";

    // Changed after the reload has settled, so a jump here can be put down to the new colours
    // alone.
    theme.setScheme(ColorScheme::dark);
    pumpEvents();
    EXPECT_EQ(bar.value(), place) << "after the appearance changed";
}
