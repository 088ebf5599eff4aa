/*
 * Checks how EncryptionService agrees on a key with the backend: verifyKey fetches the account's
 * fingerprint, compares it with the stored key, and then records the user as verified, notes a
 * mismatch, waits for a key or makes and registers one. The service runs over the API fixture's
 * client and a fake backend, so the tests see the real requests. Most tests either run a task to
 * its end, or start it with watchVerification, hold the reply at a gate, change something and then
 * let the reply go. The store, signedIn and the verification record are the state they share. The
 * last group drives waitForKeySync with a fake clock.
 */
#include "services/encryption/EncryptionService.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "base/error/Error.h"
#include "platform/secrets/SecretStore.h"
#include "platform/secrets/SecretStoreError.h"
#include "services/encryption/EncryptionError.h"
#include "services/encryption/EncryptionKeyStatusPolicy.h"
#include "services/encryption/KeyVerificationFlow.h"
#include "services/encryption/crypto/SHA256.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/services/encryption/EncryptionTestFixture.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/Gate.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>

namespace quorell {
namespace {

using namespace encryptionerror;
using namespace std::chrono_literals;
using test::failureOf;

const QByteArray keyFingerprintPath = QByteArrayLiteral("/api/v1/auth/key-fingerprint");

// Forgets every write: a key written to it cannot be read back.
class ForgetfulSecretStore final : public SecretStore
{
public:
    QCoro::Task<std::optional<QByteArray>> read(QString, QString) override { co_return std::nullopt; }
    QCoro::Task<void> write(QString, QString, QByteArray) override { co_return; }
    QCoro::Task<void> remove(QString, QString) override { co_return; }
};

// The desktop's keyring over an in-memory one: each answer is the keyring's
// state when it was asked, read by the app a pass of the event loop later,
// as a reply waits on the bus. An unlock meanwhile changes no answer already
// given.
class KeyringAnsweringWhenAsked final : public SecretStore
{
public:
    explicit KeyringAnsweringWhenAsked(test::FakeSecretStore &store)
        : m_store(store)
    {
    }

    // Set directly by a test. Each operation reads it once, at its start.
    bool locked = false;

    QCoro::Task<std::optional<QByteArray>> read(QString service, QString account) override
    {
        // Copied before the first suspension. Reading the member after the co_await would give the
        // state at delivery, and an unlock in between would wrongly turn a refusal into a success.
        const bool lockedWhenAsked = locked;
        std::optional<QByteArray> secret = co_await m_store.read(std::move(service), std::move(account));
        throwIfLocked(lockedWhenAsked);
        co_return secret;
    }
    QCoro::Task<void> write(QString service, QString account, QByteArray secret) override
    {
        const bool lockedWhenAsked = locked;
        // The result is of no interest: this read only puts a pass of the event loop between
        // question and answer. It takes copies of the names, since the write below still needs
        // them.
        co_await m_store.read(service, account);
        throwIfLocked(lockedWhenAsked);
        co_await m_store.write(std::move(service), std::move(account), std::move(secret));
    }
    QCoro::Task<void> remove(QString service, QString account) override
    {
        const bool lockedWhenAsked = locked;
        co_await m_store.read(service, account);
        throwIfLocked(lockedWhenAsked);
        co_await m_store.remove(std::move(service), std::move(account));
    }

private:
    static void throwIfLocked(bool lockedWhenAsked)
    {
        if (lockedWhenAsked)
            throw SecretStoreError(SecretStoreError::Kind::locked);
    }

    test::FakeSecretStore &m_store;
};

// The key service of the signed-in "uid-1", talking to the fake backend
// through the fixture's client.
class EncryptionServiceVerification : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because serviceOver dereferences the client that belongs to it.
        APIClientFixture::SetUp();
        service = serviceOver(store);
    }

    std::unique_ptr<EncryptionService> serviceOver(SecretStore &secrets)
    {
        // The user provider reads signedIn anew on each call, so a test can change the user while
        // an operation is under way. Tests also call this again to put a service over another
        // store in place of the default one.
        return std::make_unique<EncryptionService>(EncryptionService::Dependencies{
            .secrets = secrets,
            .clock = clock,
            .currentFirebaseUserIdProvider = [this] { return signedIn; },
            .keyItemScopeProvider = [] { return std::optional<QString>(QStringLiteral("proj.production")); },
            .decryptionKeyLookupOverride = {},
            .fingerprints = EncryptionService::fingerprintCalls(*client),
        });
    }

