/*
 * Hashes through the platform stream and turns its runtime_error into CryptoError, so callers of
 * either function meet that failure as one type; the hex form encodes the raw digest.
 */
#include "services/encryption/crypto/SHA256.h"

#include "platform/crypto/SHA256Stream.h"
#include "services/encryption/crypto/CryptoError.h"

#include <stdexcept>

namespace quorell {

QByteArray sha256(QByteArrayView data)
{
    try {
        return SHA256Stream::digest(data);
    } catch (const std::runtime_error &) {
        throw CryptoError(CryptoError::Kind::underlyingFailure);
    }
}

QString sha256Hex(QByteArrayView data)
{
    return QString::fromLatin1(sha256(data).toHex());
}

} // namespace quorell
