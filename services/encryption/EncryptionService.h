#pragma once

#include "base/async/Cancellation.h"
#include "base/async/SingleFlight.h"
#include "services/encryption/DecryptionKeyLookupOutcome.h"
#include "services/encryption/KeyVerificationServicing.h"
#include "services/encryption/OperationQueue.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quorell {

class APIClient;
class Clock;
class SecretStore;
class SymmetricKey;

// What the key verification against the backend has recorded for the
// signed-in user; the lookup reads it.
struct KeyVerificationRecord
{
    std::optional<QString> fingerprintVerifiedFirebaseUserId{};
    bool hasPendingKeyMismatch = false;
    std::optional<QString> serverFingerprint{};
    std::optional<QString> serverFingerprintFirebaseUserId{};
    friend bool operator==(const KeyVerificationRecord &, const KeyVerificationRecord &) = default;
};

// Owns the account key: one 256-bit key per account and backend, kept in the
// secret store, and seals and opens the account's texts with it.
//
// The key's item is named "com.quorell.userkey." + scope + "." + the hex
// SHA-256 of the uid; the secret store's service tells the synchronised item
// from the local-only one. An item that is not exactly 32 bytes is a storage
// failure, never a key. Operations that touch the store run one at a time and
// fail with EncryptionError (sealing and opening also with CryptoError);
// nothing keeps a key between calls. Operations still waiting when the
// service goes end with Cancelled. The key is checked against the
// fingerprint the backend keeps for the account (verifyKey), and every step
// after a wait checks that the user it works for is still signed in.
class EncryptionService final : public KeyVerificationServicing
{
public:
    using LookupOverride = std::function<QCoro::Task<DecryptionKeyLookupOutcome>()>;

    // The backend's "/auth/key-fingerprint", for one uid. Callables rather
    // than the client itself: the client's key source is this service, so
    // the two would hold each other, and the key store works without them.
    struct FingerprintCalls
    {
        // The backend's fingerprint of the account key; nothing when it has none.
        std::function<QCoro::Task<std::optional<QString>>(QString uid, CancellationToken)> fetch;
        // Registers fingerprint, carrying keyBase64 in the key header.
        std::function<QCoro::Task<void>(QString keyBase64, QString fingerprint, QString uid, CancellationToken)>
            registration;
    };

    struct Dependencies
    {
        SecretStore &secrets;
        // Paces waitForKeySync.
        Clock &clock;
        // The uid of the identity service's signed-in user, if any.
        std::function<std::optional<QString>()> currentFirebaseUserIdProvider;
        // The scope part of the key item's name (see keyItemScope), if any.
        std::function<std::optional<QString>()> keyItemScopeProvider;
        // Replaces lookUpDecryptionKey when set.
        LookupOverride decryptionKeyLookupOverride;
        FingerprintCalls fingerprints{};
    };

    // The fingerprint calls sent through the account's client, bound to their
    // uid; the client must outlive the service.
    static FingerprintCalls fingerprintCalls(APIClient &client);

    // The secret store services of the two items of one account name.
    static const QString synchronizableService;
    static const QString localOnlyService;
    // The account name of the legacy item, read only to migrate it.
    static const QString legacyKeyAccount;
    // A fingerprint that never names a usable key: a stored key with it is
    // still awaited from another device.
    static const QString reservedKeyFingerprint;

    explicit EncryptionService(Dependencies dependencies);
    EncryptionService(const EncryptionService &) = delete;
    EncryptionService &operator=(const EncryptionService &) = delete;
    // Ends the waits for a synced key still sleeping.
    ~EncryptionService();

    // Fails with firebaseUserChanged unless uid is the signed-in user's, not empty.
    void requireCurrentFirebaseUser(const QString &firebaseUserId) const;
    // The uid's key item name; keyNotFound for an empty uid or no scope.
    QString keychainAccount(const QString &firebaseUserId) const;
    // SHA-256 of the raw key, 64 lowercase hex digits.
    static QString keyFingerprint(const SymmetricKey &key);

    // --- the key store

    // The key of one item, or nothing when the item is absent.
    QCoro::Task<std::optional<SymmetricKey>> readStoredKey(QString account, bool synchronizable);
    QCoro::Task<bool> hasStoredKey(QString account);
    // The key sealing and the key header use; moves a local-only key into
    // the synchronised item. syncPending for the reserved fingerprint.
    QCoro::Task<SymmetricKey> loadKey(QString account);
    // A new key in the synchronised item; keyStorageFailed when one exists.
    QCoro::Task<SymmetricKey> generateAndStoreKey(QString account);
    // The stored key's fingerprint; keyNotFound when neither item reads.
    QCoro::Task<QString> localKeyFingerprint(QString account);
    // Copies the legacy key into the account item when its fingerprint is
    // serverFingerprint; the legacy item stays.
    QCoro::Task<bool> migrateMatchingLegacyKey(QString account, QString serverFingerprint);
    // Stores a key brought from another device (KeyTransfer.h) in the uid's
    // synchronised item, in place of a placeholder or the same key; another
    // key already on this device is keyMismatch and stays. The caller has
    // matched it against the backend's fingerprint.
    QCoro::Task<void> storeTransferredKey(QString firebaseUserId, SymmetricKey key);