    // The name comes from the service, so this, storeKey and syncedItem can be called only while
    // service is set. Tests that destroy the service store their keys beforehand.
    QString account() const { return service->keychainAccount(uid); }
    void storeKey(const QByteArray &bytes, bool synchronizable = true)
    {
        store.setSecret(synchronizable ? EncryptionService::synchronizableService : EncryptionService::localOnlyService,
            account(), bytes);
    }
    std::optional<QByteArray> syncedItem() const
    {
        return store.secret(EncryptionService::synchronizableService, account());
    }

    // The backend's reply to GET "/auth/key-fingerprint" on every call.
    void serverHolds(const std::optional<QString> &fingerprint)
    {
        // Without a fingerprint the body is an empty object: a successful answer that says none is
        // registered, which is different from a failed fetch.
        QJsonObject body;
        if (fingerprint)
            body.insert(QStringLiteral("fingerprint"), *fingerprint);
        backend.on("GET", keyFingerprintPath).always(fake::Reply::json(body));
    }
    void registrationAnswers(fake::Reply reply) { backend.on("POST", keyFingerprintPath).always(std::move(reply)); }
    // Counts the requests that reached the backend, which is how the tests tell a shared or
    // remembered answer from a new one.
    qsizetype fetches() const { return backend.requests("GET", keyFingerprintPath).size(); }
    QList<fake::Request> registrations() const { return backend.requests("POST", keyFingerprintPath); }

    const QString uid = QStringLiteral("uid-1");
    const QByteArray keyBytes = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
    // Computed from keyBytes, which therefore has to stay declared above it.
    const QString keyHash = sha256Hex(keyBytes);
    const QString otherHash = sha256Hex("another key");
    test::FakeSecretStore store;
    // Declared after store, so it is destroyed before the store it refers to.
    std::unique_ptr<EncryptionService> service;
};

// How a watched operation ended: its flag, or its error's type and, for an
// EncryptionError, its case.
struct WatchedVerification
{
    bool done = false;
    // Stays empty for a task without a result and for one that failed, so comparing it with true
    // also proves that no error occurred.
    std::optional<bool> value;
    QString errorType;
    std::optional<encryptionerror::Case> failure;
};

// Runs task to its end, writing how it ended into out; the caller pumps.
template <typename T>
QCoro::Task<void> watchVerification(QCoro::Task<T> task, WatchedVerification &out)
{
    // Callers drop the returned task and the coroutine runs on by itself, so out has to live until
    // done is set. An exception that is not an Error is not caught here: done then stays false and
    // the caller's pumpUntil fails.
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            out.value = co_await std::move(task);
    } catch (const EncryptionError &error) {
        // The handler for EncryptionError stands first so that the case is kept; the general one
        // below keeps only the type name.
        out.errorType = error.typeName();
        out.failure = error.errorCase();
    } catch (const Error &error) {
        out.errorType = error.typeName();
    }
    // Written last, after the result or the error, so a test that sees done can rely on the other
    // fields.
    out.done = true;
}

TEST_F(EncryptionServiceVerification, concurrentCallersShareOneRequestAndItsOutcome)
{
    storeKey(keyBytes);
    // First the backend fails and every caller gets its error; then the next
    // call asks anew and all succeed.
    for (const bool serverFails : {true, false}) {
        // The gate is in place before the first call. Holding the reply gives all ten callers time
        // to join the one request before its outcome is known.
        const auto gate = serverFails ? backend.on("GET", keyFingerprintPath).hold() : nullptr;
        if (!serverFails)
            serverHolds(keyHash);
        std::array<WatchedVerification, 10> outcomes;
        for (auto &outcome : outcomes)
            watchVerification(service->verifyKey(uid, {}), outcome);
        if (gate) {
            ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
            gate->release(fake::Reply::json(QJsonObject{}, 500));
        }
        ASSERT_TRUE(
            test::pumpUntil([&] { return std::ranges::all_of(outcomes, [](const auto &o) { return o.done; }); }));
        for (const auto &outcome : outcomes) {
            if (serverFails) {
                // The error is FingerprintFetchFailed because a key is stored; without one the
                // same failure would be reported as KeyNotFound.
                EXPECT_EQ(outcome.failure, encryptionerror::Case(FingerprintFetchFailed{}));
            } else {
                EXPECT_EQ(outcome.value, true);
            }
        }
    }
    // Twenty calls, two requests: one for each round. The second shows that a failed check is not
    // remembered and handed to later callers.
    EXPECT_EQ(fetches(), 2);
}

