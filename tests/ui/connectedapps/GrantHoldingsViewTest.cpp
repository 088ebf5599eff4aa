/*
 * Shows a GrantHoldingsView inside a real settings sheet and checks its rows, its tools page and
 * how a change is run. The model's change callback is a coroutine in open() that notes the request
 * in changed and then waits on pending, so a test decides when a change ends and with what.
 * Finishing pending with a sentence makes the change fail with that text. Rows can be rebuilt
 * after a change, so the helpers search the page afresh at each call and the tests don't keep row
 * pointers across one.
 */
#include "ui/connectedapps/GrantHoldingsView.h"

#include "base/async/SharedCompletion.h"
#include "tests/support/TestText.h"
#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSheet.h"
#include "viewmodels/connectedapps/GrantHoldingsModel.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// One item in each list, plus a removed app. The MCP server's name holds markup on purpose, to
// show that names are never rendered as rich text, and its single tool gives the singular "1
// tool".
GrantHoldings grantViewHoldings()
{
    GrantHoldings holds;
    holds.providerAccounts = {GrantItem{.id = u8("p1"), .name = u8("Team OpenAI")}};
    holds.connectedApps = {GrantItem{.id = u8("c1"), .name = u8("acme-org"), .provider = u8("github")}};
    holds.mcpServers = {GrantItem{.id = u8("m1"), .name = u8("<b>files</b>"), .tools = QStringList{u8("read")}}};
    holds.tools = {u8("web_search"), u8("code_interpreter")};
    holds.removed.connectedApps = {GrantItem{.id = u8("c2"), .name = u8("Design"), .provider = u8("figma")}};
    return holds;
}

// The page in a settings sheet, as the Slack answers page pushes it.
class GrantHoldingsViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(900, 760);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void TearDown() override
    {
        // A change still waiting is let go before its sheet is deleted, so no coroutine stays
        // suspended past the test. The check avoids finishing a completion twice, as a test may
        // have done it already.
        if (!pending.isFinished())
            pending.finish(std::nullopt);
        delete sheet;
        pumpEvents();
    }

    // An empty optional stands for an authorization that isn't active; a GrantHoldings with empty
    // lists is active but holds nothing. The two give different pages.
    GrantHoldingsView &open(std::optional<GrantHoldings> holds, bool busy = false)
    {
        sheet = openSettingsSheet(window, [this, holds, busy] {
            auto *model = new GrantHoldingsModel(holds, u8("Slack answers use what is listed here."), busy,
                [this](GrantItemKind, GrantItem item, bool addBack) -> QCoro::Task<std::optional<QString>> {
                    // Noted before the first suspension, so a test can read it right after the
                    // click. The captured this lives in the lambda, not in the coroutine's frame,
                    // so it is used only ahead of the wait.
                    changed.append((addBack ? u8("add ") : u8("remove ")) + item.id);
                    // A copy of its own, so that a test can put a new completion in pending while
                    // this change still refers to the old one.
                    const SharedCompletion<std::optional<QString>> waiting = pending;
                    co_return co_await waiting.wait();
                });
            view = new GrantHoldingsView(model);
            return view;
        });
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        return *view;
    }

    // What is on the page now: a page rebuilt leaves its old rows hidden until they go.
    QList<QPushButton *> itemButtons() const
    {
        QList<QPushButton *> shown;
        for (QPushButton *button : view->findChildren<QPushButton *>(u8("grant-item-button")))
            if (button->isVisibleTo(view))
                shown.append(button);
        return shown;
    }

    QStringList texts(const char *name) const
    {
        QStringList shown;
        for (const QLabel *label : view->findChildren<QLabel *>(u8(name)))
            if (label->isVisibleTo(view))
                shown.append(label->text());
        return shown;
    }

    AppTheme theme;
    QWidget window;
    QPointer<SettingsSheet> sheet;
    QPointer<GrantHoldingsView> view;
    SharedCompletion<std::optional<QString>> pending;
    QStringList changed;
};

