/*
 * Checks how EncryptionService seals and opens texts, and how the outcome of its key lookup turns
 * into an error. The tests work on the fixture's service, store, uid and scope: they put a key in
 * place with storeKey, run a task to its end and compare its result or its error. failureOf reads
 * the service's own EncryptionError cases, cryptoFailureOf a CryptoError that the service lets
 * through. The texts sealed in advance pin the format, so a change to it shows even while sealing
 * and opening still agree with each other.
 */
#include "services/encryption/EncryptionService.h"

#include "platform/secrets/SecretStoreError.h"
#include "services/encryption/EncryptionError.h"
#include "services/encryption/crypto/CryptoError.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/encryption/crypto/SymmetricKey.h"
#include "tests/services/encryption/EncryptionTestFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace encryptionerror;
using test::EncryptionServiceTest;
using test::failureOf;

// Sealed under the key 00 01 .. 1f with the nonce 00 01 .. 0b.
const QString sealedGreeting = QStringLiteral("AAECAwQFBgcICQoLD2e6d6rJ4mz0M/vukQvk/rtPWk2VtjU2XR5rhTZ4pz8=");
const QString sealedEmpty = QStringLiteral("AAECAwQFBgcICQoL9MLbHcOIBaN7khccXQqBzA==");
// "relay payload" with the associated data "relay:v1".
const QString sealedRelayPayload = QStringLiteral("AAECAwQFBgcICQoLNWe6erzFsnr0Lfjq1RA7kPC5PHdh52duGbYBtVM=");
// The bytes ff fe: not UTF-8.
const QString sealedNonText = QStringLiteral("AAECAwQFBgcICQoLuPyFKuQRh0TPJ8+ZPT9AvwpM");

// The backend's fingerprint on record with no local key matching it yet.
KeyVerificationRecord pendingMismatch(const QString &serverFingerprint)
{
    // hasPendingKeyMismatch is set whatever the local key is, since the lookup compares
    // fingerprints afresh. The same record gives MissingAwaitingSync with no key stored, an
    // available key when the fingerprints match, and a mismatch when they differ.
    KeyVerificationRecord record;
    record.hasPendingKeyMismatch = true;
    record.serverFingerprint = serverFingerprint;
    record.serverFingerprintFirebaseUserId = QStringLiteral("user-1");
    return record;
}

CryptoError::Kind cryptoFailureOf(QCoro::Task<QString> task)
{
    try {
        test::runTask(std::move(task));
    } catch (const CryptoError &error) {
        return error.kind();
    }
    // Reached only when the text opened. The kind returned next is a filler: no test here expects
    // underlyingFailure, so the caller's comparison fails as well.
    ADD_FAILURE() << "the text opened";
    return CryptoError::Kind::underlyingFailure;
}

TEST_F(EncryptionServiceTest, sealedFixturesOpenByteForByte)
{
    storeKey(keyBytes, true);
    EXPECT_EQ(test::runTask(service.decryptString(sealedGreeting, {})), QStringLiteral("Hello, wyrle ✓"));
    EXPECT_EQ(test::runTask(service.decryptString(sealedEmpty, {})), QString());
    EXPECT_EQ(test::runTask(service.decryptString(sealedRelayPayload, "relay:v1")), QStringLiteral("relay payload"));
    // The associated data is authenticated but not carried in the sealed text, so whoever opens it
    // must supply the same bytes. Another version and none at all fail alike.
    EXPECT_EQ(cryptoFailureOf(service.decryptString(sealedRelayPayload, "relay:v2")),
        CryptoError::Kind::authenticationFailure);
    EXPECT_EQ(cryptoFailureOf(service.decryptString(sealedRelayPayload, {})), CryptoError::Kind::authenticationFailure);
}

TEST_F(EncryptionServiceTest, sealingRoundTripsWithAFreshNonceEachTime)
{
    storeKey(keyBytes, true);
    const QString empty = test::runTask(service.encryptString(QString()));
    // With no text to carry, a sealed text is 12 bytes of nonce and 16 of authentication tag.
    // Those 28 bytes make 10 base64 groups, the last one padded, and so 40 characters.
    EXPECT_EQ(empty.size(), 40);
    EXPECT_EQ(QByteArray::fromBase64(empty.toLatin1()).size(), 28);
    EXPECT_EQ(test::runTask(service.decryptString(empty, {})), QString());

    const QString text = QStringLiteral("naïve 🔐 text");
    const QString first = test::runTask(service.encryptString(text));
    const QString second = test::runTask(service.encryptString(text));
    // Two equal results would mean that one nonce had been used twice under the same key.
    EXPECT_NE(first, second);
    EXPECT_EQ(test::runTask(service.decryptString(first, {})), text);
    EXPECT_EQ(test::runTask(service.decryptString(second, {})), text);
}