TEST_F(EncryptionServiceVerification, aLockedKeyringIsSaidAsSuchAndTheNextTryAfterUnlockingVerifies)
{
    serverHolds(keyHash);
    storeKey(keyBytes);
    const KeyVerificationFlow flow(*service);
    using Caveat = EncryptionKeyStatusPolicy::LocalKeyUnavailableCaveat;
    for (const auto &[keyring, caveat] : {std::pair{SecretStoreError::Kind::locked, Caveat::keyringLocked},
             std::pair{SecretStoreError::Kind::accessDenied, Caveat::keyringRefused}}) {
        // The failure stays in force until it is replaced or cleared, so the service meets it at
        // each access during this round.
        store.setFailure(keyring);
        const KeyVerificationStatus status = test::runTask(flow.verify(uid));
        // The flow does not throw for a refusing keyring. It returns a status whose caveat says
        // which refusal it was, and the text shown to the user begins with the keyring's own
        // message.
        EXPECT_TRUE(status == KeyVerificationStatus(keyverification::LocalKeyUnavailable{.caveat = caveat}));
        EXPECT_TRUE(EncryptionKeyStatusPolicy::forStatus(status).body.startsWith(SecretStoreError(keyring).message()));
    }
    EXPECT_EQ(syncedItem(), keyBytes) << "nothing was replaced while the keyring refused";

    // Only the keyring has changed, yet the same flow now verifies: the service has kept nothing
    // of the earlier refusals.
    store.setFailure(std::nullopt);
    EXPECT_TRUE(test::runTask(flow.verify(uid)) == KeyVerificationStatus(keyverification::Verified{}));
}

// A request's key check began while the keyring was locked, and its refusal
// is still on its way when the person unlocks and tries again: the try is
// answered by a check of its own.
TEST_F(EncryptionServiceVerification, aTryAfterUnlockingIsNotAnsweredByTheCheckThatBeganWhileLocked)
{
    serverHolds(keyHash);
    storeKey(keyBytes);
    KeyringAnsweringWhenAsked keyring(store);
    service = serviceOver(keyring);
    keyring.locked = true;
    WatchedVerification early;
    // The call asks the keyring before it returns, while locked is still true. The event loop does
    // not run between here and the unlock below, so the refusal has been decided but not yet
    // delivered.
    watchVerification(service->verifyKey(uid, {}), early);

    keyring.locked = false;
    const KeyVerificationFlow flow(*service);
    const KeyVerificationStatus retried = test::runTask(flow.verify(uid));
    EXPECT_TRUE(retried == KeyVerificationStatus(keyverification::Verified{}))
        << "the try after the unlock saw: " << EncryptionKeyStatusPolicy::forStatus(retried).body.toStdString();
    // No pumping is needed: running the retry to its end also delivered the earlier refusal.
    ASSERT_TRUE(early.done);
    EXPECT_EQ(early.failure, encryptionerror::Case(KeyStorageFailed{.keyring = SecretStoreError::Kind::locked}))
        << "the earlier check read the keyring while it was locked";
    // The refused check ended without wiping the record that the successful one made.
    EXPECT_EQ(service->verificationRecord().fingerprintVerifiedFirebaseUserId, uid);
}

// The keyring answered, with bytes that are no key: the person is told that,
// not sent to unlock a keyring that works.
TEST_F(EncryptionServiceVerification, aStoredKeyOfTheWrongLengthIsSaidToBeNoValidKey)
{
    serverHolds(keyHash);
    storeKey(keyBytes.left(16));
    const KeyVerificationStatus status = test::runTask(KeyVerificationFlow(*service).verify(uid));
    EXPECT_EQ(EncryptionKeyStatusPolicy::forStatus(status).body,
        QStringLiteral("The encryption key stored in this computer\u2019s desktop keyring is not a valid encryption "
                       "key. This is not a confirmed key mismatch."));
    // Caught by hand because the wording is under test, which failureOf does not show.
    try {
        test::runTask(service->loadKey(account()));
        ADD_FAILURE() << "a 16-byte key was used";
    } catch (const EncryptionError &error) {
        EXPECT_EQ(error.message(),
            QStringLiteral("The encryption key stored in your desktop keyring is not a valid encryption key."));
    }
    EXPECT_EQ(syncedItem(), keyBytes.left(16)) << "the stored item is left as it is";
}

