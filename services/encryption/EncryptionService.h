#pragma once

#include "services/encryption/DecryptionKeyLookupOutcome.h"
#include "services/encryption/OperationQueue.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class SecretStore;
class SymmetricKey;

// What the key verification against the backend has recorded for the
// signed-in user; the lookup reads it.
struct KeyVerificationRecord
{
    std::optional<QString> fingerprintVerifiedFirebaseUserId;
    bool hasPendingKeyMismatch = false;
    std::optional<QString> serverFingerprint;
    std::optional<QString> serverFingerprintFirebaseUserId;
};

// Owns the account key: one 256-bit key per account and backend, kept in the
// secret store, and seals and opens the account's texts with it.
//
// The key's item is named "com.quorell.userkey." + scope + "." + the hex
// SHA-256 of the uid; the secret store's service tells the synchronised item
// from the local-only one. An item that is not exactly 32 bytes is a storage
// failure, never a key. Operations that touch the store run one at a time and
// fail with EncryptionError (sealing and opening also with CryptoError);
// nothing keeps a key between calls.
class EncryptionService
{
public:
    using LookupOverride = std::function<QCoro::Task<DecryptionKeyLookupOutcome>()>;

    struct Dependencies
    {
        SecretStore &secrets;
        // The uid of the identity service's signed-in user, if any.
        std::function<std::optional<QString>()> currentFirebaseUserIdProvider;
        // The scope part of the key item's name (see keyItemScope), if any.
        std::function<std::optional<QString>()> keyItemScopeProvider;
        // Replaces lookUpDecryptionKey when set.
        LookupOverride decryptionKeyLookupOverride;
    };

    // The secret store services of the two items of one account name.
    static const QString synchronizableService;
    static const QString localOnlyService;
    // The account name of the legacy item, read only to migrate it.
    static const QString legacyKeyAccount;
    // A fingerprint that never names a usable key: a stored key with it is
    // still awaited from another device.
    static const QString reservedKeyFingerprint;

    explicit EncryptionService(Dependencies dependencies);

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

    const KeyVerificationRecord &verificationRecord() const { return m_verification; }
    // The verification against the backend records its findings here.
    void setVerificationRecord(KeyVerificationRecord record) { m_verification = std::move(record); }
    void resetVerificationState() { m_verification = {}; }

    // --- sealing and opening

    // The key this device may open with now; never writes to the store.
    QCoro::Task<DecryptionKeyLookupOutcome> lookUpDecryptionKey();
    QCoro::Task<bool> isDecryptionKeyAvailable();
    QCoro::Task<SymmetricKey> requireDecryptionKey();
    // Standard base64 of nonce, ciphertext and tag, under the stored key.
    QCoro::Task<QString> encryptString(QString text);
    QCoro::Task<QString> decryptString(QString sealed, QByteArray associatedData);
    // Opens with the key the lookup gives; touches no service state.
    static QCoro::Task<QString> decryptMessageText(
        QString sealed, std::function<QCoro::Task<DecryptionKeyLookupOutcome>()> lookup);

private:
    QCoro::Task<QByteArray> readKeyItem(QString account, bool synchronizable);
    QCoro::Task<void> deleteKeyItem(QString account, bool synchronizable);
    QCoro::Task<void> writeKeyItem(QByteArray bytes, QString account, bool synchronizable, bool replaceExisting);
    QCoro::Task<std::optional<SymmetricKey>> storedKey(QString account, bool synchronizable);
    QCoro::Task<SymmetricKey> loadedKey(QString account);
    QCoro::Task<DecryptionKeyLookupOutcome> lookedUpKey();
    QCoro::Task<DecryptionKeyLookupOutcome> chosenOutcome();

    Dependencies m_dependencies;
    KeyVerificationRecord m_verification;
    OperationQueue m_queue;
};

} // namespace quorell
