// The AI connections page over the real account service and client against
// the demo backend: the first render, the rows, a test whose mark clears on
// the clock, a delete that only its confirmation sends, and the sheets the
// rows and the add button open.

#include "ui/aiconnections/ProviderKeysView.h"

#include "base/notify/NotificationBus.h"
#include "localagent/discovery/HTTPLocalProviderProbeTransport.h"
#include "models/workspace/Wyrle.h"
#include "platform/net/HTTPTransport.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "services/wyrles/WyrleConnectedAppsManager.h"
#include "tests/services/provideraccounts/ProviderAccountsFixture.h"
#include "tests/support/AccessibleTree.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/settings/RecordedSetupAnalytics.h"
#include "tools/fakebackend/DemoBackend.h"
#include "ui/aiconnections/ProviderAccountRow.h"
#include "ui/aiconnections/ProviderAccountStatus.h"

#include <gtest/gtest.h>

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <memory>

using namespace std::chrono_literals;

namespace quorell {
namespace {

// Drives one page through the widgets a user would touch and checks the result in three places:
// the page's model, the requests the demo backend received and the analytics recorded. A test
// builds the page with make() or shown(), finds widgets by object name, clicks, then turns the
// event loop until a condition holds. The sheets are bare dialogs, and what the page passed to
// open them is kept in the fixture for the test to read. Signing in comes before the page is
// built, and time moves when the test advances the clock.
const QString keysViewDemoAccount = QStringLiteral("e7f8a9b0-0001-4c00-8000-000000000001");
const QString keysViewWorkAccount = QStringLiteral("e7f8a9b0-0002-4c00-8000-000000000002");

// The page is handed references to the other members and to those of the base fixture, so it has
// to go first at the end. TearDown resets it, and it is also declared last, which destroys it
// before the members above it.
class ProviderKeysViewTest : public test::ProviderAccountsFixture
{
protected:
    void SetUp() override
    {
        ProviderAccountsFixture::SetUp();
        signInToTheDemo();
        // The manager takes the client by reference, so it is built after the base set-up and the
        // sign-in. The lambda reads accounts when it is called, not when the manager is made.
        wyrleApps = std::make_unique<WyrleConnectedAppsManager>(WyrleConnectedAppsManager::Dependencies{.api = *client,
            .notifications = bus,
            .invalidateProviderAccounts = [this] { accounts->invalidateAccounts(); }});
    }

    // The page's loads hold its model beyond the page: they end before the
    // service and the client go.
    void TearDown() override
    {
        // The view is null if a test stopped before make(). The check is an EXPECT, so a load that
        // outlasts five seconds is reported and the reset below still runs.
        if (view)
            EXPECT_TRUE(QTest::qWaitFor([&] { return !view->model().loading(); }, 5000));
        view.reset();
        // Work queued while the page was closing gets its turn here, while the fixture's members
        // still exist.
        test::pumpEvents();
    }

    // Builds the page without showing it, so a test can look at the first render before any load
    // has answered. Calling it again replaces the earlier page.
    ProviderKeysView &make()
    {
        // orderedWyrles copies the fixture's list when the page asks, so a test may fill it after
        // the page exists. observeWyrles drops its callback, so such a change is not announced to
        // the page. No Claude account counts as bound here, and clearing the relay does nothing.
        view = std::make_unique<ProviderKeysView>(ProviderKeysViewServices{
            .model =
                {
                    .accounts = *accounts,
                    .wyrleApps = *wyrleApps,
                    .analytics = analytics.service(),
                    .setupAnalytics = analytics.service(),
                    .clock = clock,
                    .account = session->handle(),
                    .hasClaudeAccountBoundHere = [](const QList<ProviderAccount> &) { return false; },
                    .clearRelayWanted = [] {},
                },
            .orderedWyrles = [this] { return wyrles; },
            .observeWyrles = [](const QObject *, std::function<void()>) {},
            .notifications = bus,
            .status = {.accounts = *accounts, .localTransport = probe, .clock = clock},
            .makeAddSheet =
                [this](AddProviderKeySheetArguments arguments, QWidget *parent) {
                    // Keeping the arguments doubles as the proof that the sheet was asked for: the
                    // optional stays empty until then.
                    addArguments = std::move(arguments);
                    auto *sheet = new QDialog(parent);
                    sheet->setObjectName(QStringLiteral("AddProviderKeySheet"));
                    return sheet;
                },
            .makeEditSheet =
                [this](const ProviderAccount &account, std::function<void()> onComplete, QWidget *parent) {
                    edited.append(account.id);
                    // Kept so that the test can report a finished edit itself, at the moment it
                    // chooses.
                    editComplete = std::move(onComplete);
                    auto *sheet = new QDialog(parent);
                    sheet->setObjectName(QStringLiteral("EditProviderKeySheet"));
                    return sheet;
                },
            .makeClaudeSheet =
                [this](const ProviderAccount &account, QWidget *parent) {
                    claude.append(account.id);
                    return new QDialog(parent);
                },
        });
        // A fixed size keeps the saved images the same shape from run to run.
        view->resize(760, 520);
        return *view;
    }

