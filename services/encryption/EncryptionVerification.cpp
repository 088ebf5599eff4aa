/*
 * Decides whether the key held on this device is the one the backend has a fingerprint for, and
 * creates or registers a key when the backend has none. A check consults the record in
 * m_verification, looks for a stored key, fetches the server fingerprint and branches on whether
 * there is one. Success goes through markVerified; a mismatch or a missing local key records the
 * server fingerprint instead, and waitForKeySync then polls for a key that matches it. The user or
 * the service can change during any suspension, so the coroutines take m_lifetime first and
 * recheck the user between steps.
 */
#include "services/encryption/EncryptionService.h"

#include "api/authprofile/AuthProfileAPI.h"
#include "api/client/APIClient.h"
#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/time/Clock.h"
#include "services/encryption/EncryptionError.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QLoggingCategory>

namespace quorell {

// Defined in EncryptionService.cpp.
Q_DECLARE_LOGGING_CATEGORY(lcEncryption)

namespace {

template <typename Case>
[[noreturn]] void failVerification()
{
    throw EncryptionError(Case{});
}

// The strings and the token are taken by value so that they live in the coroutine frame across the
// await; client is only referenced and must outlive the task.
QCoro::Task<std::optional<QString>> fetchedKeyFingerprint(APIClient &client, QString uid, CancellationToken token)
{
    const AuthProfileAPI::KeyFingerprintResponse reply =
        co_await AuthProfileAPI::fetchKeyFingerprint(std::move(uid), client, std::move(token));
    co_return reply.fingerprint;
}

QCoro::Task<void> sentKeyFingerprint(APIClient &client, QString keyBase64, QString fingerprint, QString uid,
    CancellationToken token)
{
    // The reply must decode, but nothing in it is read.
    co_await AuthProfileAPI::registerKeyFingerprint(std::move(keyBase64), std::move(fingerprint), std::move(uid),
        client, std::move(token));
}

} // namespace

// Both lambdas hold client by reference, so it must outlive the returned calls. They are plain
// functions that forward to coroutines taking client as a parameter: a coroutine lambda would read
// its capture from the lambda object, which may be gone by the time it resumes.
EncryptionService::FingerprintCalls EncryptionService::fingerprintCalls(APIClient &client)
{
    return {
        .fetch =
            [&client](QString uid, CancellationToken token) {
                return fetchedKeyFingerprint(client, std::move(uid), std::move(token));
            },
        .registration =
            [&client](QString keyBase64, QString fingerprint, QString uid, CancellationToken token) {
                return sentKeyFingerprint(client, std::move(keyBase64), std::move(fingerprint), std::move(uid),
                    std::move(token));
            },
    };
}

// An exception_ptr can only be inspected by rethrowing it. A null pointer and any exception other
// than EncryptionError give false.
bool EncryptionService::isFirebaseUserChanged(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const EncryptionError &encryptionError) {
        return encryptionError.caseAs<encryptionerror::FirebaseUserChanged>() != nullptr;
    } catch (...) {
        return false;
    }
}

void EncryptionService::markVerified(const QString &firebaseUserId)
{
    // Assigns the whole record, so a server fingerprint and a pending mismatch noted earlier go
    // back to their defaults.
    m_verification = {.fingerprintVerifiedFirebaseUserId = firebaseUserId};
}

// Also called when there is no local key at all, so hasPendingKeyMismatch does not prove that two
// keys were compared. The user id is kept beside the fingerprint so that waitForKeySync can ignore
// one recorded for another user.
void EncryptionService::recordServerFingerprint(const QString &serverFingerprint, const QString &firebaseUserId)
{
    m_verification.serverFingerprint = serverFingerprint;
    m_verification.serverFingerprintFirebaseUserId = firebaseUserId;
    m_verification.hasPendingKeyMismatch = true;
}

QCoro::Task<bool> EncryptionService::verifyKey(QString firebaseUserId, CancellationToken token)
{
    return checkKey(std::move(firebaseUserId), CheckJoin::inFlight, std::move(token));
}

QCoro::Task<bool> EncryptionService::verifyKeyAfresh(QString firebaseUserId, CancellationToken token)
{
    return checkKey(std::move(firebaseUserId), CheckJoin::begunAfterCall, std::move(token));
}

