/*
 * Moves an account key between two devices through a passphrase-sealed file: home exports its
 * confirmed key, and fresh, which lacks it, checks and imports the file. Both devices use the same
 * client and clock, and the fake backend serves the fingerprint an imported key has to match.
 * SetUp leaves home confirmed and fresh without a key; the tests then vary the file, the
 * passphrase, the session or the keyring. After a refused import they look at fresh's stored key,
 * since a refusal must leave nothing behind.
 */
#include "services/encryption/KeyTransfer.h"

#include "base/async/Cancelled.h"
#include "platform/secrets/SecretStoreError.h"
#include "services/encryption/EncryptionError.h"
#include "services/encryption/EncryptionService.h"
#include "services/encryption/KeyTransferError.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/encryption/crypto/SymmetricKey.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/Async.h"
#include "tests/platform/FileMode.h"
#include "tests/services/encryption/KeyTransferDevice.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using Kind = KeyTransferError::Kind;
using test::KeyTransferDevice;
using test::transferTestCost;
using namespace std::chrono_literals;

// At 24 characters this passes the length check that refuses 11 further down; the wrong-passphrase
// case changes only its last letter.
const QString exportPassphrase = QStringLiteral("a long enough passphrase");

// Runs the task to its end and gives the kind it was refused with. A task that succeeds gives
// nullopt, which equals no Kind, so a comparison with an expected refusal fails. Exceptions of
// other types pass through to the test.
template <typename T>
std::optional<Kind> transferRefusal(QCoro::Task<T> task)
{
    try {
        test::runTask(std::move(task));
    } catch (const KeyTransferError &error) {
        return error.kind();
    }
    return std::nullopt;
}

class KeyTransferTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        // The fingerprint is the hex SHA-256 of the raw key bytes, so a random key does not match
        // it.
        backend.on("GET", "/api/v1/auth/key-fingerprint")
            .always(fake::Reply::json(QJsonObject{{QStringLiteral("fingerprint"), sha256Hex(keyBytes)}}));
        // The device that has the key, confirmed; the new one, still waiting for it.
        home = std::make_unique<KeyTransferDevice>(*client, clock, signedIn);
        // The key has to be in the keyring before verifyKey runs. Home's confirmation is what lets
        // it export; fresh gets neither key nor confirmation, and its export is refused with
        // noVerifiedKey.
        home->keyring.setSecret(EncryptionService::synchronizableService, home->encryption.keychainAccount(uid),
            keyBytes);
        ASSERT_TRUE(test::runTask(home->encryption.verifyKey(uid, {})));
        fresh = std::make_unique<KeyTransferDevice>(*client, clock, signedIn);
    }

    QString path(const char *name) const { return QDir(folder.path()).filePath(QString::fromLatin1(name)); }

    QByteArray written(const QString &file) const
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    void write(const QString &file, const QByteArray &bytes) const
    {
        // Leaving the function closes the file, so the bytes are flushed before a test hands the
        // path to a device.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    const QString uid = QStringLiteral("uid-1");
    const QByteArray keyBytes = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    QTemporaryDir folder;
    std::unique_ptr<KeyTransferDevice> home;
    std::unique_ptr<KeyTransferDevice> fresh;
};

TEST_F(KeyTransferTest, AnExportedKeyIsImportedOnTheNewDeviceAndItsWaitFindsIt)
{
    const QString file = path("account.quorellkey");
    // A file already there keeps neither its bytes nor its modes.
    write(file, QByteArrayLiteral("old"));
    // Readable by others, 0604, so the 0600 expected below can only come from the export.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    test::runTask(home->transfer.exportKey(file, exportPassphrase));
    EXPECT_EQ(test::fileMode(file), 0600);
    const QByteArray sealed = written(file);
    EXPECT_EQ(sealed.size(), keytransfer::fileSize);
    EXPECT_FALSE(sealed.contains(keyBytes));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("account.quorellkey")})
        << "no temporary file left beside it";

    // The new device is waiting for the key the backend names.
    EXPECT_THROW(test::runTask(fresh->encryption.verifyKey(uid, {})), EncryptionError);
    test::runTask(fresh->transfer.checkKeyFile(file, {}));
    test::runTask(fresh->transfer.importKey(file, exportPassphrase, {}));
    EXPECT_EQ(fresh->accountKey(uid), keyBytes);

    // A QCoro task starts running when it is created, so the wait is under way before the clock
    // moves. One step of 2 s is enough for it to find the imported key.
    auto waiting = fresh->encryption.waitForKeySync(uid, 5, 2s, {});
    clock.advance(2s);
    EXPECT_TRUE(test::runTask(std::move(waiting)));
}