    // For tests that start from a loaded page. A test of the loading state uses make() instead,
    // since the progress is over by the time this returns.
    ProviderKeysView &shown()
    {
        ProviderKeysView &page = make();
        page.show();
        waitFor([&] { return !page.model().loading(); });
        return page;
    }

    // Runs the event loop until the predicate holds, for at most five seconds. A fatal assertion
    // leaves just the function it stands in, so after a time-out the test is marked failed but
    // carries on with its next line.
    template <typename Predicate>
    void waitFor(Predicate done)
    {
        ASSERT_TRUE(QTest::qWaitFor(done, 5000));
    }

    // Searches from the window, which also covers a dialog parented above the page. Null means
    // there is none; a dialog that has been closed may still be found, so a test that needs an
    // open one checks visibility too.
    QMessageBox *confirmation() const
    {
        return view->window()->findChild<QMessageBox *>(QStringLiteral("ProviderKeysDeleteConfirmation"));
    }

    test::AppTheme theme;
    test::RecordedSetupAnalytics analytics{clock};
    net::HTTPTransport transport;
    // Refers to transport, which is therefore declared before it.
    HTTPLocalProviderProbeTransport probe{transport};
    std::unique_ptr<WyrleConnectedAppsManager> wyrleApps;
    QList<Wyrle> wyrles;
    std::optional<AddProviderKeySheetArguments> addArguments;
    QStringList edited;
    QStringList claude;
    std::function<void()> editComplete;
    std::unique_ptr<ProviderKeysView> view;
};

TEST_F(ProviderKeysViewTest, ShowsProgressFirstThenARowPerConnectionWithItsStatus)
{
    ProviderKeysView &page = make();
    page.show();
    // Nothing turns the event loop between show() and these three checks, so no answer can have
    // arrived and the page must still be in its loading state.
    EXPECT_TRUE(page.findChild<QWidget *>(QStringLiteral("ProviderKeysProgress"))->isVisible());
    EXPECT_FALSE(page.findChild<QWidget *>(QStringLiteral("ProviderKeysAccounts"))->isVisible());
    EXPECT_FALSE(page.findChild<QWidget *>(QStringLiteral("ProviderKeysEmpty"))->isVisible());

    waitFor([&] { return !page.model().loading(); });
    EXPECT_FALSE(page.findChild<QWidget *>(QStringLiteral("ProviderKeysProgress"))->isVisible());
    // Stops the test before the null row would be dereferenced on the next line.
    ASSERT_NE(page.row(keysViewWorkAccount), nullptr);
    ProviderAccountRow &work = *page.row(keysViewWorkAccount);
    EXPECT_EQ(work.findChild<QLabel *>(QStringLiteral("ProviderAccountSubtitle"))->text(),
        QStringLiteral("OpenAI · gpt-4o"));
    // The status is read by its accessible name, so this covers what a screen reader says as well
    // as which status the row has.
    EXPECT_EQ(work.findChild<ProviderAccountStatus *>()->accessibleName(), QStringLiteral("Invalid"));
    EXPECT_EQ(page.row(keysViewDemoAccount)->findChild<ProviderAccountStatus *>()->accessibleName(),
        QStringLiteral("Healthy"));
    // The page has gone from loading to loaded by now, and that change must not count as a second
    // view.
    EXPECT_EQ(analytics.sent("screen_view").size(), 1);
    // New rows show and settle their heights over the next turns of the
    // event loop, as on screen.
    for (int turn = 0; turn < 3; ++turn)
        test::pumpEvents();
    EXPECT_TRUE(work.isVisible());
    test::saveGrab(page, QStringLiteral("provider-keys-list"));
}

// A screen reader hears which connection each Test button tests, and no
// empty text where the wyrles using a connection are unknown.
TEST_F(ProviderKeysViewTest, EachTestButtonNamesItsConnectionAndAnUnknownUseReadsAsNothing)
{
    ProviderKeysView &page = shown();
    // New rows show over the next turns of the event loop.
    for (int turn = 0; turn < 3; ++turn)
        test::pumpEvents();
    const QList<ProviderAccountRow *> rows = page.findChildren<ProviderAccountRow *>();
    // With a single row the check that the names differ would pass whatever the names were.
    ASSERT_GE(rows.size(), 2);
    QStringList names;
    int unknownUses = 0;
    for (ProviderAccountRow *row : rows) {
        SCOPED_TRACE(row->state().account.displayName.toStdString());
        // The page knows no wyrles: a use in any of them is unknown.
        const std::optional<QStringList> &usedIn = row->state().account.usedIn;
        // An absent list means the use is unknown. A list with entries is unknown as well, because
        // the page has no wyrles to match them to. An empty list is a known answer, used nowhere,
        // and is not counted.
        if (!usedIn || !usedIn->isEmpty()) {
            ++unknownUses;
            // The column has to be absent, not an empty string, or there would be an empty label
            // to read out.
            ASSERT_FALSE(row->state().usedInColumn.has_value());
        }
        auto *test = row->findChild<QPushButton *>(QStringLiteral("ProviderAccountTest"));
        QAccessibleInterface *button = QAccessible::queryAccessibleInterface(test);
        ASSERT_NE(button, nullptr);
        // For the work connection this is "Test Work OpenAI", while the button itself shows just
        // "Test".
        EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Test ") + row->state().account.displayName);
        names.append(button->text(QAccessible::Name));
        // In a hidden row the parts would be invisible and skipped below, and the check would pass
        // without looking at anything.
        ASSERT_TRUE(row->isVisible());
        for (QAccessibleInterface *part : test::accessibleDescendants(*row)) {
            if (part->role() == QAccessible::StaticText && !part->state().invisible) {
                EXPECT_FALSE(part->text(QAccessible::Name).isEmpty()) << "an empty text is read";
            }
        }
    }
    // Two buttons with the same name would shrink the list here and make it shorter than the rows.
    names.removeDuplicates();
    EXPECT_EQ(names.size(), rows.size());
    // Proves that the unknown case really occurred in the demo data, so the assertion inside the
    // loop was reached.
    EXPECT_GT(unknownUses, 0);
}

TEST_F(ProviderKeysViewTest, AFailedTestShowsItsMessageForTwoSecondsAndIsReportedOnce)
{
    ProviderKeysView &page = shown();
    // The pointer is kept through the whole test, so the row must update this button in place and
    // not replace it.
    QPushButton *test = page.row(keysViewWorkAccount)->findChild<QPushButton *>(QStringLiteral("ProviderAccountTest"));
    test->click();
    // Checked straight after the click with no turn of the event loop: the button loses its text
    // at once, and the description carries the state instead.
    EXPECT_EQ(test->accessibleDescription(), QStringLiteral("Testing"));
    EXPECT_TRUE(test->text().isEmpty());
    waitFor([&] { return test->accessibleDescription() == QStringLiteral("The provider refused the API key."); });
    EXPECT_EQ(test->toolTip(), QStringLiteral("The provider refused the API key."));
    // Waited for separately, because the report may arrive later than the message on the button.
    waitFor([&] { return !analytics.sent("provider_setup_error_shown").isEmpty(); });
    test::saveGrab(page, QStringLiteral("provider-keys-test-failed"));

    // Moves the fixture's clock, so the two seconds pass without a real wait. The button then gets
    // turns of the event loop to go back to its resting text.
    clock.advance(2s);
    waitFor([&] { return test->text() == QStringLiteral("Test"); });
    EXPECT_EQ(test->toolTip(), QStringLiteral("Test the connection"));
    // Clearing the mark must not send the error a second time.
    EXPECT_EQ(analytics.sent("provider_setup_error_shown").size(), 1);
}

TEST_F(ProviderKeysViewTest, DeletingAsksFirstAndOnlyTheConfirmationDeletes)
{
    ProviderKeysView &page = shown();
    ProviderAccountRow &work = *page.row(keysViewWorkAccount);
    ProviderAccount used = work.state().account;
    wyrles = {{.id = QStringLiteral("w-home"), .name = QStringLiteral("Home")}};

    // Cancelling leaves the connection.
    QMenu *menu = work.contextMenu();
    // Does what opening the menu would do for its listeners, without popping it up, so the actions
    // are ready before they are counted.
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions().at(1)->trigger();
    waitFor([&] { return confirmation() != nullptr; });
    EXPECT_EQ(confirmation()->text(), QStringLiteral("Delete Work OpenAI?"));
    for (QAbstractButton *button : confirmation()->buttons()) {
        if (button->text() == QStringLiteral("Cancel"))
            button->click();
    }
    // The absence of a request proves something only once the cancel has been dealt with, so the
    // pending delete has to clear before the backend's log is read.
    waitFor([&] { return !page.model().pendingDelete().has_value(); });
    EXPECT_TRUE(backend.requests("DELETE", "/api/v1/provider-accounts/" + keysViewWorkAccount.toUtf8()).isEmpty());

    menu->actions().at(1)->trigger();
    // The cancelled dialog may still be a child of the window, so finding one is not enough: it
    // has to be the visible one.
    waitFor([&] { return confirmation() != nullptr && confirmation()->isVisible(); });
    EXPECT_TRUE(confirmation()->informativeText().endsWith(QStringLiteral("This can't be undone.")));
    for (QAbstractButton *button : confirmation()->buttons()) {
        if (button->text() == QStringLiteral("Delete"))
            button->click();
    }
    // The row goes after the confirmation, and the log must then hold exactly one DELETE for this
    // id, with the other connection untouched.
    waitFor([&] { return page.row(keysViewWorkAccount) == nullptr; });
    EXPECT_EQ(backend.requests("DELETE", "/api/v1/provider-accounts/" + keysViewWorkAccount.toUtf8()).size(), 1);
    EXPECT_NE(page.row(keysViewDemoAccount), nullptr);
    EXPECT_FALSE(page.model().pendingDelete().has_value());
}

TEST_F(ProviderKeysViewTest, ARowOpensItsEditSheetAndTheAddButtonTheAddSheet)
{
    ProviderKeysView &page = shown();
    page.row(keysViewWorkAccount)->findChild<QPushButton *>(QStringLiteral("ProviderAccountEdit"))->click();
    EXPECT_EQ(edited, QStringList{keysViewWorkAccount});
    QDialog *sheet = page.window()->findChild<QDialog *>(QStringLiteral("EditProviderKeySheet"));
    ASSERT_NE(sheet, nullptr);
    // Counted before the accounts are invalidated, so that a later request can be told from those
    // of the first load.
    const qsizetype listed = backend.requests("GET", "/api/v1/provider-accounts").size();
    accounts->invalidateAccounts();
    // Plays a successful save: the accounts are already stale, the completion is reported, and
    // then the sheet closes. Closing must clear the selected account, and the list must be fetched
    // again.
    editComplete();
    sheet->reject();
    waitFor([&] { return !page.model().selectedAccount().has_value(); });
    waitFor([&] { return backend.requests("GET", "/api/v1/provider-accounts").size() > listed; });

    page.findChild<QPushButton *>(QStringLiteral("add-provider-key"))->click();
    ASSERT_TRUE(addArguments.has_value());
    // Opened from the page's own button, the sheet starts with no provider chosen and without the
    // introduction to connecting.
    EXPECT_FALSE(addArguments->introducesConnecting);
    EXPECT_FALSE(addArguments->initialProvider.has_value());
    QDialog *add = page.window()->findChild<QDialog *>(QStringLiteral("AddProviderKeySheet"));
    ASSERT_NE(add, nullptr);
    add->reject();
    waitFor([&] { return !page.model().showAddSheet(); });
    // Neither the edit of the OpenAI connection nor the add button may lead to the Claude sheet.
    EXPECT_TRUE(claude.isEmpty());
}

} // namespace
} // namespace quorell
