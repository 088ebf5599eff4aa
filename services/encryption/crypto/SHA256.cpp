#include "services/encryption/crypto/SHA256.h"

#include "services/encryption/crypto/CryptoError.h"

#include <openssl/evp.h>

namespace quorell {

QByteArray sha256(QByteArrayView data)
{
    QByteArray digest(32, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(data.data(), std::size_t(data.size()), reinterpret_cast<unsigned char *>(digest.data()),
            &length, EVP_sha256(), nullptr)
            != 1
        || length != 32)
        throw CryptoError(CryptoError::Kind::underlyingFailure);
    return digest;
}

QString sha256Hex(QByteArrayView data)
{
    return QString::fromLatin1(sha256(data).toHex());
}

} // namespace quorell
