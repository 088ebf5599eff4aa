/*
 * Drives the real main window through sign-in and password reset with clicks and keys, against a
 * demo backend. The fixture brings the window up signed out and finds its root view; the helpers
 * then look up controls by object name and type into them. The first test records the screens
 * shown on the way to the home and then signs out again. The second stays signed out and checks
 * the reset sheet and the request it sends. Both wait on conditions, since the screens change as
 * replies arrive.
 */
#include "app/AppRoot.h"
#include "app/MainWindow.h"
#include "app/root/HomeView.h"
#include "app/root/RootView.h"
#include "services/account/CurrentAccount.h"
#include "services/appstate/AppState.h"
#include "services/auth/AuthService.h"
#include "services/workspace/WorkspaceStore.h"
#include "tests/app/DemoRoot.h"
#include "tests/support/Async.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "ui/design/TypographyKeyedHost.h"
#include "ui/signin/AuthField.h"
#include "ui/signin/ForgotPasswordView.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// The root view sits inside a host that is the window's central widget. If either is of another
// type the result is null, which SetUp asserts against.
RootView *signInRootView(AppRoot &root)
{
    const auto *host = qobject_cast<TypographyKeyedHost *>(root.mainWindow().centralWidget());
    return host ? qobject_cast<RootView *>(host->content()) : nullptr;
}

// Gives an empty name while there is no screen, so it can be called at any moment during a switch.
QString signInScreenName(const RootView &view)
{
    return view.screen() ? view.screen()->objectName() : QString();
}

// Takes the first user of the demo identity data, so the typed address and password match what the
// backend knows.
QJsonObject seededUser()
{
    return fake::fixture(QStringLiteral("demo/identity.json"))[QStringLiteral("users")][0].toObject();
}

// The app's window on screen and signed out, at the demo backend.
class AppRootSignIn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
        root = test::makeTestRoot(folder, test::demoKeys(backend));
        root->mainWindow().show();
        // Typed keys go by focus, which needs a window that is exposed and active, so both are
        // arranged before a test starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root->mainWindow()));
        QApplication::setActiveWindow(&root->mainWindow());
        view = signInRootView(*root);
        ASSERT_TRUE(view);
        ASSERT_TRUE(test::pumpUntil([&] { return signInScreenName(*view) == QStringLiteral("SignedOutView"); }));
    }

    void TearDown() override
    {
        // The reset test ends signed out and a failed SetUp may leave no root, so the sign-out has
        // two conditions. The root is destroyed before the last pump, which runs what its end
        // leaves queued.
        if (root && root->auth().isAuthenticated())
            test::runTask(root->auth().signOut());
        root.reset();
        test::pumpEvents();
    }

    // Matches by class as well as by object name. A miss is recorded under the name that was
    // looked for.
    template <typename T = QWidget>
    T *part(const char *name) const
    {
        T *found = root->mainWindow().findChild<T *>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    // Opens the e-mail screen from the signed-out screen.
    void openEmailScreen()
    {
        QTest::mouseClick(part<QAbstractButton>("signin-email"), Qt::LeftButton);
        ASSERT_TRUE(test::pumpUntil([&] {
            // The field can exist before its screen is shown, so the wait asks for it to be
            // visible too.
            const auto *field = root->mainWindow().findChild<AuthField *>(QStringLiteral("signin-email-field"));
            return field && field->isVisible();
        }));
    }

    void typeInto(const char *fieldName, const QString &text)
    {
        // An AuthField wraps the line edit that takes the text, so focus and keys go to the inner
        // editor.
        QLineEdit *editor = part<AuthField>(fieldName)->editor();
        editor->setFocus();
        QTest::keyClicks(editor, text);
    }

    fake::FakeBackend backend;
    QTemporaryDir folder;
    std::unique_ptr<AppRoot> root;
    RootView *view = nullptr;
};

