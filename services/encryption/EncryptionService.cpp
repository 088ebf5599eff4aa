/*
 * Reads, writes, moves and compares the account's key items in the secret store, where one account
 * name can have a synchronised and a local-only item. The public store operations take a turn from
 * m_queue and hold it to their end; the private steps they call, such as storedKey and
 * writeKeyItem, take none and count on the caller's. Code that holds a turn must therefore call
 * the private steps, since waiting for a second turn would wait on itself. Store failures leave as
 * EncryptionError carrying the store's kind, and store waits run through guarded with m_lifetime
 * because the service may go before the answer comes.
 */
#include "services/encryption/EncryptionService.h"

#include "base/async/Cancellation.h"
#include "base/async/GuardedAwait.h"
#include "platform/logging/LoggingCategory.h"
#include "platform/secrets/SecretStore.h"
#include "platform/secrets/SecretStoreError.h"
#include "services/encryption/EncryptionError.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/encryption/crypto/SecretWipe.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <memory>

namespace quorell {

// The service's one-line notes; never a key byte.
QUORELL_LOGGING_CATEGORY(lcEncryption, "encryption")

namespace {

template <typename Case>
[[noreturn]] void fail()
{
    throw EncryptionError(Case{});
}

// The store's failure, kept so that the key screens can say what to do about it.
[[noreturn]] void failKeyStorage(SecretStoreError::Kind keyring)
{
    throw EncryptionError(encryptionerror::KeyStorageFailed{.keyring = keyring});
}

bool isKeyNotFound(const EncryptionError &error)
{
    return std::holds_alternative<encryptionerror::KeyNotFound>(error.errorCase());
}

} // namespace

const QString EncryptionService::synchronizableService = QStringLiteral("com.quorell.userkey.synchronizable");
const QString EncryptionService::localOnlyService = QStringLiteral("com.quorell.userkey.local");
const QString EncryptionService::legacyKeyAccount = QStringLiteral("com.quorell.userkey");
// The fingerprint of the all-zero key: a placeholder, never a usable key.
const QString EncryptionService::reservedKeyFingerprint =
    QStringLiteral("66687aadf862bd776c8fc18b8e9f8e20089714856ee233b3902a591d0d5f2925");

EncryptionService::EncryptionService(Dependencies dependencies)
    : m_dependencies(std::move(dependencies))
{
}

EncryptionService::~EncryptionService()
{
    // Members are destroyed after this in reverse order of declaration, so m_lifetime, declared
    // last, expires before the queue and the checks go. A member added below it would break that
    // order.
    m_ending.cancel();
}

void EncryptionService::requireCurrentFirebaseUser(const QString &firebaseUserId) const
{
    const std::optional<QString> current = m_dependencies.currentFirebaseUserIdProvider();
    // An absent user compares unequal to any uid. The empty uid is tested on its own because a
    // provider that returned an empty string would otherwise match it.
    if (firebaseUserId.isEmpty() || current != firebaseUserId)
        fail<encryptionerror::FirebaseUserChanged>();
}

// The name depends on both scope and uid, so the same uid under two scopes has two separate items.
// With scope "x" it is "com.quorell.userkey.x." followed by 64 hex digits. A change to this form
// would leave keys already stored under the old name unfound.
QString EncryptionService::keychainAccount(const QString &firebaseUserId) const
{
    if (firebaseUserId.isEmpty())
        fail<encryptionerror::KeyNotFound>();
    const std::optional<QString> scope = m_dependencies.keyItemScopeProvider();
    if (!scope)
        fail<encryptionerror::KeyNotFound>();
    return QStringLiteral("com.quorell.userkey.") + *scope + u'.' + sha256Hex(firebaseUserId.toUtf8());
}

QString EncryptionService::keyFingerprint(const SymmetricKey &key)
{
    const WipedBytes raw(key.rawBytes());
    return sha256Hex(raw.bytes());
}

QString EncryptionService::keyBase64(const SymmetricKey &key)
{
    const WipedBytes raw(key.rawBytes());
    return QString::fromLatin1(raw.bytes().toBase64());
}

QCoro::Task<QByteArray> EncryptionService::readKeyItem(QString account, bool synchronizable)
{
    // Copied into the coroutine before the wait, because m_lifetime itself cannot be read once the
    // service is gone.
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    std::optional<QByteArray> bytes;
    std::optional<SecretStoreError::Kind> storeFailure;
    try {
        bytes = co_await guarded(lifetime,
            m_dependencies.secrets.read(synchronizable ? synchronizableService : localOnlyService, account));
    } catch (const SecretStoreError &error) {
        // Only the kind is kept here; the EncryptionError is thrown after the handler has ended.
        storeFailure = error.kind();
    }
    if (storeFailure)
        failKeyStorage(*storeFailure);
    if (!bytes)
        fail<encryptionerror::KeyNotFound>();
    // An item of 31 bytes ends as KeyStorageFailed with storedKeyInvalid, not as KeyNotFound, so
    // callers do not take the place for empty. The rejected bytes go into a WipedBytes first, as
    // they may still be part of a key.
    if (bytes->size() != SymmetricKey::byteCount) {
        const WipedBytes wrong(std::move(*bytes));
        throw EncryptionError(encryptionerror::KeyStorageFailed{.storedKeyInvalid = true});
    }
    co_return std::move(*bytes);
}

QCoro::Task<void> EncryptionService::deleteKeyItem(QString account, bool synchronizable)
{
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    std::optional<SecretStoreError::Kind> storeFailure;
    try {
        co_await guarded(lifetime,
            m_dependencies.secrets.remove(synchronizable ? synchronizableService : localOnlyService, account));
    } catch (const SecretStoreError &error) {
        storeFailure = error.kind();
    }
    if (storeFailure)
        failKeyStorage(*storeFailure);
}

QCoro::Task<void> EncryptionService::writeKeyItem(QByteArray bytes, QString account, bool synchronizable,
    bool replaceExisting)
{
    // Takes the bytes over before anything can fail, so each way out of this coroutine passes
    // through the wrapper.
    const WipedBytes secret(std::move(bytes));
    const std::weak_ptr<const bool> lifetime = m_lifetime;
    // The store is owned outside the service. Binding it here, along with the copied service name,
    // means no member has to be read after a wait.
    SecretStore &secrets = m_dependencies.secrets;
    const QString service = synchronizable ? synchronizableService : localOnlyService;
    std::optional<SecretStoreError::Kind> storeFailure;
    try {
        // The store replaces whatever is there; the queue keeps the check and
        // the write together.
        if (!replaceExisting) {
            // Any item counts as existing, even one of the wrong length, because only its presence
            // is tested. A damaged item is therefore not overwritten when replaceExisting is
            // false.
            const bool exists = (co_await guarded(lifetime, secrets.read(service, account))).has_value();
            if (exists)
                fail<encryptionerror::KeyStorageFailed>();
        }
        co_await guarded(lifetime, secrets.write(service, account, secret.bytes()));
    } catch (const SecretStoreError &error) {
        storeFailure = error.kind();
    }
    if (storeFailure)
        failKeyStorage(*storeFailure);
}

QCoro::Task<std::optional<SymmetricKey>> EncryptionService::storedKey(QString account, bool synchronizable)
{
    QByteArray bytes;
    try {
        bytes = co_await readKeyItem(account, synchronizable);
    } catch (const EncryptionError &error) {
        // Only absence becomes an empty result. A locked keyring or an invalid item is rethrown,
        // so a caller cannot mistake it for a free place and write a new key there.
        if (!isKeyNotFound(error))
            throw;
        co_return std::nullopt;
    }
    const WipedBytes raw(std::move(bytes));
    co_return SymmetricKey::fromRawBytes(raw.bytes());
}

QCoro::Task<std::optional<SymmetricKey>> EncryptionService::readStoredKey(QString account, bool synchronizable)
{
    const auto turn = co_await m_queue.next();
    co_return co_await storedKey(account, synchronizable);
}

QCoro::Task<bool> EncryptionService::hasStoredKey(QString account)
{
    const auto turn = co_await m_queue.next();
    // A failed read of the synchronised item is thrown on and the local item is not tried, so
    // false means that both items were read as absent. A key with the reserved fingerprint counts
    // as stored here.
    if ((co_await storedKey(account, true)).has_value())
        co_return true;
    co_return (co_await storedKey(account, false)).has_value();
}

QCoro::Task<SymmetricKey> EncryptionService::loadedKey(QString account)
{
    if (std::optional<SymmetricKey> key = co_await storedKey(account, true)) {
        if (keyFingerprint(*key) == reservedKeyFingerprint)
            fail<encryptionerror::SyncPending>();
        co_return SymmetricKey(*key);
    }
    // Reached only when the synchronised item is absent, since a failed read has already thrown.
    // That is why the write below may replace without checking: within this turn the place is
    // known to be empty.
    const std::optional<SymmetricKey> local = co_await storedKey(account, false);
    if (!local)
        fail<encryptionerror::KeyNotFound>();
    // Tested before the move, so a placeholder is not copied into the synchronised item.
    if (keyFingerprint(*local) == reservedKeyFingerprint)
        fail<encryptionerror::SyncPending>();
    qCInfo(lcEncryption).noquote()
        << "📦 Found local-only key. Moving it into the account key item of the desktop keyring...";
    // The write must come before the delete. If it fails, the error leaves here and the local item
    // is still in place; in the other order a failed write would lose the only copy.
    co_await writeKeyItem(local->rawBytes(), account, true, true);
    try {
        co_await deleteKeyItem(account, false);
    } catch (const EncryptionError &) {
        // The synchronised copy is written; a stale local copy is harmless.
    }
    co_return SymmetricKey(*local);
}

QCoro::Task<SymmetricKey> EncryptionService::loadKey(QString account)
{
    const auto turn = co_await m_queue.next();
    co_return co_await loadedKey(account);
}

QCoro::Task<SymmetricKey> EncryptionService::generateAndStoreKey(QString account)
{
    const auto turn = co_await m_queue.next();
    const SymmetricKey key = SymmetricKey::generate();
    // With replaceExisting false, a key already in the synchronised item makes this fail, and the
    // new key is dropped without having been stored.
    co_await writeKeyItem(key.rawBytes(), account, true, false);
    qCInfo(lcEncryption).noquote() << "🔐 Generated and stored new encryption key in the desktop keyring";
    co_return SymmetricKey(key);
}

QCoro::Task<QString> EncryptionService::localKeyFingerprint(QString account)
{
    const auto turn = co_await m_queue.next();
    QByteArray bytes;
    try {
        bytes = co_await readKeyItem(account, true);
    } catch (const EncryptionError &) {
        // Any failure of the synchronised item falls back to the local one.
    }
    // readKeyItem returns exactly SymmetricKey::byteCount bytes or throws, so empty can only mean
    // that the first read failed. If the second fails too, the reason is dropped: a locked keyring
    // and an absent key both end as KeyNotFound.
    if (bytes.isEmpty()) {
        try {
            bytes = co_await readKeyItem(account, false);
        } catch (const EncryptionError &) {
            fail<encryptionerror::KeyNotFound>();
        }
    }
    const WipedBytes raw(std::move(bytes));
    co_return sha256Hex(raw.bytes());
}

QCoro::Task<void> EncryptionService::storeTransferredKey(QString firebaseUserId, SymmetricKey key)
{
    requireCurrentFirebaseUser(firebaseUserId);
    const QString account = keychainAccount(firebaseUserId);
    const auto turn = co_await m_queue.next();
    // Another user may have signed in while this waited for its turn, so the check before the wait
    // no longer holds.
    requireCurrentFirebaseUser(firebaseUserId);
    const QString fingerprint = keyFingerprint(key);
    // A key of this device's own is never replaced by one brought here.
    for (const bool synchronizable : {true, false}) {
        const std::optional<SymmetricKey> stored = co_await storedKey(account, synchronizable);
        if (!stored)
            continue;
        const QString local = keyFingerprint(*stored);
        // With an incoming fingerprint F, a stored F or a placeholder passes and is replaced,
        // while a stored G ends in KeyMismatch, which carries F as the server's fingerprint. Both
        // items are checked before anything is written, and a failed read also ends the operation.
        if (local != fingerprint && local != reservedKeyFingerprint)
            throw EncryptionError(encryptionerror::KeyMismatch{.serverFingerprint = fingerprint, .local = local});
    }
    // The reads above waited as well, so the user is checked once more directly before the write.
    requireCurrentFirebaseUser(firebaseUserId);
    co_await writeKeyItem(key.rawBytes(), account, true, true);
    qCInfo(lcEncryption).noquote() << "📥 Stored the imported key in the desktop keyring";
}

QCoro::Task<bool> EncryptionService::migrateMatchingLegacyKey(QString account, QString serverFingerprint)
{
    const auto turn = co_await m_queue.next();
    for (const bool synchronizable : {true, false}) {
        QByteArray bytes;
        try {
            bytes = co_await readKeyItem(legacyKeyAccount, synchronizable);
        } catch (const EncryptionError &) {
            continue; // whatever the reason, try the other state
        }
        WipedBytes raw(std::move(bytes));
        // The legacy account name contains no uid, so this match is what ties the key to the
        // account. The comparison is exact text, and sha256Hex gives lowercase digits.
        if (sha256Hex(raw.bytes()) != serverFingerprint)
            continue;
        // Outside the try, so a failed write reaches the caller and is not taken for a key that
        // did not match. False means only that neither legacy item could be read and matched.
        co_await writeKeyItem(raw.bytes(), account, true, true);
        qCInfo(lcEncryption).noquote() << "📦 Copied the matching legacy key into this account's key item";
        co_return true;
    }
    co_return false;
}

} // namespace quorell
