#include "services/encryption/AssetTransferCrypto.h"

#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/CryptoError.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/encryption/crypto/StrictBase64.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <QtCore/QScopeGuard>

#include <openssl/crypto.h>

#include <algorithm>
#include <optional>

namespace quorell::AssetTransferCrypto {

namespace {

[[noreturn]] void failTransfer(FailureKind kind)
{
    throw Failure(kind);
}

// An id between double quotes, unescaped: only an id that needs no escaping
// and is whole UTF-16 (a lone surrogate would be replaced in UTF-8), so that
// different ids always give different bytes.
QByteArray quotedTransferId(const QString &id)
{
    for (const QChar c : id) {
        if (c == u'"' || c == u'\\' || c.unicode() < 0x20)
            failTransfer(FailureKind::unusablePlan);
    }
    if (!id.isValidUtf16())
        failTransfer(FailureKind::unusablePlan);
    return '"' + id.toUtf8() + '"';
}

// A wyrle content key sealed with the account key. A box that does not open
// passes its CryptoError on; anything but 32 bytes inside is no key.
SymmetricKey unwrappedContentKey(const QString &wrapped, const SymmetricKey &accountKey, QByteArrayView associatedData)
{
    const std::optional<QByteArray> box = strictBase64(wrapped);
    if (!box)
        failTransfer(FailureKind::unusablePlan);
    QByteArray raw = aesgcm::open(accountKey, *box, associatedData);
    std::optional<SymmetricKey> key = SymmetricKey::fromRawBytes(raw);
    OPENSSL_cleanse(raw.data(), std::size_t(raw.size()));
    if (!key)
        failTransfer(FailureKind::unusablePlan);
    return *key;
}

} // namespace

QString Failure::message() const
{
    switch (kind()) {
    case Kind::checksumMismatch:
        return QStringLiteral("A file didn't match the version Quorell lists. Refresh the asset and try again.");
    case Kind::unusablePlan:
    case Kind::cannotOpen:
        break;
    }
    return QStringLiteral("This device can't open the asset's files, so it can't copy them.");
}

QByteArray contentAAD(const QString &wyrleId, qint64 keyVersion, const QString &resourceId)
{
    return "{\"wyrle_id\":" + quotedTransferId(wyrleId) + ",\"key_version\":" + QByteArray::number(keyVersion)
        + ",\"purpose\":\"cck_content_v1\",\"resource_id\":" + quotedTransferId(resourceId)
        + ",\"resource_type\":\"asset_file\"}";
}

QByteArray wrapAAD(const QString &wyrleId, const QString &memberUserId, qint64 keyVersion)
{
    return "{\"wyrle_id\":" + quotedTransferId(wyrleId) + ",\"key_version\":" + QByteArray::number(keyVersion)
        + ",\"member_user_id\":" + quotedTransferId(memberUserId) + ",\"purpose\":\"cck_wrap_v1\"}";
}

QByteArray openSource(const AssetsAPI::AssetTransfer::File &file, QByteArrayView ciphertext,
    const AssetsAPI::AssetTransfer::Crypto &crypto, const SymmetricKey &accountKey)
{
    if (!file.sourceEncV)
        failTransfer(FailureKind::unusablePlan);

    if (*file.sourceEncV == 3) {
        if (!file.sourceKeyVersion)
            failTransfer(FailureKind::unusablePlan);
        const qint64 version = *file.sourceKeyVersion;
        // The first entry of the version; its wyrle is not compared.
        const auto entry = std::find_if(crypto.sourceKeys.cbegin(), crypto.sourceKeys.cend(),
            [&](const AssetsAPI::AssetTransfer::Crypto::SourceKey &key) { return key.keyVersion == version; });
        if (entry == crypto.sourceKeys.cend())
            failTransfer(FailureKind::unusablePlan);
        const SymmetricKey contentKey =
            unwrappedContentKey(entry->wrappedWck, accountKey, wrapAAD(entry->wyrleId, crypto.memberUserId, version));
        const QByteArray associatedData = contentAAD(entry->wyrleId, version, file.sourceFileId);
        try {
            return aesgcm::open(contentKey, ciphertext, associatedData);
        } catch (const CryptoError &) {
            failTransfer(FailureKind::cannotOpen);
        }
    }

    if (*file.sourceEncV == 1) {
        // The file's own id is the plan's to give; a refused one ends here.
        quotedTransferId(file.sourceFileId);
        // Bound to one of the wyrles; a binding that does not open, or whose
        // id is refused, is no failure yet.
        for (const QString &wyrleId : crypto.sourceBindings) {
            try {
                return aesgcm::open(accountKey, ciphertext, contentAAD(wyrleId, 1, file.sourceFileId));
            } catch (const CryptoError &) {
            } catch (const Failure &) {
            }
        }
        failTransfer(FailureKind::cannotOpen);
    }

    failTransfer(FailureKind::unusablePlan);
}

QByteArray seal(QByteArrayView plaintext, const SymmetricKey &key, QByteArrayView associatedData)
{
    // A 12-byte nonce always gives the combined form.
    return aesgcm::seal(key, plaintext, associatedData);
}

QByteArray reencrypt(const AssetsAPI::AssetTransfer::File &file, QByteArrayView ciphertext,
    const AssetsAPI::AssetTransfer::Crypto &crypto, const SymmetricKey &accountKey)
{
    QByteArray plaintext = openSource(file, ciphertext, crypto, accountKey);
    // The opened bytes live only for their re-seal: wiped on every way out.
    const auto wipePlaintext =
        qScopeGuard([&plaintext] { OPENSSL_cleanse(plaintext.data(), std::size_t(plaintext.size())); });
    if (sha256Hex(plaintext) != file.checksum)
        failTransfer(FailureKind::checksumMismatch);

    const auto &target = crypto.target;
    const SymmetricKey targetKey = [&] {
        if (target.encV == 1)
            return accountKey;
        if (target.encV != 3 || !target.wrappedWck)
            failTransfer(FailureKind::unusablePlan);
        return unwrappedContentKey(*target.wrappedWck, accountKey,
            wrapAAD(target.wyrleId, crypto.memberUserId, target.keyVersion));
    }();
    return seal(plaintext, targetKey, contentAAD(target.wyrleId, target.keyVersion, file.targetFileId));
}

} // namespace quorell::AssetTransferCrypto
