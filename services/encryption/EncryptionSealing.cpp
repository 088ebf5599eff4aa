/*
 * Finds the key this device may use and seals or opens texts with it as AES-GCM boxes carried in
 * base64. lookedUpKey turns the store's items and the recorded verification findings into an
 * outcome, keyOfOutcome turns an outcome into a key or an error, and openSealedText does the
 * opening for both decrypting methods. decryptString gets its key through the lookup, which an
 * override can replace and which writes nothing. encryptString goes through loadKey instead, which
 * ignores the override and may move a local-only key.
 */
#include "services/encryption/EncryptionService.h"

#include "base/error/AreaError.h"
#include "base/text/UTF8.h"
#include "services/encryption/EncryptionError.h"
#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/StrictBase64.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QStringEncoder>

#include <openssl/crypto.h>

namespace quorell {

namespace {

template <typename Case>
[[noreturn]] void failSealing()
{
    throw EncryptionError(Case{});
}

// The key of an outcome, or the error that names why there is none.
SymmetricKey keyOfOutcome(const DecryptionKeyLookupOutcome &outcome)
{
    using namespace keylookup;
    // std::visit needs the same return type from each lambda, so those that only throw still
    // declare SymmetricKey. They compile without a return statement because failSealing is marked
    // noreturn.
    return std::visit(
        Overloaded{
            [](const Available &available) { return available.key; },
            [](const Mismatch &mismatch) -> SymmetricKey {
                throw EncryptionError(encryptionerror::KeyMismatch{mismatch.serverFingerprint, mismatch.local});
            },
            [](const MissingAwaitingSync &) -> SymmetricKey { failSealing<encryptionerror::SyncPending>(); },
            [](const UntrustedSimulatorOrSyncUnavailable &) -> SymmetricKey {
                failSealing<encryptionerror::KeyNotFound>();
            },
            [](const StorageError &) -> SymmetricKey { failSealing<encryptionerror::KeyStorageFailed>(); },
        },
        outcome);
}

// Steps shared by both openings: strict base64, the box, strict UTF-8.
QString openSealedText(const SymmetricKey &key, const QString &sealed, QByteArrayView associatedData)
{
    const std::optional<QByteArray> decoded = strictBase64(sealed);
    if (!decoded)
        failSealing<encryptionerror::DecryptionFailed>();
    QByteArray plaintext = aesgcm::open(key, *decoded, associatedData);
    std::optional<QString> result = text::strictUtf8(plaintext, text::InitialBom::dropped);
    // Runs before result is tested, so bytes that turn out not to be valid UTF-8 are wiped as
    // well. OPENSSL_cleanse is used because a compiler may drop a plain memset on a buffer that is
    // about to be freed.
    OPENSSL_cleanse(plaintext.data(), std::size_t(plaintext.size()));
    if (!result)
        failSealing<encryptionerror::DecryptionFailed>();
    return *result;
}

} // namespace

QCoro::Task<DecryptionKeyLookupOutcome> EncryptionService::lookUpDecryptionKey()
{
    // The turn lasts until the coroutine ends, so no other queued operation can change the store
    // between the two reads in lookedUpKey, which takes no turn itself.
    const auto turn = co_await m_queue.next();
    co_return co_await lookedUpKey();
}

QCoro::Task<DecryptionKeyLookupOutcome> EncryptionService::lookedUpKey()
{
    using namespace keylookup;
    const std::optional<QString> uid = m_dependencies.currentFirebaseUserIdProvider();
    if (!uid)
        co_return UntrustedSimulatorOrSyncUnavailable{};
    QString account;
    try {
        // Throws for an empty uid or a missing scope; both then count like having no signed-in
        // user.
        account = keychainAccount(*uid);
    } catch (const EncryptionError &) {
        co_return UntrustedSimulatorOrSyncUnavailable{};
    }

    std::optional<SymmetricKey> key;
    bool storageFailed = false;
    // The synchronised item goes first, and the local one is read only when that gave no key. If
    // the first read fails and the local item holds a key, the lookup goes on with that key; if
    // the local item is absent, storageFailed makes the result StorageError instead of a missing
    // key.
    for (const bool synchronizable : {true, false}) {
        try {
            key = co_await storedKey(account, synchronizable);
        } catch (const EncryptionError &) {
            if (!synchronizable)
                co_return StorageError{};
            storageFailed = true;
        }
        if (key)
            break;
    }

    // Read after the last store wait, so a finding recorded while the reads were running is taken
    // into account.
    const KeyVerificationRecord &record = m_verification;
    const bool mismatchOnRecord = record.hasPendingKeyMismatch && record.serverFingerprint.has_value();
    if (!key) {
        if (storageFailed)
            co_return StorageError{};
        if (mismatchOnRecord)
            co_return MissingAwaitingSync{};
        co_return UntrustedSimulatorOrSyncUnavailable{};
    }
    // The flag alone is not enough, since the stored key may have changed after the mismatch was
    // recorded. The fingerprint is computed afresh, and a key that now equals the server's is
    // Available even with the flag still set.
    if (mismatchOnRecord) {
        const QString local = keyFingerprint(*key);
        if (local != *record.serverFingerprint)
            co_return Mismatch{*record.serverFingerprint, local};
    }
    co_return Available{*key};
}

QCoro::Task<DecryptionKeyLookupOutcome> EncryptionService::chosenOutcome()
{
    if (m_dependencies.decryptionKeyLookupOverride)
        co_return co_await m_dependencies.decryptionKeyLookupOverride();
    co_return co_await lookUpDecryptionKey();
}

QCoro::Task<bool> EncryptionService::isDecryptionKeyAvailable()
{
    try {
        co_return std::holds_alternative<keylookup::Available>(co_await chosenOutcome());
    } catch (const std::exception &) {
        co_return false; // an override's failure counts as a storage error
    }
}

QCoro::Task<SymmetricKey> EncryptionService::requireDecryptionKey()
{
    co_return keyOfOutcome(co_await chosenOutcome());
}

QCoro::Task<QString> EncryptionService::encryptString(QString text)
{
    const std::optional<QString> uid = m_dependencies.currentFirebaseUserIdProvider();
    if (!uid)
        failSealing<encryptionerror::KeyNotFound>();
    const QString account = keychainAccount(*uid);
    const SymmetricKey key = co_await loadKey(account);
    // Stateless makes a lone high surrogate at the end of the text an error; otherwise the encoder
    // would hold it back for a next call and the text would be sealed without it.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray plaintext = encoder.encode(text);
    if (encoder.hasError()) {
        OPENSSL_cleanse(plaintext.data(), std::size_t(plaintext.size()));
        failSealing<encryptionerror::EncryptionFailed>();
    }
    const QByteArray sealed = aesgcm::seal(key, plaintext);
    OPENSSL_cleanse(plaintext.data(), std::size_t(plaintext.size()));
    co_return QString::fromLatin1(sealed.toBase64());
}

QCoro::Task<QString> EncryptionService::decryptString(QString sealed, QByteArray associatedData)
{
    // The key comes before the base64 check, so a missing key is reported even when the sealed
    // text is malformed.
    const SymmetricKey key = co_await requireDecryptionKey();
    co_return openSealedText(key, sealed, associatedData);
}

QCoro::Task<QString> EncryptionService::decryptMessageText(QString sealed,
    std::function<QCoro::Task<DecryptionKeyLookupOutcome>()> lookup)
{
    const SymmetricKey key = keyOfOutcome(co_await lookup());
    co_return openSealedText(key, sealed, {});
}

} // namespace quorell