TEST_F(GrantHoldingsViewTest, AnInactiveAuthorizationShowsOnlyNotAuthorized)
{
    open(std::nullopt);
    EXPECT_EQ(view->windowTitle(), u8("What It Can Use"));
    EXPECT_TRUE(view->findChild<QWidget *>(u8("grant-not-authorized")));
    EXPECT_FALSE(view->findChild<SettingsForm *>());
    saveGrab(*sheet, u8("grant-holdings-not-authorized"));
}

TEST_F(GrantHoldingsViewTest, EmptyListsSayNoneAndTheToolsPageShowsOnlyItsFooter)
{
    open(GrantHoldings{});
    // The three lists of items each say None. Built-in tools have no such line: their row shows a
    // count of 0 instead.
    EXPECT_EQ(texts("grant-none"), (QStringList{u8("None"), u8("None"), u8("None")}));
    EXPECT_EQ(view->findChild<QLabel *>(u8("grant-tools-count"))->text(), u8("0  ›"));
    EXPECT_FALSE(view->findChild<QWidget *>(u8("grant-removed")));
    clickThroughWindow(*view->findChild<QPushButton *>(u8("grant-tools-row")));
    ASSERT_EQ(sheet->depth(), 2);
    EXPECT_EQ(sheet->currentPage()->windowTitle(), u8("Built-in Tools"));
    EXPECT_TRUE(sheet->currentPage()->findChildren<QLabel *>(u8("grant-tool")).isEmpty());
}

TEST_F(GrantHoldingsViewTest, RowsNameTheirItemsAndWaitWhileAnyChangeRuns)
{
    open(grantViewHoldings());
    EXPECT_EQ(texts("grant-item-name"),
        (QStringList{u8("Team OpenAI"), u8("acme-org"), u8("<b>files</b>"), u8("Design")}));
    // Three details for four rows: the provider account has none, the apps show their provider's
    // display name and the server its tool count.
    EXPECT_EQ(texts("grant-item-detail"), (QStringList{u8("GitHub"), u8("1 tool"), u8("Figma")}));
    for (const QLabel *name : view->findChildren<QLabel *>(u8("grant-item-name")))
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
    QStringList labels;
    for (const QPushButton *button : itemButtons())
        labels.append(button->accessibleName());
    EXPECT_EQ(labels,
        (QStringList{u8("Remove Team OpenAI"), u8("Remove acme-org"), u8("Remove <b>files</b>"),
            u8("Add back Design")}));
    saveGrab(*sheet, u8("grant-holdings"));

    // The last button is "Add back Design", so the callback gets addBack as true and notes "add
    // c2". One running change disables the buttons of all rows, not just its own.
    clickThroughWindow(*itemButtons().last());
    EXPECT_EQ(changed, QStringList{u8("add c2")});
    for (const QPushButton *button : itemButtons())
        EXPECT_FALSE(button->isEnabled());
    pending.finish(u8("Design is off in this wyrle."));
    ASSERT_TRUE(pumpUntil([&] { return !texts("grant-failure").isEmpty(); }));
    EXPECT_EQ(texts("grant-failure"), QStringList{u8("Design is off in this wyrle.")});
    for (const QPushButton *button : itemButtons())
        EXPECT_TRUE(button->isEnabled());
    saveGrab(*sheet, u8("grant-holdings-failed"));

    // The old completion is finished, so a fresh one is needed for the next change to stay
    // waiting. TearDown finishes it.
    pending = {};
    clickThroughWindow(*itemButtons().first());
    EXPECT_EQ(changed, (QStringList{u8("add c2"), u8("remove p1")}));
    EXPECT_TRUE(texts("grant-failure").isEmpty());
}

TEST_F(GrantHoldingsViewTest, WhileTheCallerIsBusyNothingCanBeChanged)
{
    open(grantViewHoldings(), true);
    for (QPushButton *button : itemButtons())
        EXPECT_FALSE(button->isEnabled());
    // This call goes round the disabled buttons: the model itself has to turn the change away
    // while busy. Had the callback run, changed would already hold an entry.
    view->model().toggle(GrantItemKind::connectedApp, grantViewHoldings().connectedApps.first(), false);
    EXPECT_TRUE(changed.isEmpty());
    view->model().setBusy(false);
    ASSERT_TRUE(pumpUntil([&] { return itemButtons().first()->isEnabled(); }));
}

} // namespace
} // namespace quorell::test
