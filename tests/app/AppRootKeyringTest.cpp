/*
 * Runs the assembled app over fake keyrings that outlive it, to check what becomes of the stored
 * session and the account key when the keyring is locked, unlocked or new. A launch is a root
 * built over a fixture's folder and keyring; destroying the root ends the launch, and a later one
 * finds what the keyring kept. Tests switch the keyring's failure on and off between steps, act
 * through the window's real buttons and dialogs, then compare the screens with what the keyring
 * holds. The key transfer test runs two such computers against one backend and carries the key
 * between them in a file.
 */
#include "app/AppRoot.h"
#include "app/MainWindow.h"
#include "platform/secrets/SecretStoreError.h"

#include "platform/identity/HostedIdentityClient.h"
#include "services/encryption/EncryptionService.h"
#include "services/appstate/AppState.h"
#include "services/auth/AuthService.h"
#include "tests/app/DemoRoot.h"
#include "tests/support/Async.h"
#include "tests/platform/FileMode.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/ui/FileDialogTyping.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"
#include "ui/shell/KeyPassphraseSheet.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using SecretKind = SecretStoreError::Kind;

// A launch of the app on a computer whose keyring outlives it, its window shown.
std::unique_ptr<AppRoot> launchedRoot(fake::FakeBackend &backend, const QTemporaryDir &folder,
    test::FakeSecretStore &keyring)
{
    // The root owns just this wrapper, while the entries live in the fixture's store. That is why
    // a second root over the same store can find the session the first one wrote.
    auto root = test::makeTestRoot(folder, test::demoKeys(backend), std::make_unique<test::LastingKeyring>(keyring));
    root->mainWindow().resize(820, 620);
    root->mainWindow().show();
    // An EXPECT, because gtest's ASSERT macros need a function that returns void. The window has
    // to be on screen before clicks are sent through it.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&root->mainWindow()));
    return root;
}

// Demo roots over one lasting keyring, as launches of the app on one computer.
class AppRootKeyringTest : public ::testing::Test
{
protected:
    // Launches nothing: each test does so itself, since some need the keyring locked before the
    // app starts and others only after.
    void SetUp() override
    {
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
    }

    std::unique_ptr<AppRoot> launch() { return launchedRoot(backend, folder, keyring); }

    // The notice above the window's screens, while it shows.
    static QWidget *notice(AppRoot &root) { return shown(root, QStringLiteral("SessionKeepingNotice")); }
    // What the window says while the start waits for the stored session.
    static QWidget *startNotice(AppRoot &root) { return shown(root, QStringLiteral("restoringSessionNotice")); }
    // Gives null both for a widget that doesn't exist and for one that is hidden, so a caller can
    // wait for a notice to come or to go with the same call. Visibility is judged relative to the
    // main window.
    static QWidget *shown(AppRoot &root, const QString &name)
    {
        QWidget *found = root.mainWindow().findChild<QWidget *>(name);
        return found && found->isVisibleTo(&root.mainWindow()) ? found : nullptr;
    }

    // Locks the keyring once the start found nothing stored: a start over a
    // locked keyring waits for the session it may hold.
    void lockAfterTheStart(AppRoot &root)
    {
        // Locking any earlier would hold the start itself, and the sign-in that follows in the
        // tests would not be reached.
        ASSERT_TRUE(test::pumpUntil([&] { return !root.auth().isRestoringSession(); }));
        keyring.setFailure(SecretKind::locked);
    }

    bool sessionKept() const
    {
        // Asks the store directly rather than the app, so a session held only in memory doesn't
        // count as kept.
        return keyring.secret(HostedIdentityClient::kSecretService, QStringLiteral("quorell-demo")).has_value();
    }

    fake::FakeBackend backend;
    const QTemporaryDir folder;
    test::FakeSecretStore keyring;
};