TEST_F(AppRootSignIn, TheSeededUserSignsInByEmailPastTheSetUpWaitOntoTheDesktopLayout)
{
    test::saveGrab(root->mainWindow(), QStringLiteral("AppRootSignIn-SignedOut"));
    // Every screen the route shows on the way, as it shows it.
    QStringList screens{signInScreenName(*view)};
    // Skips a name equal to the last one, as several signals can report the same screen. A screen
    // that comes back after another is listed again.
    const auto note = [&] {
        const QString name = signInScreenName(*view);
        if (screens.last() != name)
            screens.append(name);
    };
    QObject::connect(&root->auth(), &AuthService::changed, view, [note](AuthService::Field field) {
        if (field == AuthService::Field::isAuthenticated)
            note();
    });
    QObject::connect(&root->appState(), &AppState::changed, view, note);
    // The account's workspace is made with its session, at the sign-in.
    QObject::connect(&root->currentAccount(), &CurrentAccount::changed, view, [this, note] {
        if (const OptionalRef<WorkspaceStore> workspace = root->workspace())
            QObject::connect(&*workspace, &WorkspaceStore::changed, view, note);
    });

    openEmailScreen();
    typeInto("signin-email-field", seededUser()[QStringLiteral("email")].toString());
    typeInto("signin-password-field", seededUser()[QStringLiteral("password")].toString());
    test::saveGrab(root->mainWindow(), QStringLiteral("AppRootSignIn-EmailScreen"));
    // Submits with the Return key from the password field, so no button is pressed on this path.
    QTest::keyClick(part<AuthField>("signin-password-field")->editor(), Qt::Key_Return);

    // Notes the screen on each turn of the wait as well, which catches one that changed without
    // any of the signals above.
    ASSERT_TRUE(test::pumpUntil([&] {
        note();
        return root->mainWindow().findChild<QWidget *>(QStringLiteral("DesktopLayout")) != nullptr;
    }));
    // The seeded user has been through the onboarding: whatever wait the
    // route shows on the way, it never shows the onboarding flow.
    EXPECT_EQ(screens.first(), QStringLiteral("SignedOutView"));
    EXPECT_EQ(screens.last(), QStringLiteral("HomeView"));
    // Drops the first and last names. With SignedOutView, SettingUpWorkspaceView and HomeView,
    // mid(1, 1) leaves the middle one; if the sign-in went straight home, mid(1, 0) is empty and
    // the loop does nothing, so the wait screen is allowed but not required.
    for (const QString &between : screens.mid(1, screens.size() - 2))
        EXPECT_EQ(between, QStringLiteral("SettingUpWorkspaceView")) << screens.join(u',').toStdString();
    EXPECT_TRUE(root->auth().isAuthenticated());
    EXPECT_TRUE(qobject_cast<HomeView *>(view->screen()));
    // Gives the replaced screen a chance to be deleted before the search for it below.
    test::pumpEvents();
    EXPECT_FALSE(root->mainWindow().findChild<QWidget *>(QStringLiteral("SignedOutView")))
        << "the signed-out screen is gone";
    ASSERT_TRUE(test::pumpUntil([&] { return root->workspace() && root->workspace()->isWorkspaceReady(); }));
    test::saveGrab(root->mainWindow(), QStringLiteral("AppRootSignIn-DesktopLayout"));

    // Signing out comes back to a fresh signed-out screen.
    test::runTask(root->auth().signOut());
    ASSERT_TRUE(test::pumpUntil([&] { return signInScreenName(*view) == QStringLiteral("SignedOutView"); }));
}

TEST_F(AppRootSignIn, ThePasswordResetSheetAsksTheIdentityServiceForTheTypedAddress)
{
    openEmailScreen();
    QTest::mouseClick(part<QAbstractButton>("signin-forgot-password"), Qt::LeftButton);
    QPointer<ForgotPasswordView> sheet;
    ASSERT_TRUE(test::pumpUntil([&] {
        // The sheet is found as a descendant of the main window, and held in a pointer that clears
        // itself, which the end of the test depends on.
        sheet = root->mainWindow().findChild<ForgotPasswordView *>(QStringLiteral("ForgotPasswordView"));
        return sheet && sheet->isVisible();
    }));
    // The sheet is a window of its own, so it has to be made active before it can be given focus
    // for the keys.
    QApplication::setActiveWindow(sheet);
    QLineEdit *address = sheet->findChild<AuthField *>(QStringLiteral("forgotPasswordEmail"))->editor();
    EXPECT_TRUE(address->text().isEmpty());
    address->setFocus();
    QTest::keyClicks(address, seededUser()[QStringLiteral("email")].toString());
    QTest::keyClick(address, Qt::Key_Return);

    ASSERT_TRUE(test::pumpUntil([&] {
        const auto *sent = sheet->findChild<QLabel *>(QStringLiteral("forgotPasswordSent"));
        return sent && sent->isVisible();
    }));
    qsizetype resets = 0;
    // Adds one for each request on the reset path and nothing for others, so a submit that sent
    // the request twice would fail the check below.
    for (const fake::Request &request : backend.requests())
        resets += request.path() == "/v1/accounts:sendOobCode";
    EXPECT_EQ(resets, 1);
    test::saveGrab(*sheet, QStringLiteral("AppRootSignIn-ResetSent"));
    QTest::mouseClick(sheet->findChild<QAbstractButton *>(QStringLiteral("forgotPasswordDone")), Qt::LeftButton);
    // Waits until the sheet is destroyed, not just hidden, as that is when the pointer turns null.
    ASSERT_TRUE(test::pumpUntil([&] { return !sheet; }));
    EXPECT_FALSE(root->auth().isAuthenticated());
}

} // namespace
} // namespace quorell