TEST_F(EncryptionServiceVerification, aVerifiedUserIsNotAskedAboutAgainUntilReset)
{
    const test::EncryptionNotes notes;
    storeKey(keyBytes);
    serverHolds(keyHash);
    EXPECT_TRUE(test::runTask(service->verifyKey(uid, {})));
    EXPECT_EQ(notes.lines(), QStringList{QStringLiteral("✅ Encryption key verified with server")});
    EXPECT_EQ(service->verificationRecord().fingerprintVerifiedFirebaseUserId, uid);

    // With the key gone, a real check could not succeed. That the next call still returns true,
    // without a request, shows that it is answered from the record alone.
    test::runTask(store.remove(EncryptionService::synchronizableService, account()));
    EXPECT_TRUE(test::runTask(service->verifyKey(uid, {})));
    EXPECT_EQ(fetches(), 1);

    service->resetVerificationState();
    // The reset makes the service ask again. Now the backend has a fingerprint and the store has
    // no key, so the key is awaited.
    EXPECT_EQ(failureOf(service->verifyKey(uid, {})), encryptionerror::Case(SyncPending{}));
    EXPECT_EQ(fetches(), 2);
}

TEST_F(EncryptionServiceVerification, aResetLeavesTheCheckInFlightToRecordItsOutcome)
{
    storeKey(keyBytes);
    const auto gate = backend.on("GET", keyFingerprintPath).hold();
    WatchedVerification first;
    watchVerification(service->verifyKey(uid, {}), first);
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    // Clears the record but does not cancel the request. The check finishes later and writes its
    // result into the cleared record.
    service->resetVerificationState();
    // A caller after the reset joins the check in flight.
    WatchedVerification joined;
    // verifyKey by itself joins a running check, also after a reset. The retry through
    // KeyVerificationFlow further up got a check of its own.
    watchVerification(service->verifyKey(uid, {}), joined);
    gate->release(fake::Reply::json(QJsonObject{{QStringLiteral("fingerprint"), keyHash}}));
    ASSERT_TRUE(test::pumpUntil([&] { return first.done && joined.done; }));
    EXPECT_EQ(first.value, true);
    EXPECT_EQ(joined.value, true);
    EXPECT_EQ(fetches(), 1);
    EXPECT_EQ(service->verificationRecord().fingerprintVerifiedFirebaseUserId, uid);
}