TEST_F(KeyTransferTest, AnImportThatCannotBeTrustedStoresNothing)
{
    const QString good = path("good.quorellkey");
    test::runTask(home->transfer.exportKey(good, exportPassphrase));
    const QByteArray sealed = written(good);

    const QString truncated = path("cut.quorellkey");
    write(truncated, sealed.first(100));
    const QString damaged = path("damaged.quorellkey");
    QByteArray flipped = sealed;
    // One bit changes and the length stays, so the refusal is altered, not incomplete.
    // checkKeyFile finds it too, so the damage shows without the passphrase.
    flipped[120] = char(flipped[120] ^ 1);
    write(damaged, flipped);
    const QString otherAccount = path("other-account.quorellkey");
    // Sealed directly, because exportKey takes no account or key to choose. The key is right here
    // and only the account id differs.
    write(otherAccount,
        keytransfer::seal(*SymmetricKey::fromRawBytes(keyBytes), QStringLiteral("uid-2"), exportPassphrase,
            transferTestCost));
    const QString otherKey = path("other-key.quorellkey");
    // The account id is right but the key is random, so it takes the backend's fingerprint to
    // tell.
    write(otherKey, keytransfer::seal(SymmetricKey::generate(), uid, exportPassphrase, transferTestCost));

    const struct
    {
        const char *name;
        QString file;
        QString passphrase;
        Kind refusal;
    } cases[] = {
        {"wrong passphrase", good, QStringLiteral("a long enough passphrasf"), Kind::wrongPassphrase},
        {"cut short", truncated, exportPassphrase, Kind::incomplete},
        {"damaged", damaged, exportPassphrase, Kind::altered},
        {"another account's", otherAccount, exportPassphrase, Kind::otherAccount},
        {"not the account's key", otherKey, exportPassphrase, Kind::differentKey},
        {"missing", path("missing.quorellkey"), exportPassphrase, Kind::unreadableFile},
        {"a folder", folder.path(), exportPassphrase, Kind::unreadableFile},
    };
    // The rows share one device, which works because each refused import leaves it without a key.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transferRefusal(fresh->transfer.importKey(c.file, c.passphrase, {})), c.refusal);
        EXPECT_FALSE(fresh->accountKey(uid).has_value());
        // Everything but the passphrase is known before one is asked for.
        if (c.refusal != Kind::wrongPassphrase) {
            EXPECT_EQ(transferRefusal(fresh->transfer.checkKeyFile(c.file, {})), c.refusal);
        }
    }
}

// The backend's fingerprint comes back after the account signed out: the
// import ends there, and the key is stored for nobody.
TEST_F(KeyTransferTest, AnImportWhoseAccountSignsOutMeanwhileStoresNothing)
{
    const QString file = path("account.quorellkey");
    test::runTask(home->transfer.exportKey(file, exportPassphrase));
    // Held only after the export is done, so the request that waits here is the import's.
    const std::shared_ptr<fake::Gate> fingerprint = backend.on("GET", "/api/v1/auth/key-fingerprint").hold();

    QCoro::Task<void> importing = fresh->transfer.importKey(file, exportPassphrase, {});
    // The session must end while the import is waiting for this reply; ending it earlier would
    // test another path.
    ASSERT_TRUE(test::pumpUntil([&] { return fingerprint->hasArrived(); }));
    fresh->endSession();
    // This is the fingerprint that matches, so the ended session is what stops the import.
    fingerprint->release(fake::Reply::json(QJsonObject{{QStringLiteral("fingerprint"), sha256Hex(keyBytes)}}));
    EXPECT_THROW(test::runTask(std::move(importing)), Cancelled);
    EXPECT_FALSE(fresh->accountKey(uid).has_value());
    EXPECT_FALSE(fresh->keyring.secret(EncryptionService::localOnlyService, fresh->encryption.keychainAccount(uid)));
}

TEST_F(KeyTransferTest, AnImportReplacesAPlaceholderButNeverAnotherKeyOfThisDevice)
{
    const QString file = path("account.quorellkey");
    test::runTask(home->transfer.exportKey(file, exportPassphrase));
    const QString account = fresh->encryption.keychainAccount(uid);

    const QByteArray otherBytes(32, 'o');
    fresh->keyring.setSecret(EncryptionService::localOnlyService, account, otherBytes);
    EXPECT_EQ(transferRefusal(fresh->transfer.importKey(file, exportPassphrase, {})), Kind::otherKeyOnThisDevice);
    // The keyring holds 32 bytes here, yet accountKey gives nothing: a stored key alone does not
    // count as the account's.
    EXPECT_FALSE(fresh->accountKey(uid).has_value());
    EXPECT_EQ(fresh->keyring.secret(EncryptionService::localOnlyService, account), otherBytes);

    // Overwrites the other key that blocked the first import, so that only placeholders are left
    // in both entries.
    fresh->keyring.setSecret(EncryptionService::localOnlyService, account, QByteArray(32, '\0'));
    fresh->keyring.setSecret(EncryptionService::synchronizableService, account, QByteArray(32, '\0'));
    test::runTask(fresh->transfer.importKey(file, exportPassphrase, {}));
    EXPECT_EQ(fresh->accountKey(uid), keyBytes);
}

TEST_F(KeyTransferTest, AnExportNeedsAConfirmedKeyALongPassphraseAndAPlaceToWrite)
{
    EXPECT_EQ(transferRefusal(home->transfer.exportKey(path("short.quorellkey"), QStringLiteral("elevenchars"))),
        Kind::passphraseTooShort);
    EXPECT_EQ(transferRefusal(fresh->transfer.exportKey(path("unconfirmed.quorellkey"), exportPassphrase)),
        Kind::noVerifiedKey);
    EXPECT_EQ(transferRefusal(home->transfer.exportKey(path("no-such-folder/key.quorellkey"), exportPassphrase)),
        Kind::unwritableFile);
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show.
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // The keyring's refusal is its own.
    home->keyring.setFailure(SecretStoreError::Kind::locked);
    // The export goes to the keyring again although SetUp confirmed the key, and a locked one
    // surfaces as EncryptionError. transferRefusal catches only KeyTransferError, so the catch is
    // written out here.
    try {
        test::runTask(home->transfer.exportKey(path("locked.quorellkey"), exportPassphrase));
        ADD_FAILURE() << "exported from a locked keyring";
    } catch (const EncryptionError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Your desktop keyring is locked. Unlock it, then try again."));
    }
}

} // namespace
} // namespace quorell
