#pragma once

#include "api/assets/AssetTransferRecords.h"
#include "base/error/AreaError.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

namespace quorell {

class SymmetricKey;

// Opens a source file of a cross-wyrle transfer, proves it intact and seals it
// again for the target wyrle. Pure and synchronous: no network, no key store.
//
// Schemes (encV): 1 seals with the account key, bound to a wyrle at key
// version 1; 3 seals with a 32-byte wyrle content key that the plan carries
// wrapped (sealed) with the member's account key. Every box is AES-256-GCM's
// combined form, authenticated with compact-JSON associated data.
namespace AssetTransferCrypto {

enum class FailureKind {
    unusablePlan,     // the plan lacks what the file needs, or names an unusable id
    cannotOpen,       // the source bytes open with no key the plan allows
    checksumMismatch, // the opened bytes do not hash to the file's checksum
};

class Failure final : public AreaError<FailureKind>
{
public:
    using Kind = FailureKind;
    using AreaError::AreaError;

    Kind kind() const { return errorCase(); }

    QString typeName() const override { return QStringLiteral("AssetTransferCrypto.Failure"); }
    QString message() const override;

    friend bool operator==(const Failure &a, const Failure &b) { return a.kind() == b.kind(); }
};

// {"wyrle_id":…,"key_version":…,"purpose":"cck_content_v1","resource_id":…,"resource_type":"asset_file"}
// Ids are written unescaped, so one holding a double quote, a backslash, a
// control character or a lone surrogate is refused (unusablePlan): no two
// bindings may share these bytes.
QByteArray contentAAD(const QString &wyrleId, qint64 keyVersion, const QString &resourceId);
// {"wyrle_id":…,"key_version":…,"member_user_id":…,"purpose":"cck_wrap_v1"}, ids refused alike.
QByteArray wrapAAD(const QString &wyrleId, const QString &memberUserId, qint64 keyVersion);

// The source file's plaintext: unusablePlan or cannotOpen, and a wrapped key
// that fails to open passes its CryptoError on. A scheme-1 binding whose id
// is refused counts as one that does not open.
QByteArray openSource(const AssetsAPI::AssetTransfer::File &file, QByteArrayView ciphertext,
    const AssetsAPI::AssetTransfer::Crypto &crypto, const SymmetricKey &accountKey);
// The combined form under a fresh nonce.
QByteArray seal(QByteArrayView plaintext, const SymmetricKey &key, QByteArrayView associatedData);
// The target file's sealed bytes, bound to the target wyrle, its key version
// and the target file; checksumMismatch unless the plaintext hashes to the
// file's checksum exactly.
QByteArray reencrypt(const AssetsAPI::AssetTransfer::File &file, QByteArrayView ciphertext,
    const AssetsAPI::AssetTransfer::Crypto &crypto, const SymmetricKey &accountKey);

} // namespace AssetTransferCrypto

} // namespace quorell