TEST_F(EncryptionServiceVerification, withoutAServerFingerprintANewKeyIsMadeAndRegistered)
{
    const test::EncryptionNotes notes;
    // An account without a registered fingerprint, and no key in the store: the one situation in
    // this test file where verifyKey makes a key.
    serverHolds(std::nullopt);
    registrationAnswers(fake::Reply::json(QJsonObject{{QStringLiteral("fingerprint_changed"), false}}));
    EXPECT_TRUE(test::runTask(service->verifyKey(uid, {})));

    const std::optional<QByteArray> made = syncedItem();
    ASSERT_TRUE(made.has_value());
    ASSERT_EQ(registrations().size(), 1);
    const fake::Request posted = registrations().front();
    // The header carries the key itself and the body only its fingerprint. 32 bytes make 11 base64
    // groups, hence the 44 characters below.
    EXPECT_EQ(posted.header("X-Wyrle-Key"), made->toBase64());
    EXPECT_EQ(posted.header("X-Wyrle-Key").size(), 44);
    EXPECT_EQ(posted.header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(QJsonDocument::fromJson(posted.body).object(),
        (QJsonObject{{QStringLiteral("fingerprint"), sha256Hex(*made)}}));
    EXPECT_TRUE(keyAsked.isEmpty()); // the registration carries its own key
    // The order matters: the key is stored before its fingerprint is registered, so the backend
    // never learns of a key that this device failed to keep.
    EXPECT_EQ(notes.lines(),
        (QStringList{QStringLiteral("🔐 Generated and stored new encryption key in the desktop keyring"),
            QStringLiteral("📝 Registered key fingerprint with server")}));
    EXPECT_EQ(service->verificationRecord().fingerprintVerifiedFirebaseUserId, uid);
}

TEST_F(EncryptionServiceVerification, aFailedRegistrationKeepsTheKeyAndRegistersItNextTime)
{
    storeKey(keyBytes);
    serverHolds(std::nullopt);
    // The first registration gets the 503 and later ones the general reply set on the next line.
    backend.on("POST", keyFingerprintPath).once(fake::Reply::json(QJsonObject{}, 503));
    registrationAnswers(fake::Reply::json(QJsonObject{}));
    try {
        test::runTask(service->verifyKey(uid, {}));
        // A failed registration reaches the caller as the client's own APIError, not as an
        // EncryptionError, so the status can be read here.
        ADD_FAILURE() << "verified";
    } catch (const APIError &error) {
        EXPECT_EQ(error.httpStatus(), 503);
    }
    EXPECT_EQ(syncedItem(), keyBytes);
    EXPECT_FALSE(service->verificationRecord().fingerprintVerifiedFirebaseUserId.has_value());

    // The stored key is taken up again and registered. A second generated key would show in the
    // header checked below, and would make texts sealed in the meantime unreadable.
    EXPECT_TRUE(test::runTask(service->verifyKey(uid, {})));
    ASSERT_EQ(registrations().size(), 2);
    EXPECT_EQ(registrations().last().header("X-Wyrle-Key"), keyBytes.toBase64());
    EXPECT_EQ(QJsonDocument::fromJson(registrations().last().body).object(),
        (QJsonObject{{QStringLiteral("fingerprint"), keyHash}}));
}

TEST_F(EncryptionServiceVerification, aNewKeyThatCannotBeReadBackIsNotFoundRatherThanVerified)
{
    // The write reports success but the key is not there afterwards. The service must read it back
    // before registering: otherwise the backend would hold the fingerprint of a key that no device
    // has, and every later check would wait for it.
    ForgetfulSecretStore forgetful;
    service = serviceOver(forgetful);
    serverHolds(std::nullopt);
    EXPECT_EQ(failureOf(service->verifyKey(uid, {})), encryptionerror::Case(KeyNotFound{}));
    EXPECT_FALSE(service->verificationRecord().fingerprintVerifiedFirebaseUserId.has_value());
    EXPECT_TRUE(registrations().isEmpty());
}

TEST_F(EncryptionServiceVerification, aKeyOtherThanTheServersIsAMismatchOnRecord)
{
    const test::EncryptionNotes notes;
    storeKey(keyBytes);
    serverHolds(otherHash);
    // KeyMismatch names the server's fingerprint first and the local one second.
    EXPECT_EQ(failureOf(service->verifyKey(uid, {})), encryptionerror::Case(KeyMismatch{otherHash, keyHash}));
    // The note shows only the first 16 of the 64 digits on each side, enough to tell two keys
    // apart in a log.
    EXPECT_EQ(notes.lines(),
        QStringList{QStringLiteral("❌ Encryption key mismatch! Local: ") + keyHash.left(16)
            + QStringLiteral("... Server: ") + otherHash.left(16) + QStringLiteral("...")});
    const KeyVerificationRecord &record = service->verificationRecord();
    EXPECT_TRUE(record.hasPendingKeyMismatch);
    EXPECT_EQ(record.serverFingerprint, otherHash);
    EXPECT_EQ(record.serverFingerprintFirebaseUserId, uid);
    // The lookup works from the record and the stored key, so from now on opening texts is blocked
    // without another request.
    EXPECT_TRUE(std::holds_alternative<keylookup::Mismatch>(test::runTask(service->lookUpDecryptionKey())));
}

TEST_F(EncryptionServiceVerification, aMatchingLegacyKeyIsCopiedAndOtherwiseTheKeyIsAwaited)
{
    serverHolds(keyHash);
    {
        // The inner block ends the note taking before the second half, whose notes are not part of
        // the comparison.
        const test::EncryptionNotes notes;
        EXPECT_EQ(failureOf(service->verifyKey(uid, {})), encryptionerror::Case(SyncPending{}));
        EXPECT_EQ(notes.lines(),
            QStringList{QStringLiteral("⏳ No local key found but server has fingerprint. The key may still need to be "
                                       "imported from another device...")});
        // Although verifyKey failed, the server's fingerprint is now on record. That is what makes
        // the lookup answer that the key is awaited and not simply missing.
        EXPECT_EQ(service->verificationRecord().serverFingerprint, keyHash);
        EXPECT_TRUE(
            std::holds_alternative<keylookup::MissingAwaitingSync>(test::runTask(service->lookUpDecryptionKey())));
    }

    // Exactly what the server expects, but under the legacy name. The next check finds it by its
    // fingerprint and copies it to the account's item.
    store.setSecret(EncryptionService::localOnlyService, EncryptionService::legacyKeyAccount, keyBytes);
    EXPECT_TRUE(test::runTask(service->verifyKey(uid, {})));
    EXPECT_EQ(syncedItem(), keyBytes);
    // Comparing the whole record shows that success also clears the fingerprint left by the failed
    // attempt; only the verified user remains.
    EXPECT_EQ(service->verificationRecord(), (KeyVerificationRecord{.fingerprintVerifiedFirebaseUserId = uid}));
}

TEST_F(EncryptionServiceVerification, theReservedServerFingerprintIsPendingWithoutATrace)
{
    const test::EncryptionNotes notes;
    storeKey(keyBytes);
    serverHolds(EncryptionService::reservedKeyFingerprint);
    // Filled with values that differ from the defaults, so that both overwriting and clearing the
    // record would be noticed.
    const KeyVerificationRecord before{.hasPendingKeyMismatch = true,
        .serverFingerprint = otherHash,
        .serverFingerprintFirebaseUserId = uid};
    service->setVerificationRecord(before);
    EXPECT_EQ(failureOf(service->verifyKey(uid, {})), encryptionerror::Case(SyncPending{}));
    EXPECT_EQ(service->verificationRecord(), before);
    EXPECT_TRUE(notes.lines().isEmpty());

    // Nor is it ever registered.
    EXPECT_EQ(failureOf(service->registerKeyFingerprint(EncryptionService::reservedKeyFingerprint, uid, {})),
        encryptionerror::Case(SyncPending{}));
    EXPECT_TRUE(registrations().isEmpty());
}

TEST_F(EncryptionServiceVerification, aFailedFetchSaysWhetherThisDeviceHoldsAKey)
{
    backend.on("GET", keyFingerprintPath).always(fake::Reply::text("not json"));
    // The same unreadable reply gives two errors. Without a local key the caller learns that there
    // is none; with one, that it could not be compared.
    EXPECT_EQ(failureOf(service->verifyKey(uid, {})), encryptionerror::Case(KeyNotFound{}));
    storeKey(keyBytes);
    EXPECT_EQ(failureOf(service->verifyKey(uid, {})), encryptionerror::Case(FingerprintFetchFailed{}));
    // A fetch that failed says nothing about the key, so neither attempt leaves anything on
    // record.
    EXPECT_EQ(service->verificationRecord(), KeyVerificationRecord{});
}

TEST_F(EncryptionServiceVerification, signingOutDuringTheFetchIsAChangedUser)
{
    storeKey(keyBytes);
    const auto gate = backend.on("GET", keyFingerprintPath).hold();
    WatchedVerification outcome;
    watchVerification(service->verifyKey(uid, {}), outcome);
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    // The reply released next would match the stored key. Only a second look at the signed-in
    // user, after the wait, keeps the service from recording a user who has left as verified.
    signedIn.reset();
    gate->release(fake::Reply::json(QJsonObject{{QStringLiteral("fingerprint"), keyHash}}));
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.failure, encryptionerror::Case(FirebaseUserChanged{}));
    EXPECT_EQ(service->verificationRecord(), KeyVerificationRecord{});
}

