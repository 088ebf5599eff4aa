/*
 * Runs the whole app against an in-process fake backend and checks what an invitation deep link
 * leads to on screen. SetUp serves the demo data, builds the root and waits for the home's first
 * load; a test then hands a link to AppState and spins the event loop until the alert or the
 * selected wyrle shows the outcome. Both tests wait for the acceptance to settle before they count
 * its requests, so a repeat that was about to start is counted too.
 */
#include "app/AppRoot.h"
#include "app/MainWindow.h"
#include "app/root/HomeView.h"
#include "services/appstate/AppState.h"
#include "services/appstate/FlowValues.h"
#include "tests/app/root/DemoHome.h"
#include "tests/support/Async.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "viewmodels/shell/HomeController.h"
#include "viewmodels/shell/HomeState.h"
#include "viewmodels/shell/ShellNavigator.h"

#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The demo's pending invitation, to its "Design Guild".
const QString designGuildWyrle = QStringLiteral("f1e2d3c4-7b6a-4d5e-8f9a-0b1c2d3e4f55");

// Looks the alert up afresh by object name, among all descendants of the main window. Null means
// that no such box exists; a hidden one is still found.
QMessageBox *inviteAlertOf(AppRoot &root)
{
    return root.mainWindow().findChild<QMessageBox *>(QStringLiteral("wyrle-invite-error"));
}

class WyrleInviteHandlingAssembly : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
        root = test::makeTestRoot(folder, test::demoKeys(backend));
        home = test::openDemoHome(*root);
        ASSERT_TRUE(home);
        ASSERT_TRUE(test::pumpUntil([&] { return home->controller().state().didLoadInitialData(); }));
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure ended SetUp early, so root is still
        // null if, say, listen() failed.
        if (root)
            EXPECT_TRUE(test::signOutOfDemoHome(*root));
    }

    qsizetype acceptRequests() const { return backend.requests("POST", "/api/v1/wyrles/invites/accept").size(); }

    // No acceptance runs and none is about to start.
    bool acceptanceSettled() const
    {
        // The flag covers an acceptance under way, the task count any other work the controller
        // still has running.
        return !root->appState().flows().isAcceptingWyrleInvite() && home->controller().tasks().runningCount() == 0;
    }

    // Members are destroyed in reverse order, so the root goes before the folder and the backend
    // it was built on.
    fake::FakeBackend backend;
    const QTemporaryDir folder;
    std::unique_ptr<AppRoot> root;
    // The fixture does not own the view; the pointer turns null once the view is deleted.
    QPointer<HomeView> home;
};

TEST_F(WyrleInviteHandlingAssembly, AFailedInvitationShowsItsAlertOnceAndOkClearsIt)
{
    AppState &appState = root->appState();
    appState.handleDeepLink(QStringLiteral("quorell://invites/accept?token=no-such-invitation"),
        AnalyticsEntryPoint::inlineContent);
    ASSERT_TRUE(test::pumpUntil([&] { return inviteAlertOf(*root) && inviteAlertOf(*root)->isVisible(); }));
    // Held weakly: an alert closed by a fault must fail the test, not be read
    // after it was deleted.
    const QPointer<QMessageBox> alert = inviteAlertOf(*root);
    EXPECT_EQ(alert->text(), QStringLiteral("Wyrle invitation"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Invitation not found"));
    test::saveGrab(*alert, QStringLiteral("wyrle-invite-error-alert"));

    // The failure keeps the link staged for a later try, but nothing tries
    // again on its own.
    ASSERT_TRUE(test::runLoopUntil([&] { return acceptanceSettled(); }));
    // One link makes one POST; a count of 2 would mean an automatic retry.
    EXPECT_EQ(acceptRequests(), 1);
    EXPECT_TRUE(appState.pendingDeepLink());

    ASSERT_TRUE(alert) << "the alert stays until OK";
    const QList<QAbstractButton *> buttons = alert->buttons();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("OK"));
    buttons[0]->click();
    // Waits for the box to be deleted, not just hidden, because the lookup would still find a
    // hidden one.
    EXPECT_TRUE(test::pumpUntil([&] { return !inviteAlertOf(*root); }));
    EXPECT_EQ(appState.flows().pendingWyrleInviteError(), std::nullopt);
}

TEST_F(WyrleInviteHandlingAssembly, AnAcceptedInvitationOpensTheJoinedWyrle)
{
    root->appState().handleDeepLink(QStringLiteral("quorell://invites/accept?token=demo-invite-design-guild"),
        AnalyticsEntryPoint::inlineContent);
    EXPECT_TRUE(test::pumpUntil([&] { return home->controller().navigator().selectedWyrleId() == designGuildWyrle; }));
    ASSERT_TRUE(test::runLoopUntil([&] { return acceptanceSettled(); }));
    EXPECT_EQ(acceptRequests(), 1);
    EXPECT_FALSE(inviteAlertOf(*root));
}

} // namespace
} // namespace quorell
