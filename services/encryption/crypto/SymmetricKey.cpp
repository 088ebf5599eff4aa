/*
 * Holds key bytes inline in the object, so each copy has its own bytes and its own wipe on
 * destruction. Keys arise from a length-checked copy or from the random source.
 */
#include "services/encryption/crypto/SymmetricKey.h"

#include "services/encryption/crypto/SecureRandom.h"

#include <openssl/crypto.h>

#include <cstring>

namespace quorell {

std::optional<SymmetricKey> SymmetricKey::fromRawBytes(QByteArrayView bytes)
{
    if (bytes.size() != byteCount)
        return std::nullopt;
    SymmetricKey key;
    std::memcpy(key.m_bytes.data(), bytes.data(), byteCount);
    return key;
}

SymmetricKey SymmetricKey::generate()
{
    SymmetricKey key;
    fillSecureRandom(key.m_bytes.data(), byteCount);
    return key;
}

SymmetricKey::~SymmetricKey()
{
    // A plain memset before the end of a lifetime may be optimised away; OPENSSL_cleanse is not.
    OPENSSL_cleanse(m_bytes.data(), m_bytes.size());
}

QByteArray SymmetricKey::rawBytes() const
{
    return QByteArray(reinterpret_cast<const char *>(m_bytes.data()), byteCount);
}

bool operator==(const SymmetricKey &a, const SymmetricKey &b)
{
    // memcmp could stop at the first difference and reveal its position through timing.
    return CRYPTO_memcmp(a.m_bytes.data(), b.m_bytes.data(), SymmetricKey::byteCount) == 0;
}

} // namespace quorell