TEST_F(EncryptionServiceVerification, aCallerThatGivesUpLeavesTheCheckRunning)
{
    storeKey(keyBytes);
    const auto gate = backend.on("GET", keyFingerprintPath).hold();
    CancellationSource caller;
    WatchedVerification outcome;
    watchVerification(service->verifyKey(uid, caller.token()), outcome);
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    // Cancels this caller's wait, not the shared request behind it, which others may have joined.
    caller.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.errorType, QStringLiteral("CancellationError"));

    gate->release(fake::Reply::json(QJsonObject{{QStringLiteral("fingerprint"), keyHash}}));
    // There is no caller left to report to, so the record is the only place where the end of the
    // check can be seen.
    ASSERT_TRUE(
        test::pumpUntil([&] { return service->verificationRecord().fingerprintVerifiedFirebaseUserId == uid; }));
}

TEST_F(EncryptionServiceVerification, aServiceGoneWhileItsCheckRunsEndsItsCallersAsCancelled)
{
    storeKey(keyBytes);
    const auto gate = backend.on("GET", keyFingerprintPath).hold();
    WatchedVerification outcome;
    watchVerification(service->verifyKey(uid, {}), outcome);
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    // The gate is never released, so the outcome can come only from the service's end. Here the
    // check itself stops, unlike when a single caller gives up.
    service.reset();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.errorType, QStringLiteral("CancellationError"));
}

TEST_F(EncryptionServiceVerification, acceptingMakesThisKeyTheAccountKey)
{
    const test::EncryptionNotes notes;
    storeKey(keyBytes);
    // Starts from a recorded mismatch, which is the state that accepting a key is meant to
    // resolve.
    service->setVerificationRecord(
        {.hasPendingKeyMismatch = true, .serverFingerprint = otherHash, .serverFingerprintFirebaseUserId = uid});
    registrationAnswers(fake::Reply::json(QJsonObject{}));
    test::runTask(service->acceptNewKey(uid, {}));

    ASSERT_EQ(registrations().size(), 1);
    EXPECT_EQ(registrations().front().header("X-Wyrle-Key"), keyBytes.toBase64());
    EXPECT_EQ(QJsonDocument::fromJson(registrations().front().body).object(),
        (QJsonObject{{QStringLiteral("fingerprint"), keyHash}}));
    // The whole record is compared: the pending mismatch and the server's old fingerprint have to
    // be gone, or the lookup would go on blocking this key.
    EXPECT_EQ(service->verificationRecord(), (KeyVerificationRecord{.fingerprintVerifiedFirebaseUserId = uid}));
    EXPECT_EQ(notes.lines(),
        (QStringList{QStringLiteral("📝 Registered key fingerprint with server"),
            QStringLiteral("⚠️ Accepted new encryption key. Previous encrypted data may be unreadable.")}));
}

