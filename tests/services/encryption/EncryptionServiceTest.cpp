/*
 * Checks how EncryptionService names, loads, moves, generates and copies the account's key in the
 * secret store. A key can lie in a synchronised or a local-only item, and under the account name
 * or the older legacy one; the tests set up these places directly, run one operation and look at
 * what is left in each. What they guard above all is that no usable key is lost or silently
 * replaced, whether a write is refused, two operations start together or the service is destroyed
 * halfway.
 */
#include "services/encryption/EncryptionService.h"

#include "platform/secrets/SecretStore.h"
#include "platform/secrets/SecretStoreError.h"
#include "services/encryption/EncryptionError.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/encryption/crypto/SymmetricKey.h"
#include "tests/services/encryption/EncryptionTestFixture.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeSecretStore.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <memory>

namespace quorell {
namespace {

using namespace encryptionerror;
using test::EncryptionServiceTest;
using test::failureOf;

TEST_F(EncryptionServiceTest, accountNameIsTheScopeAndTheHashOfTheUid)
{
    // The name is a fixed prefix, then the scope, then the 64 hex digits of the uid's SHA-256. A
    // change to any part would make keys already stored under the old name impossible to find.
    EXPECT_EQ(service.keychainAccount(QStringLiteral("user-1")),
        QStringLiteral("com.quorell.userkey.proj.production."
                       "c6c289e49e9c05b2145860387b73bcb18df43fb09a1e4a4a9713c76c88bb541b"));
    EXPECT_THROW(service.keychainAccount(QString()), EncryptionError);
    scope.reset();
    // keychainAccount throws straight from the call and returns no task, so failureOf cannot be
    // used to read the case.
    try {
        service.keychainAccount(QStringLiteral("user-1"));
        ADD_FAILURE();
    } catch (const EncryptionError &error) {
        EXPECT_EQ(error, EncryptionError(KeyNotFound{}));
    }
}

TEST_F(EncryptionServiceTest, currentUserGuardPassesOnlyForTheSignedInUid)
{
    EXPECT_NO_THROW(service.requireCurrentFirebaseUser(QStringLiteral("user-1")));
    EXPECT_THROW(service.requireCurrentFirebaseUser(QStringLiteral("user-2")), EncryptionError);
    EXPECT_THROW(service.requireCurrentFirebaseUser(QString()), EncryptionError);
    // Now the signed-in uid and the requested one are equal, yet both are empty. The guard refuses
    // this as well, so equality alone does not pass it.
    uid = QString();
    EXPECT_THROW(service.requireCurrentFirebaseUser(QString()), EncryptionError);
    uid.reset();
    EXPECT_THROW(service.requireCurrentFirebaseUser(QStringLiteral("user-1")), EncryptionError);
}

TEST_F(EncryptionServiceTest, fingerprintIsLowercaseHexSHA256OfTheRawKey)
{
    const auto key = SymmetricKey::fromRawBytes(keyBytes);
    EXPECT_EQ(EncryptionService::keyFingerprint(*key), sha256Hex(keyBytes));
    EXPECT_EQ(EncryptionService::keyFingerprint(*SymmetricKey::fromRawBytes(QByteArray(32, '\0'))),
        EncryptionService::reservedKeyFingerprint);
}

TEST_F(EncryptionServiceTest, aLocalOnlyKeyMovesIntoTheSynchronisedItemOnce)
{
    storeKey(keyBytes, false);
    EXPECT_EQ(test::runTask(service.loadKey(account())).rawBytes(), keyBytes);
    // The move is complete only when both hold: the synchronised item has the key and the local
    // one is gone.
    EXPECT_EQ(storedItem(true), keyBytes);
    EXPECT_FALSE(storedItem(false).has_value());

    const int operations = store.operationCount();
    EXPECT_EQ(test::runTask(service.loadKey(account())).rawBytes(), keyBytes);
    EXPECT_EQ(store.operationCount(), operations + 1); // one read, nothing moved
}

TEST_F(EncryptionServiceTest, loadKeyFailures)
{
    EXPECT_EQ(failureOf(service.loadKey(account())), encryptionerror::Case(KeyNotFound{}));

    storeKey(QByteArray(32, '\0'), true); // the reserved fingerprint: still awaited
    EXPECT_EQ(failureOf(service.loadKey(account())), encryptionerror::Case(SyncPending{}));
    // The item counts as stored although loadKey will not hand it out, so the two calls answer
    // differently here on purpose.
    EXPECT_TRUE(test::runTask(service.hasStoredKey(account())));

    storeKey(QByteArray(16, 'k'), true); // not a key: never used as one
    EXPECT_EQ(failureOf(service.loadKey(account())), encryptionerror::Case(KeyStorageFailed{.storedKeyInvalid = true}));
    // A malformed item raises an error here too. Answering false would make it look as if no key
    // were stored.
    EXPECT_EQ(failureOf(service.hasStoredKey(account())),
        encryptionerror::Case(KeyStorageFailed{.storedKeyInvalid = true}));

    // A refusing keyring is named, so that the key screens can say so.
    store.setFailure(SecretStoreError::Kind::accessDenied);
    EXPECT_EQ(failureOf(service.readStoredKey(account(), true)),
        encryptionerror::Case(KeyStorageFailed{.keyring = SecretStoreError::Kind::accessDenied}));
    store.setFailure(SecretStoreError::Kind::locked);
    EXPECT_EQ(failureOf(service.hasStoredKey(account())),
        encryptionerror::Case(KeyStorageFailed{.keyring = SecretStoreError::Kind::locked}));
}

// Reads from the fixture's store and refuses every write.
class WriteRefusingSecretStore final : public SecretStore
{
public:
    explicit WriteRefusingSecretStore(SecretStore &reads)
        : m_reads(reads)
    {
    }
    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override
    {
        return m_reads.read(std::move(service), std::move(account));
    }
    // The co_return is unreachable but makes this a coroutine, so the refusal arrives where the
    // write is awaited, as it would from a store that answers later.
    QCoro::Task<void> write(QString, QString, QByteArray) override
    {
        throw SecretStoreError(SecretStoreError::Kind::accessDenied);
        co_return;
    }
    // Removal still works. A move that deleted the local item in spite of the refused write would
    // therefore show up as a lost key.
    QCoro::Task<void> remove(QString service, QString account) override
    {
        return m_reads.remove(std::move(service), std::move(account));
    }

private:
    SecretStore &m_reads;
};

TEST_F(EncryptionServiceTest, aFailedMoveKeepsTheLocalOnlyItem)
{
    storeKey(keyBytes, false);
    WriteRefusingSecretStore refusing(store);
    // Only the two providers are taken from the fixture's dependencies; the rest is built anew
    // around the refusing store.
    EncryptionService::Dependencies refused = dependencies();
    EncryptionService refusingService({.secrets = refusing,
        .clock = clock,
        .currentFirebaseUserIdProvider = refused.currentFirebaseUserIdProvider,
        .keyItemScopeProvider = refused.keyItemScopeProvider,
        .decryptionKeyLookupOverride = {}});
    EXPECT_EQ(failureOf(refusingService.loadKey(account())),
        encryptionerror::Case(KeyStorageFailed{.keyring = SecretStoreError::Kind::accessDenied}));
    // The local item may go only after the synchronised one is written. In the other order a
    // refused write would leave the key nowhere.
    EXPECT_EQ(storedItem(false), keyBytes);
    EXPECT_FALSE(storedItem(true).has_value());
}

TEST_F(EncryptionServiceTest, generatedKeyNeverReplacesAnExistingOne)
{
    const SymmetricKey key = test::runTask(service.generateAndStoreKey(account()));
    EXPECT_EQ(storedItem(true), key.rawBytes());
    // Generation looks for an existing key first and refuses to go on. The unchanged item checked
    // next shows that the refusal comes before any write.
    EXPECT_EQ(failureOf(service.generateAndStoreKey(account())), encryptionerror::Case(KeyStorageFailed{}));
    EXPECT_EQ(storedItem(true), key.rawBytes());
    EXPECT_EQ(test::runTask(service.localKeyFingerprint(account())), EncryptionService::keyFingerprint(key));
}

TEST_F(EncryptionServiceTest, localFingerprintFallsBackToTheLocalItemOnAnyFailure)
{
    storeKey(QByteArray(5, 'x'), true);
    storeKey(keyBytes, false);
    EXPECT_EQ(test::runTask(service.localKeyFingerprint(account())), sha256Hex(keyBytes));
    // With both items malformed the answer is KeyNotFound, not KeyStorageFailed: this call reports
    // only that there is no key to take a fingerprint of.
    storeKey(QByteArray(5, 'x'), false);
    EXPECT_EQ(failureOf(service.localKeyFingerprint(account())), encryptionerror::Case(KeyNotFound{}));
}

TEST_F(EncryptionServiceTest, legacyKeyIsCopiedOnlyWhenItsFingerprintMatches)
{
    const QByteArray other(32, 'o');
    // The two legacy items hold different keys, so the fingerprint passed in decides which of them
    // is copied, if either.
    store.setSecret(EncryptionService::synchronizableService, EncryptionService::legacyKeyAccount, other);
    store.setSecret(EncryptionService::localOnlyService, EncryptionService::legacyKeyAccount, keyBytes);

    EXPECT_FALSE(test::runTask(service.migrateMatchingLegacyKey(account(), sha256Hex("nothing"))));
    EXPECT_FALSE(storedItem(true).has_value());

    EXPECT_TRUE(test::runTask(service.migrateMatchingLegacyKey(account(), sha256Hex(keyBytes))));
    EXPECT_EQ(storedItem(true), keyBytes);
    // The legacy item is copied, not moved, so it is still there for a later comparison.
    EXPECT_EQ(store.secret(EncryptionService::localOnlyService, EncryptionService::legacyKeyAccount), keyBytes);

    // The synchronised legacy item is compared first.
    EXPECT_TRUE(test::runTask(service.migrateMatchingLegacyKey(account(), sha256Hex(other))));
    // Unlike generation, a matching migration does replace the account's key: the item held
    // keyBytes until this call.
    EXPECT_EQ(storedItem(true), other);
}

TEST_F(EncryptionServiceTest, operationsRunOneAtATimeSoNoKeyIsOverwritten)
{
    // Started together, the second generation checks only after the first wrote.
    auto first = service.generateAndStoreKey(account());
    auto second = service.generateAndStoreKey(account());
    const SymmetricKey key = test::runTask(std::move(first));
    EXPECT_EQ(failureOf(std::move(second)), encryptionerror::Case(KeyStorageFailed{}));
    EXPECT_EQ(storedItem(true), key.rawBytes());
}

TEST_F(EncryptionServiceTest, notesAreTheServicesOneLinersWithoutKeyBytes)
{
    // Has to exist before the first operation, as it gathers the notes written while it is alive.
    const test::EncryptionNotes notes;
    storeKey(keyBytes, false);
    test::runTask(service.loadKey(account()));
    test::runTask(service.loadKey(account()));
    store.setSecret(EncryptionService::synchronizableService, EncryptionService::legacyKeyAccount, keyBytes);
    test::runTask(service.migrateMatchingLegacyKey(account(), sha256Hex(keyBytes)));
    // Uses a second user because the first account already has a key, which generation would
    // refuse to replace. The second loadKey above adds no note, so four operations give three
    // lines.
    test::runTask(service.generateAndStoreKey(service.keychainAccount(QStringLiteral("user-2"))));

    EXPECT_EQ(notes.lines(),
        (QStringList{QStringLiteral(
                         "📦 Found local-only key. Moving it into the account key item of the desktop keyring..."),
            QStringLiteral("📦 Copied the matching legacy key into this account's key item"),
            QStringLiteral("🔐 Generated and stored new encryption key in the desktop keyring")}));
}

// The app's root may go while key operations wait: the one at the store and
// those queued behind it end as cancelled, touching neither the service nor
// the store, whether the store goes with it or answers later.
TEST(EncryptionServiceLifetime, OperationsWaitingWhenTheServiceGoesEndCancelled)
{
    const QByteArray keyBytes(32, '\x07');
    for (const bool storeStays : {false, true}) {
        SCOPED_TRACE(storeStays ? "the store answers later" : "the store goes too");
        // Service and store are held by pointer so that the test can destroy each of them at a
        // chosen moment.
        auto store = std::make_unique<test::FakeSecretStore>();
        test::FakeClock clock;
        auto service = std::make_unique<EncryptionService>(EncryptionService::Dependencies{
            .secrets = *store,
            .clock = clock,
            .currentFirebaseUserIdProvider = [] { return std::optional<QString>(QStringLiteral("user-1")); },
            .keyItemScopeProvider = [] { return std::optional<QString>(QStringLiteral("proj.production")); },
            .decryptionKeyLookupOverride = {},
        });
        const QString account = service->keychainAccount(QStringLiteral("user-1"));
        // A local-only key: loading it would go on to move it into the synchronised item.
        store->setSecret(EncryptionService::localOnlyService, account, keyBytes);

        test::TaskOutcome<SymmetricKey> loading;
        test::TaskOutcome<bool> queuedCheck;
        test::TaskOutcome<DecryptionKeyLookupOutcome> queuedLookup;
        test::collect(service->loadKey(account), loading);
        test::collect(service->hasStoredKey(account), queuedCheck);
        test::collect(service->lookUpDecryptionKey(), queuedLookup);
        // Taken once the load is waiting at the store and the other two are queued behind it; any
        // later store access by the three would raise the count.
        const int operations = store->operationCount();
        service.reset();
        if (!storeStays)
            store.reset();

        // The waiting tasks end through the event loop, not inside reset(). Asserting here keeps
        // the checks below from reading outcomes that are still unfinished.
        ASSERT_TRUE(test::pumpUntil([&] { return loading.done && queuedCheck.done && queuedLookup.done; }));
        EXPECT_EQ(loading.errorType, QStringLiteral("CancellationError"));
        EXPECT_EQ(queuedCheck.errorType, QStringLiteral("CancellationError"));
        EXPECT_EQ(queuedLookup.errorType, QStringLiteral("CancellationError"));
        // In the other round the pointer is already null, so there is no store left to look at.
        if (storeStays) {
            EXPECT_EQ(store->operationCount(), operations) << "nothing more reached the store";
            // The load had still to write the synchronised item and remove this one. Finding the
            // key here, and only here, shows that the move stopped before either step.
            EXPECT_EQ(store->secret(EncryptionService::localOnlyService, account), keyBytes);
            EXPECT_FALSE(store->secret(EncryptionService::synchronizableService, account));
        }
    }
}

} // namespace
} // namespace quorell