TEST_F(EncryptionServiceTest, damagedTextsFailAsTheirCauseSays)
{
    storeKey(keyBytes, true);
    struct Row
    {
        const char *name;
        QString sealed;
    };
    // These rows fail at the base64 or the UTF-8 step and are reported as DecryptionFailed, not as
    // a CryptoError. The last row does authenticate; only turning its bytes into text fails.
    const Row notBase64[] = {
        {"line break inside", sealedGreeting.left(20) + u'\n' + sealedGreeting.mid(20)},
        {"padding missing", sealedEmpty.chopped(2)},
        {"not the alphabet", QStringLiteral("AAECAwQFBgcICQoL9MLbHcOIBaN7khccXQqBz*==")},
        {"not ASCII", QStringLiteral("AAECAwQFBgcICQoL9MLbHcOIBaN7khccXQqBzé==")},
        {"plaintext not UTF-8", sealedNonText},
    };
    for (const Row &row : notBase64) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failureOf(service.decryptString(row.sealed, {})), encryptionerror::Case(DecryptionFailed{}));
    }
    // Valid base64, but one byte short of the 28 that nonce and tag take up, hence a size error
    // rather than a failed authentication.
    const QString twentySevenBytes = QString::fromLatin1(QByteArray(27, 'x').toBase64());
    EXPECT_EQ(cryptoFailureOf(service.decryptString(twentySevenBytes, {})), CryptoError::Kind::incorrectParameterSize);
    QByteArray tampered = QByteArray::fromBase64(sealedGreeting.toLatin1());
    // Flips one bit in the last byte of the tag. Length and base64 stay valid, so only the
    // authentication can object.
    tampered[tampered.size() - 1] = char(tampered.back() ^ 0x80);
    EXPECT_EQ(cryptoFailureOf(service.decryptString(QString::fromLatin1(tampered.toBase64()), {})),
        CryptoError::Kind::authenticationFailure);
}

TEST_F(EncryptionServiceTest, textThatIsNotUnicodeIsNotSealed)
{
    storeKey(keyBytes, true);
    // Half a surrogate pair has no UTF-8 form. Sealing a replacement character instead would later
    // open as a text nobody wrote.
    const QString loneSurrogate(QChar(0xd800));
    EXPECT_EQ(failureOf(service.encryptString(loneSurrogate)), encryptionerror::Case(EncryptionFailed{}));
}

// Walks one service through its states in order: each step builds on the record and the stored key
// that the steps before it left.
TEST_F(EncryptionServiceTest, lookupOutcomesAndTheErrorsOpeningMapsThemTo)
{
    // No key, nothing on record.
    EXPECT_TRUE(std::holds_alternative<keylookup::UntrustedSimulatorOrSyncUnavailable>(
        test::runTask(service.lookUpDecryptionKey())));
    EXPECT_EQ(failureOf(service.decryptString(sealedGreeting, {})), encryptionerror::Case(KeyNotFound{}));

    // No key, a backend fingerprint on record: the key should arrive.
    service.setVerificationRecord(pendingMismatch(sha256Hex(keyBytes)));
    EXPECT_TRUE(std::holds_alternative<keylookup::MissingAwaitingSync>(test::runTask(service.lookUpDecryptionKey())));
    EXPECT_EQ(failureOf(service.decryptString(sealedGreeting, {})), encryptionerror::Case(SyncPending{}));

    // The matching key arrived.
    storeKey(keyBytes, true);
    EXPECT_TRUE(test::runTask(service.isDecryptionKeyAvailable()));

    // A key the record contradicts: opening is blocked, sealing is not.
    service.setVerificationRecord(pendingMismatch(QStringLiteral("ab12")));
    EXPECT_FALSE(test::runTask(service.isDecryptionKeyAvailable()));
    EXPECT_EQ(failureOf(service.requireDecryptionKey()),
        encryptionerror::Case(KeyMismatch{QStringLiteral("ab12"), sha256Hex(keyBytes)}));
    EXPECT_FALSE(test::runTask(service.encryptString(QStringLiteral("still sealed"))).isEmpty());

    // Dropping the record is enough to open again, as the stored key itself never changed.
    service.resetVerificationState();
    EXPECT_EQ(test::runTask(service.decryptString(sealedGreeting, {})), QStringLiteral("Hello, wyrle ✓"));

    // No user, or no scope: nothing to open with, nothing to seal with.
    uid.reset();
    EXPECT_EQ(failureOf(service.requireDecryptionKey()), encryptionerror::Case(KeyNotFound{}));
    EXPECT_EQ(failureOf(service.encryptString(QStringLiteral("x"))), encryptionerror::Case(KeyNotFound{}));
    uid = QStringLiteral("user-1");
    scope.reset();
    EXPECT_FALSE(test::runTask(service.isDecryptionKeyAvailable()));
}