TEST_F(EncryptionServiceVerification, aUserChangeDuringTheRegistrationWinsOverItsFailure)
{
    storeKey(keyBytes);
    const auto gate = backend.on("POST", keyFingerprintPath).hold();
    WatchedVerification outcome;
    watchVerification(service->registerKeyFingerprint(keyHash, uid, {}), outcome);
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    signedIn = QStringLiteral("uid-2");
    // Both things have gone wrong by now, the user and the request. The changed user is reported,
    // since the failure concerns an account that is no longer signed in.
    gate->release(fake::Reply::json(QJsonObject{}, 500));
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.failure, encryptionerror::Case(FirebaseUserChanged{}));
}

// Sleeps before every check: a key that lands at 5 s is seen by the third
// check, at 6 s.
class EncryptionServiceKeySync : public EncryptionServiceVerification
{
protected:
    // Moves the clock a second at a time, letting the wait check in between.
    void advanceSeconds(int seconds, const WatchedVerification &outcome)
    {
        for (int i = 0; i < seconds && !outcome.done; ++i) {
            clock.advance(1s);
            // One pending sleeper means that the wait has finished its check and gone back to
            // sleep. Moving the clock on before that would start the next sleep late and shift the
            // checks that follow. A failed assertion leaves only this helper, not the test that
            // called it.
            ASSERT_TRUE(test::pumpUntil([&] { return outcome.done || clock.pendingSleepers() == 1; }));
        }
    }
};

TEST_F(EncryptionServiceKeySync, theSyncedKeyEndsTheWaitOnTheCheckAfterItArrives)
{
    const test::EncryptionNotes notes;
    // The wait compares a key with the fingerprint on this record, so the test needs no reply from
    // the backend.
    service->setVerificationRecord(
        {.hasPendingKeyMismatch = true, .serverFingerprint = keyHash, .serverFingerprintFirebaseUserId = uid});
    WatchedVerification outcome;
    watchVerification(service->waitForKeySync(uid, 5, 2s, {}), outcome);
    // With checks every 2 s, those at 2 s and 4 s find nothing. The key is stored at 5 s and seen
    // by the third check at 6 s, which the notes below call attempt 3.
    advanceSeconds(5, outcome);
    EXPECT_FALSE(outcome.done);
    storeKey(keyBytes);
    advanceSeconds(1, outcome);
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, true);
    EXPECT_EQ(notes.lines(),
        (QStringList{QStringLiteral("⏳ Waiting for the key to be imported into the desktop keyring..."),
            QStringLiteral("   Attempt 1/5 - still waiting..."), QStringLiteral("   Attempt 2/5 - still waiting..."),
            QStringLiteral("✅ Imported key found! Key verified on attempt 3")}));
    EXPECT_EQ(service->verificationRecord(), (KeyVerificationRecord{.fingerprintVerifiedFirebaseUserId = uid}));
}

TEST_F(EncryptionServiceKeySync, aKeyThatNeverSyncsTimesOut)
{
    const test::EncryptionNotes notes;
    service->setVerificationRecord(
        {.hasPendingKeyMismatch = true, .serverFingerprint = keyHash, .serverFingerprintFirebaseUserId = uid});
    storeKey(keyBytes, false); // a local-only copy never ends the wait
    WatchedVerification outcome;
    watchVerification(service->waitForKeySync(uid, 5, 2s, {}), outcome);
    // Five checks 2 s apart end at 10 s. After 9 s four of them are done, so the wait must still
    // be running; the next second brings the last one.
    advanceSeconds(9, outcome);
    EXPECT_FALSE(outcome.done);
    advanceSeconds(1, outcome);
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    // Running out of attempts is an ordinary result, false, and not an error.
    EXPECT_EQ(outcome.value, false);
    // One opening line, five attempts and the closing line.
    EXPECT_EQ(notes.lines().size(), 7);
    EXPECT_EQ(notes.lines().last(), QStringLiteral("⏱️ No imported key found after 5 attempts"));
}

