/*
 * Drives the key sync screen in a real window through an import from a key file, and checks both
 * what the device stores and which status the screen reaches. SetUp runs a verification first, so
 * the view opens with the status the services computed. A test seals a key into a temporary file,
 * types its path into the file dialog and enters a passphrase in the sheet. A stored key then
 * starts a wait for sync on the fixture's fake clock, which the test must advance by hand.
 */
#include "ui/signin/KeySyncView.h"

#include "services/appstate/AppState.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/KeyTransfer.h"
#include "services/encryption/KeyTransferError.h"
#include "services/encryption/KeyVerificationFlow.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/encryption/crypto/SymmetricKey.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/encryption/KeyTransferDevice.h"
#include "tests/support/Async.h"
#include "tests/ui/FileDialogTyping.h"
#include "tests/ui/SavedGrab.h"
#include "tests/ui/WindowClick.h"
#include "ui/shell/KeyPassphraseSheet.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using namespace std::chrono_literals;

// Seals every file in these tests and is typed in the accepted attempt, so a failed import cannot
// come from a mismatch between the two.
const QString importPassphrase = QStringLiteral("the passphrase chosen at export");

// A new device of the fixture's signed-in "uid-1", whose account the fake
// backend knows by its key's fingerprint: the key service over an empty
// keyring, the transfer, and the key sync screen over them, whose actions
// run as the app state runs them.
class KeySyncImportTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        // A failed ASSERT in SetUp makes gtest skip the test body but still run TearDown, which
        // copes with a view that was not built yet.
        ASSERT_TRUE(folder.isValid());
        // The fingerprint is the SHA-256 of the same key the tests seal into files, so importing
        // that key is what lets the verification succeed. It has to be registered before the
        // verification below asks for it.
        backend.on("GET", "/api/v1/auth/key-fingerprint")
            .always(fake::Reply::json(QJsonObject{{QStringLiteral("fingerprint"), sha256Hex(key.rawBytes())}}));
        device = std::make_unique<test::KeyTransferDevice>(*client, clock, signedIn);
        // With nothing in the keyring the flow must answer SyncPending, the status whose block
        // offers the import button the tests click.
        const KeyVerificationStatus status = test::runTask(KeyVerificationFlow(device->encryption).verify(uid));
        ASSERT_TRUE(status == KeyVerificationStatus(keyverification::SyncPending{}));

        view = std::make_unique<KeySyncView>(dependencies(), chooseKeyFileToOpen, status);
        view->resize(760, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void TearDown() override
    {
        // Dialogs still up go before the view that owns them.
        view.reset();
    }

    // The callbacks capture the fixture, so the view must not outlive it. Those that do real work
    // return a task made by a member function instead of being coroutines themselves, so no
    // suspended frame depends on a lambda's captures.
    KeySyncModel::Dependencies dependencies()
    {
        return {
            .performKeyVerification = [this](KeyVerificationAction action) { return perform(action); },
            .signOut = []() -> QCoro::Task<void> { co_return; },
            .supportMailLink = std::nullopt,
            .openURL = [](const QUrl &) {},
            .checkKeyFile = [this](QString path) { return device->transfer.checkKeyFile(std::move(path), {}); },
            .importKey =
                [this](QString path, QString passphrase) {
                    return device->transfer.importKey(std::move(path), std::move(passphrase), {});
                },
        };
    }

    // As the app state does: checking while it runs, then the flow's status.
    QCoro::Task<void> perform(KeyVerificationAction action)
    {
        // Recorded before the first suspension, so a test can see the action while the flow is
        // still waiting.
        actions.append(action);
        // The view can be destroyed while the flow is suspended. The QPointer then reads null
        // after the co_await and the status is dropped.
        const QPointer<KeySyncView> shown = view.get();
        view->setStatus(keyverification::Checking{});
        const KeyVerificationFlow flow(device->encryption);
        // The 2s is the step the first test advances the clock by. The flow lives in this
        // coroutine's frame, so it survives the suspension.
        const KeyVerificationStatus status = action == KeyVerificationAction::waitForSync
            ? co_await flow.waitForSync(uid, 5, 2s)
            : co_await flow.verify(uid);
        if (shown)
            shown->setStatus(status);
    }

    QString keyFile(const char *name, const QByteArray &bytes) const
    {
        // Returning closes the QFile and flushes it, so the bytes are complete before the path is
        // used. The checks are EXPECT because ASSERT needs a function returning void.
        const QString path = QDir(folder.path()).filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Null both when no sheet exists and when one is hidden, so callers can poll it for opening
    // and closing alike.
    KeyPassphraseSheet *sheet() const
    {
        auto *found = view->findChild<KeyPassphraseSheet *>();
        return found && found->isVisible() ? found : nullptr;
    }

    void enterPassphrase(const QString &passphrase)
    {
        // The sheet appears only after the file check has finished, so it is waited for. An ASSERT
        // that fails here leaves this helper, not the calling test.
        ASSERT_TRUE(test::pumpUntil([&] { return sheet() != nullptr; }));
        auto *field = sheet()->findChild<QLineEdit *>(QStringLiteral("keyPassphrase"));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        // Typing adds to whatever the field already holds, so a second attempt works only if the
        // field was emptied after the first.
        QTest::keyClicks(field, passphrase);
        auto *import = sheet()->findChild<QAbstractButton *>(QStringLiteral("keyPassphraseSubmit"));
        ASSERT_TRUE(import && import->isEnabled());
        test::clickThroughWindow(*import);
    }

    void clickImportKey()
    {
        auto *button = view->findChild<QAbstractButton *>(QStringLiteral("importKey"));
        ASSERT_TRUE(button && button->isVisible());
        test::clickThroughWindow(*button);
    }

    // Reads the device's storage rather than the view, and is nullopt until an import has stored
    // something.
    std::optional<QByteArray> storedKey() const { return device->accountKey(uid); }

    const QString uid = QStringLiteral("uid-1");
    const SymmetricKey key = SymmetricKey::generate();
    QTemporaryDir folder;
    std::unique_ptr<test::KeyTransferDevice> device;
    QList<KeyVerificationAction> actions;
    // Declared after device and actions, which its callbacks use, so it is destroyed before them
    // even without TearDown.
    std::unique_ptr<KeySyncView> view;
};

TEST_F(KeySyncImportTest, AKeyFileChosenAndOpenedWithItsPassphraseEndsInTheVerifiedStatus)
{
    const QString file =
        keyFile("account.quorellkey", keytransfer::seal(key, uid, importPassphrase, test::transferTestCost));
    clickImportKey();
    test::typeIntoFileDialog(*view, QStringLiteral("keyFileOpenDialog"), file);

    // A wrong passphrase keeps the sheet, saying so; nothing is stored.
    enterPassphrase(QStringLiteral("not the passphrase at all"));
    // The sheet is looked up afresh on each poll, since it may be absent at that moment.
    ASSERT_TRUE(test::pumpUntil([&] {
        const auto *error = sheet() ? sheet()->findChild<QLabel *>(QStringLiteral("keyPassphraseError")) : nullptr;
        return error && error->isVisible();
    }));
    EXPECT_EQ(sheet()->findChild<QLabel *>(QStringLiteral("keyPassphraseError"))->text(),
        KeyTransferError(KeyTransferError::Kind::wrongPassphrase).message());
    auto *field = sheet()->findChild<QLineEdit *>(QStringLiteral("keyPassphrase"));
    EXPECT_TRUE(field->text().isEmpty());
    // Typed again at once, the next try goes into the field, not to Cancel.
    EXPECT_EQ(sheet()->focusWidget(), field)
        << "the focus is on " << sheet()->focusWidget()->objectName().toStdString();
    test::saveGrab(*sheet(), QStringLiteral("KeySyncImport-WrongPassphrase"));
    EXPECT_FALSE(storedKey().has_value());

    enterPassphrase(importPassphrase);
    // The key is stored before the verification ends, so these are two separate waits.
    ASSERT_TRUE(test::pumpUntil([&] { return storedKey().has_value(); }));
    EXPECT_EQ(*storedKey(), key.rawBytes());
    // The same wait as "Check Again" finds it.
    ASSERT_TRUE(test::pumpUntil([&] { return clock.pendingSleepers() > 0; }));
    // Exactly one action: the import leads to a single wait and no extra verify.
    EXPECT_EQ(actions, QList<KeyVerificationAction>{KeyVerificationAction::waitForSync});
    EXPECT_FALSE(sheet());
    clock.advance(2s);
    ASSERT_TRUE(
        test::pumpUntil([&] { return view->model().status() == KeyVerificationStatus(keyverification::Verified{}); }));
}

TEST_F(KeySyncImportTest, AFileThatCannotBeImportedIsRefusedOnTheScreenBeforeAnyPassphrase)
{
    // Sealed with the right key and passphrase but for "uid-2", so the account alone is the reason
    // for refusal.
    const QString otherAccount = keyFile("other.quorellkey",
        keytransfer::seal(key, QStringLiteral("uid-2"), importPassphrase, test::transferTestCost));
    clickImportKey();
    test::typeIntoFileDialog(*view, QStringLiteral("keyFileOpenDialog"), otherAccount);
    // Kept outside the lambda because the label found here is read again after the second file.
    QLabel *error = nullptr;
    ASSERT_TRUE(test::pumpUntil([&] {
        error = view->findChild<QLabel *>(QStringLiteral("keySyncImportError"));
        return error && error->isVisible();
    }));
    EXPECT_EQ(error->text(), KeyTransferError(KeyTransferError::Kind::otherAccount).message());
    // Plain text keeps markup in a message from being rendered.
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    EXPECT_FALSE(sheet());
    test::pumpEvents();
    test::saveGrab(*view, QStringLiteral("KeySyncImport-OtherAccount"));

    // Another file may be chosen at once.
    const QString cut =
        keyFile("cut.quorellkey", keytransfer::seal(key, uid, importPassphrase, test::transferTestCost).first(90));
    clickImportKey();
    test::typeIntoFileDialog(*view, QStringLiteral("keyFileOpenDialog"), cut);
    // The label is already visible from the first refusal, so the wait is for its text to change
    // from the other-account message to the incomplete one.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return error->text() == KeyTransferError(KeyTransferError::Kind::incomplete).message(); }));
    EXPECT_FALSE(storedKey().has_value());
    // A refused file must not start a verification either.
    EXPECT_TRUE(actions.isEmpty());
}

} // namespace
} // namespace quorell