TEST_F(AppRootKeyringTest, ASessionTheLockedKeyringRefusedIsNoticedAndTryAgainKeepsItForTheNextLaunch)
{
    {
        // The inner block bounds the first launch: its root is destroyed at the closing brace,
        // before the next launch is made over the same folder and keyring.
        const auto root = launch();
        lockAfterTheStart(*root);
        test::signInDemoUser(*root);
        ASSERT_TRUE(test::pumpUntil([&] { return notice(*root) != nullptr; }));
        const auto *message = notice(*root)->findChild<QLabel *>(QStringLiteral("sessionKeepingMessage"));
        ASSERT_TRUE(message);
        EXPECT_EQ(message->text(), QStringLiteral("Your desktop keyring is locked. Unlock it, then try again."));
        // Plain text keeps the label from reading any part of the message as markup.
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
        // The button is disabled while an attempt runs, so its return marks the end of the
        // attempt. Checking the notice sooner could pass before the keyring had answered.
        ASSERT_TRUE(test::pumpUntil([&] { return tryAgain->isEnabled(); }));
        EXPECT_TRUE(notice(*root));
        EXPECT_FALSE(sessionKept());

        // From here the store works again, and the same button on the same notice now ends in a
        // stored session.
        keyring.setFailure(std::nullopt);
        test::clickThroughWindow(*tryAgain);
        ASSERT_TRUE(test::pumpUntil([&] { return notice(*root) == nullptr; }));
        EXPECT_TRUE(sessionKept());
    }

    const auto next = launch();
    // The session id means something only once the restore has finished, so the check waits for
    // that.
    ASSERT_TRUE(test::pumpUntil([&] { return !next->auth().isRestoringSession(); }));
    EXPECT_TRUE(next->auth().firebaseSessionID().has_value()) << "the next launch is still signed in";
    EXPECT_FALSE(notice(*next));
}

TEST_F(AppRootKeyringTest, AStartTheLockedKeyringHoldsOffersTryAgainInPlaceOfTheSignInScreen)
{
    {
        const auto root = launch();
        test::signInDemoUser(*root);
        // The first launch may end only after the session is stored; otherwise the second would
        // have nothing to wait for and would show the sign-in screen.
        ASSERT_TRUE(test::pumpUntil([&] { return sessionKept(); }));
    }

    // Locked before the launch, unlike in the other tests, so that the restore itself meets the
    // locked keyring.
    keyring.setFailure(SecretKind::locked);
    const auto next = launch();
    ASSERT_TRUE(test::pumpUntil([&] { return startNotice(*next) != nullptr; }));
    EXPECT_FALSE(notice(*next)) << "the window says it, not a banner over it";
    const auto *heading = startNotice(*next)->findChild<QLabel *>(QStringLiteral("restoringSessionHeading"));
    const auto *message = startNotice(*next)->findChild<QLabel *>(QStringLiteral("restoringSessionMessage"));
    ASSERT_TRUE(heading && message);
    EXPECT_EQ(heading->text(), QStringLiteral("Quorell can\u2019t open your saved sign-in yet"));
    EXPECT_EQ(message->text(), QStringLiteral("Your desktop keyring is locked. Unlock it, then try again."));
    // A lambda, because the same question is asked twice: while the start is held, and again after
    // the session is restored.
    const auto signInShown = [&] {
        const auto *signedOut = next->mainWindow().findChild<QWidget *>(QStringLiteral("SignedOutView"));
        return signedOut && signedOut->isVisibleTo(&next->mainWindow());
    };
    // Handles pending events first, so that a sign-in screen about to appear would be caught by
    // the check below.
    test::pumpEvents();
    EXPECT_FALSE(signInShown()) << "the stored session was taken for none";
    EXPECT_TRUE(next->auth().isRestoringSession());
    test::saveGrab(next->mainWindow(), QStringLiteral("AppRootKeyring-StartHeldByTheLockedKeyring"));

    auto *tryAgain = startNotice(*next)->findChild<QAbstractButton *>(QStringLiteral("restoringSessionTryAgain"));
    ASSERT_TRUE(tryAgain);
    test::clickThroughWindow(*tryAgain);
    ASSERT_TRUE(test::pumpUntil([&] { return tryAgain->isEnabled(); }));
    EXPECT_TRUE(startNotice(*next)) << "still locked";
    // A failed attempt must leave the start waiting. Were the restore ended here, the app would
    // count as signed out although a session is stored.
    EXPECT_TRUE(next->auth().isRestoringSession());

    keyring.setFailure(std::nullopt);
    test::clickThroughWindow(*tryAgain);
    ASSERT_TRUE(test::pumpUntil([&] { return !next->auth().isRestoringSession(); }));
    EXPECT_TRUE(next->auth().firebaseSessionID().has_value()) << "the stored session was not restored";
    EXPECT_FALSE(startNotice(*next));
    EXPECT_FALSE(notice(*next));
    EXPECT_FALSE(signInShown());
}

