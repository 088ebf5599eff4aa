#include "services/encryption/EncryptionService.h"

#include "api/authprofile/AuthProfileAPI.h"
#include "api/client/APIClient.h"
#include "base/async/CancellationError.h"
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

// What a step checks when it resumes after a wait. A check in flight
// outlives its callers, so the service may be gone: that ends the step as a
// cancellation before anything of the service is touched.
class VerificationResumeCheck
{
public:
    VerificationResumeCheck(const EncryptionService &service, std::weak_ptr<const bool> lifetime, QString uid)
        : m_service(service), m_lifetime(std::move(lifetime)), m_uid(std::move(uid))
    {
    }

    void alive() const
    {
        if (m_lifetime.expired())
            throw Cancelled();
    }
    // alive, then the user guard: firebaseUserChanged unless uid is signed in.
    void guard() const
    {
        alive();
        m_service.requireCurrentFirebaseUser(m_uid);
    }

private:
    const EncryptionService &m_service;
    std::weak_ptr<const bool> m_lifetime;
    QString m_uid;
};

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
    co_await AuthProfileAPI::registerKeyFingerprint(std::move(keyBase64), std::move(fingerprint), std::move(uid), client,
        std::move(token));
}

} // namespace

EncryptionService::FingerprintCalls EncryptionService::fingerprintCalls(APIClient &client)
{
    return {
        .fetch = [&client](QString uid, CancellationToken token) {
            return fetchedKeyFingerprint(client, std::move(uid), std::move(token));
        },
        .registration = [&client](QString keyBase64, QString fingerprint, QString uid, CancellationToken token) {
            return sentKeyFingerprint(client, std::move(keyBase64), std::move(fingerprint), std::move(uid),
                std::move(token));
        },
    };
}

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
    m_verification = {.fingerprintVerifiedFirebaseUserId = firebaseUserId};
}

void EncryptionService::recordServerFingerprint(const QString &serverFingerprint, const QString &firebaseUserId)
{
    m_verification.serverFingerprint = serverFingerprint;
    m_verification.serverFingerprintFirebaseUserId = firebaseUserId;
    m_verification.hasPendingKeyMismatch = true;
}

QCoro::Task<bool> EncryptionService::verifyKey(QString firebaseUserId, CancellationToken token)
{
    const VerificationResumeCheck check(*this, m_lifetime, firebaseUserId);
    check.guard();
    if (m_verification.fingerprintVerifiedFirebaseUserId == firebaseUserId)
        co_return true;
    bool verified = false;
    std::exception_ptr failure;
    try {
        // Joins the check in flight for this uid; the table drops its entry
        // only while it still holds that check.
        // Named: GCC 12 destroys twice a lambda made inside a co_await.
        auto verification = [this, firebaseUserId](CancellationToken flightToken) {
            return performKeyVerification(firebaseUserId, flightToken);
        };
        verified = co_await m_verifications.run(firebaseUserId, std::move(verification), std::move(token));
    } catch (...) {
        failure = std::current_exception();
    }
    check.guard(); // a changed user wins over the check's own failure
    if (failure)
        std::rethrow_exception(failure);
    co_return verified;
}

QCoro::Task<bool> EncryptionService::performKeyVerification(QString firebaseUserId, CancellationToken token)
{
    const VerificationResumeCheck check(*this, m_lifetime, firebaseUserId);
    check.guard();
    if (m_verification.fingerprintVerifiedFirebaseUserId == firebaseUserId)
        co_return true;
    const QString account = keychainAccount(firebaseUserId);
    const bool hadKey = co_await hasStoredKey(account);
    check.alive();
    const std::optional<QString> server = co_await fetchServerFingerprint(account, firebaseUserId, token);
    check.alive();
    if (server == reservedKeyFingerprint)
        failVerification<encryptionerror::SyncPending>();
    if (server)
        co_return co_await verifyAgainstServerFingerprint(account, *server, hadKey, firebaseUserId);
    co_return co_await verifyWithoutServerFingerprint(account, hadKey, firebaseUserId, token);
}