TEST_F(EncryptionServiceTest, storageFailuresInTheLookup)
{
    // The synchronised item unreadable and no local one: a storage error.
    storeKey(QByteArray(3, 'x'), true);
    EXPECT_TRUE(std::holds_alternative<keylookup::StorageError>(test::runTask(service.lookUpDecryptionKey())));
    EXPECT_EQ(failureOf(service.requireDecryptionKey()), encryptionerror::Case(KeyStorageFailed{}));
    // ... but a readable local one still opens.
    storeKey(keyBytes, false);
    EXPECT_TRUE(test::runTask(service.isDecryptionKeyAvailable()));

    // A failing backend affects both items, so the readable local key no longer helps.
    store.setFailure(SecretStoreError::Kind::noBackend);
    EXPECT_TRUE(std::holds_alternative<keylookup::StorageError>(test::runTask(service.lookUpDecryptionKey())));
}

TEST_F(EncryptionServiceTest, lookupLeavesALocalOnlyKeyWhereSealingMovesIt)
{
    storeKey(keyBytes, false);
    EXPECT_TRUE(test::runTask(service.isDecryptionKeyAvailable()));
    EXPECT_FALSE(storedItem(true).has_value());
    test::runTask(service.encryptString(QStringLiteral("moves it")));
    EXPECT_EQ(storedItem(true), keyBytes);
    EXPECT_FALSE(storedItem(false).has_value());
}

TEST_F(EncryptionServiceTest, anOverrideReplacesTheLookupAndItsFailurePassesOn)
{
    storeKey(keyBytes, true);
    // The co_return is never reached, but it makes the lambda a coroutine: the exception is kept
    // in the task and surfaces when the lookup is awaited, not in the call itself.
    EncryptionService overridden(dependencies([]() -> QCoro::Task<DecryptionKeyLookupOutcome> {
        throw test::SampleError();
        co_return keylookup::StorageError{};
    }));
    // The yes-or-no question turns the override's error into false, while requireDecryptionKey
    // passes it on unchanged. The valid key in the store plays no part in either.
    EXPECT_FALSE(test::runTask(overridden.isDecryptionKeyAvailable()));
    EXPECT_THROW(test::runTask(overridden.requireDecryptionKey()), test::SampleError);

    EncryptionService awaiting(
        dependencies([]() -> QCoro::Task<DecryptionKeyLookupOutcome> { co_return keylookup::MissingAwaitingSync{}; }));
    EXPECT_FALSE(test::runTask(awaiting.isDecryptionKeyAvailable()));
    EXPECT_EQ(failureOf(awaiting.decryptString(sealedGreeting, {})), encryptionerror::Case(SyncPending{}));
}

TEST_F(EncryptionServiceTest, messageTextsOpenWithTheCallersLookup)
{
    const auto key = *SymmetricKey::fromRawBytes(keyBytes);
    const auto available = [key]() -> QCoro::Task<DecryptionKeyLookupOutcome> { co_return keylookup::Available{key}; };
    EXPECT_EQ(test::runTask(EncryptionService::decryptMessageText(sealedGreeting, available)),
        QStringLiteral("Hello, wyrle ✓"));
    // decryptMessageText takes no associated data, so a text sealed with some fails to
    // authenticate even under the right key.
    EXPECT_EQ(cryptoFailureOf(EncryptionService::decryptMessageText(sealedRelayPayload, available)),
        CryptoError::Kind::authenticationFailure);
    const auto mismatch = []() -> QCoro::Task<DecryptionKeyLookupOutcome> {
        co_return keylookup::Mismatch{QStringLiteral("server"), QStringLiteral("local")};
    };
    EXPECT_EQ(failureOf(EncryptionService::decryptMessageText(sealedGreeting, mismatch)),
        encryptionerror::Case(KeyMismatch{QStringLiteral("server"), QStringLiteral("local")}));
}

} // namespace
} // namespace quorell