TEST_F(EncryptionServiceKeySync, aMatchingLegacyKeyIsCopiedWhileWaiting)
{
    service->setVerificationRecord(
        {.hasPendingKeyMismatch = true, .serverFingerprint = keyHash, .serverFingerprintFirebaseUserId = uid});
    store.setSecret(EncryptionService::synchronizableService, EncryptionService::legacyKeyAccount, keyBytes);
    WatchedVerification outcome;
    watchVerification(service->waitForKeySync(uid, 5, 2s, {}), outcome);
    // The first check, at 2 s, already finds the legacy key, copies it into the account's item and
    // ends the wait.
    advanceSeconds(2, outcome);
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value, true);
    EXPECT_EQ(syncedItem(), keyBytes);
}

TEST_F(EncryptionServiceKeySync, cancellingSigningOutOrTheServicesEndEndsTheWait)
{
    CancellationSource waiting;
    WatchedVerification cancelled;
    watchVerification(service->waitForKeySync(uid, 5, 2s, waiting.token()), cancelled);
    // At 3 s the first check is over and the wait sleeps until 4 s, so the cancellation has to
    // interrupt a sleep. The clock does not move again before the wait ends.
    advanceSeconds(3, cancelled);
    waiting.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return cancelled.done; }));
    EXPECT_EQ(cancelled.errorType, QStringLiteral("CancellationError"));

    WatchedVerification signedOut;
    watchVerification(service->waitForKeySync(uid, 5, 2s, {}), signedOut);
    // A sign-out does not wake the wait. It is noticed at the next check, which is why the clock
    // has to advance by a whole interval.
    signedIn.reset();
    advanceSeconds(2, signedOut);
    ASSERT_TRUE(test::pumpUntil([&] { return signedOut.done; }));
    EXPECT_EQ(signedOut.failure, encryptionerror::Case(FirebaseUserChanged{}));

    // Without this the third wait would end as a changed user and not because of the service.
    signedIn = uid;
    WatchedVerification serviceGone;
    watchVerification(service->waitForKeySync(uid, 5, 2s, {}), serviceGone);
    advanceSeconds(1, serviceGone);
    service.reset();
    ASSERT_TRUE(test::pumpUntil([&] { return serviceGone.done; }));
    EXPECT_EQ(serviceGone.errorType, QStringLiteral("CancellationError"));
    // Every ended wait has withdrawn its sleep, so nothing is left in the clock that could wake up
    // after the service is gone.
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

TEST_F(EncryptionServiceVerification, theKeySourceVerifiesTheExpectedUserFirst)
{
    storeKey(keyBytes);
    serverHolds(keyHash);
    const QString expected = QString::fromLatin1(keyBytes.toBase64());
    EXPECT_EQ(expected.size(), 44);
    EXPECT_EQ(test::runTask(service->defaultUserKeyBase64(uid)), expected);
    // The second call is answered for a user already on record as verified, so the count below
    // stays at one request.
    EXPECT_EQ(test::runTask(service->defaultUserKeyBase64(uid)), expected);
    EXPECT_EQ(fetches(), 1);

    // Without an expected user: whoever is signed in, never verified.
    service->resetVerificationState();
    EXPECT_EQ(test::runTask(service->defaultUserKeyBase64(std::nullopt)), expected);
    // The reset had cleared the record, so a verification would have raised the count to two.
    EXPECT_EQ(fetches(), 1);

    signedIn = QStringLiteral("uid-2");
    // An expected user who is not the one signed in gets no key, even though the account's key is
    // still in the store.
    EXPECT_EQ(failureOf(service->defaultUserKeyBase64(uid)), encryptionerror::Case(FirebaseUserChanged{}));
    signedIn.reset();
    EXPECT_EQ(failureOf(service->defaultUserKeyBase64(std::nullopt)), encryptionerror::Case(KeyNotFound{}));
}

TEST(EncryptionServiceKeySource, recognisesOnlyItsOwnChangedUserError)
{
    EXPECT_TRUE(EncryptionService::isFirebaseUserChanged(
        std::make_exception_ptr(EncryptionError(encryptionerror::FirebaseUserChanged{}))));
    // The case decides, not the type: another EncryptionError is no match, and neither are a
    // cancellation or a null pointer.
    EXPECT_FALSE(EncryptionService::isFirebaseUserChanged(
        std::make_exception_ptr(EncryptionError(encryptionerror::KeyNotFound{}))));
    EXPECT_FALSE(EncryptionService::isFirebaseUserChanged(std::make_exception_ptr(Cancelled())));
    EXPECT_FALSE(EncryptionService::isFirebaseUserChanged(nullptr));
}

} // namespace
} // namespace quorell