QCoro::Task<std::optional<QString>> EncryptionService::fetchServerFingerprint(QString account,
    QString firebaseUserId, CancellationToken token)
{
    const VerificationResumeCheck check(*this, m_lifetime, firebaseUserId);
    std::optional<QString> fingerprint;
    std::exception_ptr failure;
    try {
        check.guard();
        fingerprint = co_await m_dependencies.fingerprints.fetch(firebaseUserId, token);
        check.guard();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return fingerprint;
    check.guard();
    if (isCancelled(failure))
        std::rethrow_exception(failure);
    // Whether this device holds a key decides what a failed fetch means.
    if (co_await hasStoredKey(account))
        failVerification<encryptionerror::FingerprintFetchFailed>();
    failVerification<encryptionerror::KeyNotFound>();
}

QCoro::Task<bool> EncryptionService::verifyAgainstServerFingerprint(QString account, QString serverFingerprint,
    bool hadKey, QString firebaseUserId)
{
    const VerificationResumeCheck check(*this, m_lifetime, firebaseUserId);
    if (hadKey) {
        const QString local = co_await localKeyFingerprint(account);
        check.guard();
        if (local == serverFingerprint) {
            qCInfo(lcEncryption).noquote() << "✅ Encryption key verified with server";
            markVerified(firebaseUserId);
            co_return true;
        }
        qCInfo(lcEncryption).noquote() << QStringLiteral("❌ Encryption key mismatch! Local: ") + local.left(16)
                + QStringLiteral("... Server: ") + serverFingerprint.left(16) + QStringLiteral("...");
        recordServerFingerprint(serverFingerprint, firebaseUserId);
        throw EncryptionError(encryptionerror::KeyMismatch{serverFingerprint, local});
    }
    check.guard();
    const bool appeared = co_await hasStoredKey(account);
    check.alive();
    if (!appeared) {
        const bool copied = co_await migrateMatchingLegacyKey(account, serverFingerprint);
        check.alive();
        if (copied) {
            markVerified(firebaseUserId);
            co_return true;
        }
    }
    // A key that appeared since the first look is compared next time.
    qCInfo(lcEncryption).noquote()
        << "⏳ No local key found but server has fingerprint. The key may still need to be imported from another "
           "device...";
    recordServerFingerprint(serverFingerprint, firebaseUserId);
    failVerification<encryptionerror::SyncPending>();
}

QCoro::Task<bool> EncryptionService::verifyWithoutServerFingerprint(QString account, bool hadKey,
    QString firebaseUserId, CancellationToken token)
{
    const VerificationResumeCheck check(*this, m_lifetime, firebaseUserId);
    bool generated = false;
    if (!hadKey) {
        const bool appeared = co_await hasStoredKey(account);
        check.alive();
        if (!appeared) {
            // Not kept: what follows reads the key back from the store.
            co_await generateAndStoreKey(account);
            check.alive();
            generated = true;
        }
    }
    const bool hasKey = co_await hasStoredKey(account);
    check.alive();
    if (!hasKey) {
        // A key just made that cannot be read back verifies nothing.
        if (generated)
            failVerification<encryptionerror::KeyNotFound>();
        markVerified(firebaseUserId);
        co_return true;
    }
    const QString local = co_await localKeyFingerprint(account);
    check.guard();
    co_await registerKeyFingerprint(local, firebaseUserId, token);
    check.guard();
    markVerified(firebaseUserId);
    co_return true;
}

QCoro::Task<void> EncryptionService::registerKeyFingerprint(QString fingerprint, QString firebaseUserId,
    CancellationToken token)
{
    const VerificationResumeCheck check(*this, m_lifetime, firebaseUserId);
    check.guard();
    if (fingerprint == reservedKeyFingerprint)
        failVerification<encryptionerror::SyncPending>();
    QString account;
    QString key;
    std::exception_ptr failure;
    try {
        account = keychainAccount(firebaseUserId);
        key = keyBase64(co_await loadKey(account));
        check.guard();
        co_await m_dependencies.fingerprints.registration(key, fingerprint, firebaseUserId, token);
        check.guard();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        check.guard(); // a changed user wins over the step's own failure
        std::rethrow_exception(failure);
    }
    qCInfo(lcEncryption).noquote() << "📝 Registered key fingerprint with server";
}

QCoro::Task<void> EncryptionService::acceptNewKey(QString firebaseUserId, CancellationToken token)
{
    const VerificationResumeCheck check(*this, m_lifetime, firebaseUserId);
    check.guard();
    const QString local = co_await localKeyFingerprint(keychainAccount(firebaseUserId));
    check.guard();
    co_await registerKeyFingerprint(local, firebaseUserId, token);
    check.guard();
    markVerified(firebaseUserId);
    qCInfo(lcEncryption).noquote() << "⚠️ Accepted new encryption key. Previous encrypted data may be unreadable.";
}

QCoro::Task<bool> EncryptionService::waitForKeySync(QString firebaseUserId, int maxAttempts,
    std::chrono::milliseconds interval, CancellationToken token)
{
    const VerificationResumeCheck check(*this, m_lifetime, firebaseUserId);
    check.guard();
    const QString account = keychainAccount(firebaseUserId);
    qCInfo(lcEncryption).noquote() << "⏳ Waiting for the key to be imported into the desktop keyring...";
    const auto recordedServerFingerprint = [this, &firebaseUserId]() -> std::optional<QString> {
        if (m_verification.serverFingerprintFirebaseUserId != firebaseUserId)
            return std::nullopt;
        return m_verification.serverFingerprint;
    };
    CancellationSource wait(token);
    const CancellationRegistration ending = m_ending.token().onCancel([&wait] { wait.cancel(); });
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        co_await m_dependencies.clock.sleep(interval, wait.token());
        check.guard();
        const bool hasKey = co_await hasStoredKey(account);
        check.alive();
        if (const std::optional<QString> server = recordedServerFingerprint(); !hasKey && server) {
            co_await migrateMatchingLegacyKey(account, *server);
            check.alive();
        }
        // Only the synchronised item ends the wait; a failed read is no key yet.
        std::optional<SymmetricKey> synced;
        try {
            synced = co_await readStoredKey(account, true);
        } catch (const EncryptionError &) {
        }
        check.alive();
        if (synced) {
            const QString local = co_await localKeyFingerprint(account);
            check.alive();
            if (recordedServerFingerprint() == local) {
                check.guard();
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

QCoro::Task<QString> EncryptionService::defaultUserKeyBase64(std::optional<QString> expectedUid)
{
    if (!expectedUid) {
        const std::optional<QString> uid = m_dependencies.currentFirebaseUserIdProvider();
        if (!uid)
            failVerification<encryptionerror::KeyNotFound>();
        co_return keyBase64(co_await loadKey(keychainAccount(*uid)));
    }
    const VerificationResumeCheck check(*this, m_lifetime, *expectedUid);
    check.guard();
    const CancellationToken noCancellation;
    co_await verifyKey(*expectedUid, noCancellation);
    check.guard();
    const QString key = keyBase64(co_await loadKey(keychainAccount(*expectedUid)));
    check.guard();
    co_return key;
}

} // namespace quorell