// Yields true or throws: no path through performKeyVerification returns false, so callers learn of
// a failure from the exception alone.
QCoro::Task<bool> EncryptionService::checkKey(QString firebaseUserId, CheckJoin join, CancellationToken token)
{
    requireCurrentFirebaseUser(firebaseUserId);
    // Applies to both kinds of join: once the user is recorded as verified, even verifyKeyAfresh
    // returns without a fetch.
    if (m_verification.fingerprintVerifiedFirebaseUserId == firebaseUserId)
        co_return true;
    // A check in flight outlives its callers, so the service may be gone
    // when it ends.
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    // The table drops a check's entry only while it still holds that check.
    // Named: GCC 12 destroys twice a lambda made inside a co_await.
    auto verification = [this, firebaseUserId](CancellationToken flightToken) {
        // Runs on the token the table supplies, not the caller's, because other callers may be
        // waiting for the same check.
        return performKeyVerification(firebaseUserId, flightToken);
    };
    // settled delivers a failure as a value; an exception leaving the co_await would skip the user
    // check that follows it.
    QCoro::Task<Settled<bool>> joining = settled([&] {
        if (join == CheckJoin::begunAfterCall)
            return m_verifications.runAfresh(firebaseUserId, std::move(verification), std::move(token));
        return m_verifications.run(firebaseUserId, std::move(verification), std::move(token));
    });
    const Settled<bool> verified = co_await guarded(lifetime, std::move(joining));
    requireCurrentFirebaseUser(firebaseUserId); // a changed user wins over the check's own failure
    if (verified.failure)
        std::rethrow_exception(verified.failure);
    co_return *verified.value;
}

QCoro::Task<bool> EncryptionService::performKeyVerification(QString firebaseUserId, CancellationToken token)
{
    // Copied into the coroutine frame before the first suspension, so that testing whether the
    // service still exists does not mean reading one of its members.
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    requireCurrentFirebaseUser(firebaseUserId);
    // Looked at again because acceptNewKey or waitForKeySync may have marked the user verified
    // between checkKey's look and the start of this work.
    if (m_verification.fingerprintVerifiedFirebaseUserId == firebaseUserId)
        co_return true;
    const QString account = keychainAccount(firebaseUserId);
    // Sampled before the fetch. A key can arrive while the fetch is suspended, so both helpers
    // look again when this is false.
    const bool hadKey = co_await guarded(lifetime, hasStoredKey(account));
    const std::optional<QString> server =
        co_await guarded(lifetime, fetchServerFingerprint(account, firebaseUserId, token));
    // An empty optional equals no fingerprint, so a backend without one passes on to the last
    // branch. registerKeyFingerprint refuses to send this same value.
    if (server == reservedKeyFingerprint)
        failVerification<encryptionerror::SyncPending>();
    if (server)
        co_return co_await verifyAgainstServerFingerprint(account, *server, hadKey, firebaseUserId);
    co_return co_await verifyWithoutServerFingerprint(account, hadKey, firebaseUserId, token);
}

QCoro::Task<std::optional<QString>> EncryptionService::fetchServerFingerprint(QString account, QString firebaseUserId,
    CancellationToken token)
{
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    requireCurrentFirebaseUser(firebaseUserId);
    QCoro::Task<Settled<std::optional<QString>>> fetching =
        settled([&] { return m_dependencies.fingerprints.fetch(firebaseUserId, token); });
    const Settled<std::optional<QString>> fetched = co_await guarded(lifetime, std::move(fetching));
    requireCurrentFirebaseUser(firebaseUserId);
    // The value is itself an optional: an empty one is a successful answer meaning no fingerprint,
    // and must stay distinct from a failed fetch, because it leads to a key being generated or
    // registered.
    if (!fetched.failure)
        co_return *fetched.value;
    // Passed on unchanged, so that a cancelled check is not reported as a missing key or a failed
    // fetch.
    if (isCancelled(fetched.failure))
        std::rethrow_exception(fetched.failure);
    // Whether this device holds a key decides what a failed fetch means.
    if (co_await hasStoredKey(account))
        failVerification<encryptionerror::FingerprintFetchFailed>();
    failVerification<encryptionerror::KeyNotFound>();
}