    const KeyVerificationRecord &verificationRecord() const { return m_verification; }
    // The verification against the backend records its findings here.
    void setVerificationRecord(KeyVerificationRecord record) { m_verification = std::move(record); }
    // Forgets every outcome; a verification in flight still records its own.
    void resetVerificationState() { m_verification = {}; }

    // --- verification against the backend

    // True once the backend's fingerprint is this key's (or a key was made
    // and registered); fails with the reason otherwise. Concurrent callers
    // for one uid share one check; a verified uid is not asked about again
    // until resetVerificationState.
    QCoro::Task<bool> verifyKey(QString firebaseUserId, CancellationToken token);
    // verifyKey, answered only by a check begun after this call: one in flight
    // may have read the keyring before the person unlocked it. It waits for
    // that one to end first, so one check per uid still runs at a time.
    QCoro::Task<bool> verifyKeyAfresh(QString firebaseUserId, CancellationToken token) override;
    // Makes this device's key the account key, after the user agreed.
    QCoro::Task<void> acceptNewKey(QString firebaseUserId, CancellationToken token) override;
    // Polls the synchronised item, sleeping before every check, until it
    // holds the key whose fingerprint the backend gave; false when the
    // attempts run out. maxAttempts >= 1, interval >= 0.
    QCoro::Task<bool> waitForKeySync(QString firebaseUserId, int maxAttempts, std::chrono::milliseconds interval,
        CancellationToken token) override;
    // Tells the backend that fingerprint names this device's key, sending the key.
    QCoro::Task<void> registerKeyFingerprint(QString fingerprint, QString firebaseUserId, CancellationToken token);

    // The API client's key source: the account key as standard base64 (44
    // characters). For an expected uid it is verified first and the user
    // checked around every wait; without one, whoever is signed in, unverified.
    QCoro::Task<QString> defaultUserKeyBase64(std::optional<QString> expectedUid);
    // Whether error is the changed-user failure of this service.
    static bool isFirebaseUserChanged(const std::exception_ptr &error);

    // --- sealing and opening

    // The key this device may open with now; never writes to the store.
    QCoro::Task<DecryptionKeyLookupOutcome> lookUpDecryptionKey();
    QCoro::Task<bool> isDecryptionKeyAvailable();
    QCoro::Task<SymmetricKey> requireDecryptionKey();
    // Standard base64 of nonce, ciphertext and tag, under the stored key.
    QCoro::Task<QString> encryptString(QString text);
    QCoro::Task<QString> decryptString(QString sealed, QByteArray associatedData);
    // Opens with the key the lookup gives; touches no service state.
    static QCoro::Task<QString> decryptMessageText(QString sealed,
        std::function<QCoro::Task<DecryptionKeyLookupOutcome>()> lookup);

private:
    QCoro::Task<QByteArray> readKeyItem(QString account, bool synchronizable);
    QCoro::Task<void> deleteKeyItem(QString account, bool synchronizable);
    QCoro::Task<void> writeKeyItem(QByteArray bytes, QString account, bool synchronizable, bool replaceExisting);
    QCoro::Task<std::optional<SymmetricKey>> storedKey(QString account, bool synchronizable);
    QCoro::Task<SymmetricKey> loadedKey(QString account);
    QCoro::Task<DecryptionKeyLookupOutcome> lookedUpKey();
    QCoro::Task<DecryptionKeyLookupOutcome> chosenOutcome();
    static QString keyBase64(const SymmetricKey &key);

    // Which check in flight a caller of verifyKey may share.
    enum class CheckJoin { inFlight, begunAfterCall };
    QCoro::Task<bool> checkKey(QString firebaseUserId, CheckJoin join, CancellationToken token);
    QCoro::Task<bool> performKeyVerification(QString firebaseUserId, CancellationToken token);
    QCoro::Task<std::optional<QString>> fetchServerFingerprint(QString account, QString firebaseUserId,
        CancellationToken token);
    QCoro::Task<bool> verifyAgainstServerFingerprint(QString account, QString serverFingerprint, bool hadKey,
        QString firebaseUserId);
    QCoro::Task<bool> verifyWithoutServerFingerprint(QString account, bool hadKey, QString firebaseUserId,
        CancellationToken token);
    void markVerified(const QString &firebaseUserId);
    void recordServerFingerprint(const QString &serverFingerprint, const QString &firebaseUserId);

    Dependencies m_dependencies;
    KeyVerificationRecord m_verification;
    OperationQueue m_queue;
    // One check per uid at a time; destroying it cancels the checks in flight.
    KeyedSingleFlight<QString, bool> m_verifications;
    // Fired when the service goes: a wait for a synced key sleeps between
    // its looks, and nothing else would ever wake it.
    CancellationSource m_ending;
    // Expires first when the service goes: a check in flight outlives its
    // callers, and a store operation may answer later; neither may touch the
    // service after that.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);
};

} // namespace quorell