TEST_F(AppRootKeyringTest, TheNextKeyringOperationThatWorksKeepsTheSessionTooAndTheKeyScreenSaysWhatHappened)
{
    const auto root = launch();
    lockAfterTheStart(*root);
    test::signInDemoUser(*root);
    // The account key cannot be read either: the key screen says why.
    ASSERT_TRUE(test::pumpUntil([&] {
        // Compares the whole status, caveat included, so a local key unavailable for some other
        // reason would not satisfy the wait.
        return root->appState().keyCheck().keyVerificationStatus()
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
    // Presses the key screen's button and not the one in the notice, so the notice can go only if
    // the session is kept as a side effect of the key's own write.
    test::clickThroughWindow(*retry);
    ASSERT_TRUE(test::pumpUntil([&] { return notice(*root) == nullptr; }));
    EXPECT_TRUE(sessionKept());
    EXPECT_TRUE(test::pumpUntil([&] {
        return root->appState().keyCheck().keyVerificationStatus()
            == KeyVerificationStatus(keyverification::Verified{});
    }));
}

// Two computers of one person, each with its own keyring: the one that has
// the key exports it through File → "Export Encryption Key…", the other
// imports the file on its key screen.
class AppRootKeyTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fake::serveDemo(backend);
        ASSERT_TRUE(backend.listen());
        ASSERT_TRUE(files.isValid());
    }

    static QAction *exportCommand(AppRoot &root)
    {
        // Matches on the exact visible texts, as a person would find the command. The last
        // character of the label is a single ellipsis, so three dots would not match. Null means
        // that no File menu holds the command.
        for (QMenu *menu : root.mainWindow().menuBar()->findChildren<QMenu *>()) {
            if (menu->title() != QStringLiteral("File"))
                continue;
            for (QAction *action : menu->actions())
                if (action->text() == QStringLiteral("Export Encryption Key\u2026"))
                    return action;
        }
        return nullptr;
    }

    static KeyPassphraseSheet *sheetOver(QWidget &window)
    {
        KeyPassphraseSheet *sheet = nullptr;
        // Waits with an EXPECT because the function returns a pointer; each caller asserts on it
        // before using the sheet.
        EXPECT_TRUE(test::pumpUntil([&] {
            sheet = window.findChild<KeyPassphraseSheet *>();
            return sheet && sheet->isVisible();
        }));
        return sheet;
    }

    static std::optional<QByteArray> accountKey(AppRoot &root, const test::FakeSecretStore &keyring)
    {
        // The keyring account is derived from the user id, so without a session there is no entry
        // to look up and the result is empty.
        const std::optional<QString> uid = root.auth().firebaseSessionID();
        if (!uid)
            return std::nullopt;
        return keyring.secret(EncryptionService::synchronizableService, root.encryption().keychainAccount(*uid));
    }

    // One backend makes both roots clients of the same account, while separate folders and
    // keyrings make them separate computers. The files folder stands for whatever carries the
    // exported key between them.
    fake::FakeBackend backend;
    const QTemporaryDir homeFolder;
    const QTemporaryDir newFolder;
    const QTemporaryDir files;
    test::FakeSecretStore homeKeyring;
    test::FakeSecretStore newKeyring;
    // It has 22 characters, above the minimum of 12 the sheet asks for, so its length never blocks
    // the submit button.
    const QString passphrase = QStringLiteral("walnut harbour lantern");
};

TEST_F(AppRootKeyTransferTest, AKeyExportedThroughTheFileMenuIsImportedOnTheOtherComputersKeyScreen)
{
    const auto home = launchedRoot(backend, homeFolder, homeKeyring);
    QAction *command = exportCommand(*home);
    ASSERT_TRUE(command);
    EXPECT_FALSE(command->isEnabled()) << "nobody is signed in";
    test::signInDemoUser(*home);
    // The first computer makes the account's key and registers it.
    ASSERT_TRUE(test::pumpUntil([&] { return command->isEnabled(); }));
    ASSERT_TRUE(accountKey(*home, homeKeyring).has_value());

    const QString file = QDir(files.path()).filePath(QStringLiteral("Quorell encryption key.quorellkey"));
    // Returns with the file dialog still open, which lets the next call type the path into it.
    command->trigger();
    test::typeIntoFileDialog(home->mainWindow(), QStringLiteral("keyFileSaveDialog"), file);
    KeyPassphraseSheet *sheet = sheetOver(home->mainWindow());
    ASSERT_TRUE(sheet);
    auto *submit = sheet->findChild<QAbstractButton *>(QStringLiteral("keyPassphraseSubmit"));
    QTest::keyClicks(sheet->findChild<QLineEdit *>(QStringLiteral("keyPassphrase")), passphrase);
    EXPECT_FALSE(submit->isEnabled()) << "not repeated yet";
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("keyPassphraseNote"))->text(),
        QStringLiteral("At least 12 characters."));
    auto *repeat = sheet->findChild<QLineEdit *>(QStringLiteral("keyPassphraseRepeat"));
    // Only the first two words, 14 characters. That is already over the minimum of 12, so the note
    // and the disabled button can come from nothing but the mismatch.
    QTest::keyClicks(repeat, QStringLiteral("walnut harbour"));
    EXPECT_EQ(sheet->findChild<QLabel *>(QStringLiteral("keyPassphraseNote"))->text(),
        QStringLiteral("The passphrases don\u2019t match."));
    EXPECT_FALSE(submit->isEnabled());
    // Key clicks add to what the field holds, so it is emptied before the full passphrase is
    // typed.
    repeat->clear();
    QTest::keyClicks(repeat, passphrase);
    EXPECT_TRUE(submit->isEnabled());
    test::saveGrab(*sheet, QStringLiteral("AppRootKeyTransfer-ExportSheet"));
    test::clickThroughWindow(*submit);

    QMessageBox *alert = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        alert = home->mainWindow().findChild<QMessageBox *>(QStringLiteral("keyExportedAlert"));
        return alert && alert->isVisible();
    }));
    EXPECT_TRUE(alert->text().contains(file));
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    // Octal 0600 lets the owner read and write and gives group and others nothing, as fits a file
    // that carries a key.
    EXPECT_EQ(test::fileMode(file), 0600);
    alert->accept();

    // The second computer waits for the key the backend names.
    const auto fresh = launchedRoot(backend, newFolder, newKeyring);
    test::signInDemoUser(*fresh);
    QAbstractButton *import = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        import = fresh->mainWindow().findChild<QAbstractButton *>(QStringLiteral("importKey"));
        return import && import->isVisible();
    }));
    // This computer is signed in but has no key yet, so there is nothing to export.
    EXPECT_FALSE(exportCommand(*fresh)->isEnabled());
    // Scrolled to, as a person would in a window this size.
    auto *scroll = fresh->mainWindow().findChild<QScrollArea *>(QStringLiteral("keySyncScroll"));
    ASSERT_TRUE(scroll);
    // The click goes through the window at the button's position, so the button has to lie inside
    // the visible part of the scroll area. Pending events are handled next, before that position
    // is used.
    scroll->ensureWidgetVisible(import);
    test::pumpEvents();
    test::clickThroughWindow(*import);
    test::typeIntoFileDialog(fresh->mainWindow(), QStringLiteral("keyFileOpenDialog"), file);
    KeyPassphraseSheet *importSheet = sheetOver(fresh->mainWindow());
    ASSERT_TRUE(importSheet);
    QTest::keyClicks(importSheet->findChild<QLineEdit *>(QStringLiteral("keyPassphrase")), passphrase);
    test::clickThroughWindow(*importSheet->findChild<QAbstractButton *>(QStringLiteral("keyPassphraseSubmit")));

    // The assertion comes first because two empty results would also compare equal below; once it
    // holds, equality means the same key bytes on both computers.
    ASSERT_TRUE(test::pumpUntil([&] { return accountKey(*fresh, newKeyring).has_value(); }));
    EXPECT_EQ(accountKey(*fresh, newKeyring), accountKey(*home, homeKeyring));
    // The wait that finds it is under way.
    EXPECT_TRUE(test::pumpUntil([&] {
        return fresh->appState().keyCheck().keyVerificationStatus()
            == KeyVerificationStatus(keyverification::Checking{});
    }));
}

} // namespace
} // namespace quorell