QCoro::Task<bool> EncryptionService::verifyAgainstServerFingerprint(QString account, QString serverFingerprint,
    bool hadKey, QString firebaseUserId)
{
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    if (hadKey) {
        const QString local = co_await guarded(lifetime, localKeyFingerprint(account));
        requireCurrentFirebaseUser(firebaseUserId);
        if (local == serverFingerprint) {
            qCInfo(lcEncryption).noquote() << "✅ Encryption key verified with server";
            markVerified(firebaseUserId);
            co_return true;
        }
        // The log gets the first 16 characters of each fingerprint; the exception carries both in
        // full.
        qCInfo(lcEncryption).noquote() << QStringLiteral("❌ Encryption key mismatch! Local: ") + local.left(16)
                + QStringLiteral("... Server: ") + serverFingerprint.left(16) + QStringLiteral("...");
        recordServerFingerprint(serverFingerprint, firebaseUserId);
        throw EncryptionError(encryptionerror::KeyMismatch{serverFingerprint, local});
    }
    requireCurrentFirebaseUser(firebaseUserId);
    // If a key turned up during the fetch, the legacy copy is not attempted.
    const bool appeared = co_await guarded(lifetime, hasStoredKey(account));
    if (!appeared) {
        const bool copied = co_await guarded(lifetime, migrateMatchingLegacyKey(account, serverFingerprint));
        if (copied) {
            markVerified(firebaseUserId);
            co_return true;
        }
    }
    // A key that appeared since the first look is compared next time.
    qCInfo(lcEncryption).noquote()
        << "⏳ No local key found but server has fingerprint. The key may still need to be imported from another "
           "device...";
    // Recorded before the throw, since waitForKeySync can only succeed against a recorded
    // fingerprint.
    recordServerFingerprint(serverFingerprint, firebaseUserId);
    failVerification<encryptionerror::SyncPending>();
}

QCoro::Task<bool> EncryptionService::verifyWithoutServerFingerprint(QString account, bool hadKey,
    QString firebaseUserId, CancellationToken token)
{
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    bool generated = false;
    if (!hadKey) {
        // Looks again before generating, so that a key stored during the fetch is used rather than
        // replaced by a new one.
        const bool appeared = co_await guarded(lifetime, hasStoredKey(account));
        if (!appeared) {
            // Not kept: what follows reads the key back from the store.
            co_await guarded(lifetime, generateAndStoreKey(account));
            generated = true;
        }
    }
    const bool hasKey = co_await guarded(lifetime, hasStoredKey(account));
    if (!hasKey) {
        // A key just made that cannot be read back verifies nothing.
        if (generated)
            failVerification<encryptionerror::KeyNotFound>();
        markVerified(firebaseUserId);
        co_return true;
    }
    const QString local = co_await guarded(lifetime, localKeyFingerprint(account));
    requireCurrentFirebaseUser(firebaseUserId);
    co_await guarded(lifetime, registerKeyFingerprint(local, firebaseUserId, token));
    requireCurrentFirebaseUser(firebaseUserId);
    // Marked only after registration has succeeded; if that throws, the record stays unverified
    // and the next check starts over.
    markVerified(firebaseUserId);
    co_return true;
}

// Sends the key as base64 together with its fingerprint. The fingerprint is not recomputed from
// the key loaded here, so callers must pass that of the same account's stored key.
QCoro::Task<void> EncryptionService::registerKeyFingerprint(QString fingerprint, QString firebaseUserId,
    CancellationToken token)
{
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    requireCurrentFirebaseUser(firebaseUserId);
    if (fingerprint == reservedKeyFingerprint)
        failVerification<encryptionerror::SyncPending>();
    // A changed user wins over a step's own failure.
    QCoro::Task<Settled<SymmetricKey>> loading = settled([&] { return loadKey(keychainAccount(firebaseUserId)); });
    const Settled<SymmetricKey> loaded = co_await guarded(lifetime, std::move(loading));
    requireCurrentFirebaseUser(firebaseUserId);
    if (loaded.failure)
        std::rethrow_exception(loaded.failure);
    const QString key = keyBase64(*loaded.value);
    QCoro::Task<Settled<void>> registering =
        settled([&] { return m_dependencies.fingerprints.registration(key, fingerprint, firebaseUserId, token); });
    const Settled<void> registered = co_await guarded(lifetime, std::move(registering));
    requireCurrentFirebaseUser(firebaseUserId);
    if (registered.failure)
        std::rethrow_exception(registered.failure);
    qCInfo(lcEncryption).noquote() << "📝 Registered key fingerprint with server";
}

