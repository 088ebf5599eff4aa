/*
 * Draws random bytes from OpenSSL into a caller's buffer or a new array, and throws rather than
 * return a partial result.
 */
#include "services/encryption/crypto/SecureRandom.h"

#include "services/encryption/crypto/CryptoError.h"

#include <openssl/rand.h>

#include <limits>

namespace quorell {

void fillSecureRandom(unsigned char *buffer, std::size_t count)
{
    // RAND_bytes takes an int, so a larger count would be cut by the cast below.
    if (count > std::size_t(std::numeric_limits<int>::max()))
        throw CryptoError(CryptoError::Kind::incorrectParameterSize);
    if (count > 0 && RAND_bytes(buffer, int(count)) != 1)
        throw CryptoError(CryptoError::Kind::underlyingFailure);
}

QByteArray secureRandomBytes(qsizetype count)
{
    if (count < 0)
        throw CryptoError(CryptoError::Kind::incorrectParameterSize);
    // Skipping initialisation is fine because the fill overwrites all of it or throws.
    QByteArray bytes(count, Qt::Uninitialized);
    fillSecureRandom(reinterpret_cast<unsigned char *>(bytes.data()), std::size_t(count));
    return bytes;
}

} // namespace quorell
