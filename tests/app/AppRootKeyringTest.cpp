#include "app/AppRoot.h"
#include "app/MainWindow.h"

#include "platform/identity/HostedIdentityClient.h"
#include "services/appstate/AppState.h"
#include "services/auth/AuthService.h"
#include "tests/app/DemoRoot.h"
#include "tests/support/Async.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using SecretKind = SecretStoreError::Kind;

// Demo roots over one lasting keyring, as launches of the app on one computer.
class AppRootKeyringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
    }

    std::unique_ptr<AppRoot> launch()
    {
        auto root = test::makeTestRoot(folder, test::demoKeys(backend), std::make_unique<test::LastingKeyring>(keyring));
        root->mainWindow().resize(820, 620);
        root->mainWindow().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&root->mainWindow()));
        return root;
    }

    // The notice above the window's screens, while it shows.
    static QWidget *notice(AppRoot &root)
    {
        QWidget *found = root.mainWindow().findChild<QWidget *>(QStringLiteral("SessionKeepingNotice"));
        return found && found->isVisibleTo(&root.mainWindow()) ? found : nullptr;
    }

    bool sessionKept() const
    {
        return keyring.secret(HostedIdentityClient::kSecretService, QStringLiteral("quorell-demo")).has_value();
    }

    fake::FakeBackend backend;
    const QTemporaryDir folder;
    test::FakeSecretStore keyring;
};

TEST_F(AppRootKeyringTest, ASessionTheLockedKeyringRefusedIsNoticedAndTryAgainKeepsItForTheNextLaunch)
{
    {
        const auto root = launch();
        keyring.setFailure(SecretKind::locked);
        test::signInDemoUser(*root);
        ASSERT_TRUE(test::pumpUntil([&] { return notice(*root) != nullptr; }));
        const auto *message = notice(*root)->findChild<QLabel *>(QStringLiteral("sessionKeepingMessage"));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), QStringLiteral("Your desktop keyring is locked. Unlock it, then try again."));
        EXPECT_EQ(message->textFormat(), Qt::PlainText);
        // Above the key screen, which says the same of the account key.
        ASSERT_TRUE(test::pumpUntil([&] {
            const auto *retry = root->mainWindow().findChild<QAbstractButton *>(QStringLiteral("keySyncRetry"));
            return retry && retry->isVisible();
        }));
        test::pumpEvents();
        test::saveGrab(root->mainWindow(), QStringLiteral("AppRootKeyring-SessionNotKept"));

        // Still locked: the notice stays, the button comes back.
        auto *tryAgain = notice(*root)->findChild<QAbstractButton *>(QStringLiteral("sessionKeepingTryAgain"));
        ASSERT_TRUE(tryAgain);
        test::clickThroughWindow(*tryAgain);
        ASSERT_TRUE(test::pumpUntil([&] { return tryAgain->isEnabled(); }));
        EXPECT_TRUE(notice(*root));
        EXPECT_FALSE(sessionKept());

        keyring.setFailure(std::nullopt);
        test::clickThroughWindow(*tryAgain);
        ASSERT_TRUE(test::pumpUntil([&] { return notice(*root) == nullptr; }));
        EXPECT_TRUE(sessionKept());
    }

    const auto next = launch();
    ASSERT_TRUE(test::pumpUntil([&] { return !next->auth().isRestoringSession(); }));
    EXPECT_TRUE(next->auth().firebaseSessionID().has_value()) << "the next launch is still signed in";
    EXPECT_FALSE(notice(*next));
}

TEST_F(AppRootKeyringTest, TheNextKeyringOperationThatWorksKeepsTheSessionTooAndTheKeyScreenSaysWhatHappened)
{
    const auto root = launch();
    keyring.setFailure(SecretKind::locked);
    test::signInDemoUser(*root);
    // The account key cannot be read either: the key screen says why.
    ASSERT_TRUE(test::pumpUntil([&] {
        return root->appState().keyVerificationStatus()
            == KeyVerificationStatus(keyverification::LocalKeyUnavailable{
                .caveat = EncryptionKeyStatusPolicy::LocalKeyUnavailableCaveat::keyringLocked});
    }));
    ASSERT_TRUE(test::pumpUntil([&] { return notice(*root) != nullptr; }));
    QAbstractButton *retry = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        retry = root->mainWindow().findChild<QAbstractButton *>(QStringLiteral("keySyncRetry"));
        return retry && retry->isVisible();
    }));

    // Unlocked: the key screen's Try Again makes and stores the account key,
    // and that write keeps the session too.
    keyring.setFailure(std::nullopt);
    test::clickThroughWindow(*retry);
    ASSERT_TRUE(test::pumpUntil([&] { return notice(*root) == nullptr; }));
    EXPECT_TRUE(sessionKept());
    EXPECT_TRUE(test::pumpUntil(
        [&] { return root->appState().keyVerificationStatus() == KeyVerificationStatus(keyverification::Verified{}); }));
}

} // namespace
} // namespace quorell