// Fetches and compares nothing: the local key's fingerprint is registered as it is, and
// markVerified then clears any pending mismatch.
QCoro::Task<void> EncryptionService::acceptNewKey(QString firebaseUserId, CancellationToken token)
{
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    requireCurrentFirebaseUser(firebaseUserId);
    const QString local = co_await guarded(lifetime, localKeyFingerprint(keychainAccount(firebaseUserId)));
    requireCurrentFirebaseUser(firebaseUserId);
    co_await guarded(lifetime, registerKeyFingerprint(local, firebaseUserId, token));
    requireCurrentFirebaseUser(firebaseUserId);
    markVerified(firebaseUserId);
    qCInfo(lcEncryption).noquote() << "⚠️ Accepted new encryption key. Previous encrypted data may be unreadable.";
}

// Sleeps before each look, so with 3 attempts and an interval of 2 seconds it looks after roughly
// 2, 4 and 6 seconds and then returns false. With maxAttempts of 0 it returns false without
// looking.
QCoro::Task<bool> EncryptionService::waitForKeySync(QString firebaseUserId, int maxAttempts,
    std::chrono::milliseconds interval, CancellationToken token)
{
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    requireCurrentFirebaseUser(firebaseUserId);
    const QString account = keychainAccount(firebaseUserId);
    qCInfo(lcEncryption).noquote() << "⏳ Waiting for the key to be imported into the desktop keyring...";
    // Called afresh on each use, because another check may change m_verification while this loop
    // is suspended.
    const auto recordedServerFingerprint = [this, &firebaseUserId]() -> std::optional<QString> {
        if (m_verification.serverFingerprintFirebaseUserId != firebaseUserId)
            return std::nullopt;
        return m_verification.serverFingerprint;
    };
    CancellationSource wait(token);
    // Lets the service's ending cut the sleep short. Declared after wait and so destroyed before
    // it, which matters because the callback refers to wait.
    const CancellationRegistration ending = m_ending.token().onCancel([&wait] { wait.cancel(); });
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        co_await guarded(lifetime, m_dependencies.clock.sleep(interval, wait.token()));
        requireCurrentFirebaseUser(firebaseUserId);
        const bool hasKey = co_await guarded(lifetime, hasStoredKey(account));
        // The copy's result is ignored; the read below decides whether the wait is over.
        if (const std::optional<QString> server = recordedServerFingerprint(); !hasKey && server)
            co_await guarded(lifetime, migrateMatchingLegacyKey(account, *server));
        // Only the synchronised item ends the wait; a failed read is no key yet.
        std::optional<SymmetricKey> synced;
        // Only EncryptionError is swallowed; cancellation and other exceptions still end the wait.
        try {
            synced = co_await guarded(lifetime, readStoredKey(account, true));
        } catch (const EncryptionError &) {
        }
        if (synced) {
            const QString local = co_await guarded(lifetime, localKeyFingerprint(account));
            // A key with another fingerprint does not end the wait, and neither does any key while
            // no server fingerprint is recorded for this user.
            if (recordedServerFingerprint() == local) {
                requireCurrentFirebaseUser(firebaseUserId);
                qCInfo(lcEncryption).noquote()
                    << QStringLiteral("✅ Imported key found! Key verified on attempt %1").arg(attempt);
                markVerified(firebaseUserId);
                co_return true;
            }
        }
        qCInfo(lcEncryption).noquote()
            << QStringLiteral("   Attempt %1/%2 - still waiting...").arg(attempt).arg(maxAttempts);
        if (attempt == maxAttempts)
            qCInfo(lcEncryption).noquote()
                << QStringLiteral("⏱️ No imported key found after %1 attempts").arg(attempt);
    }
    co_return false;
}

// Without expectedUid the current user's key is loaded with no verification. With it, the key is
// verified first and the user must stay the same throughout.
QCoro::Task<QString> EncryptionService::defaultUserKeyBase64(std::optional<QString> expectedUid)
{
    if (!expectedUid) {
        const std::optional<QString> uid = m_dependencies.currentFirebaseUserIdProvider();
        if (!uid)
            failVerification<encryptionerror::KeyNotFound>();
        co_return keyBase64(co_await loadKey(keychainAccount(*uid)));
    }
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    requireCurrentFirebaseUser(*expectedUid);
    const CancellationToken noCancellation;
    // The result can be dropped because a failed verification throws.
    co_await guarded(lifetime, verifyKey(*expectedUid, noCancellation));
    requireCurrentFirebaseUser(*expectedUid);
    const QString key = keyBase64(co_await guarded(lifetime, loadKey(keychainAccount(*expectedUid))));
    // The load may have suspended, so the user is checked once more before the key is handed out.
    requireCurrentFirebaseUser(*expectedUid);
    co_return key;
}

} // namespace quorell
