/*
 * Derives a key by running OpenSSL's scrypt through its generic KDF interface: the cost is
 * checked, the algorithm and a context are fetched, and the inputs travel in one parameter array.
 * The raw output sits in a stack buffer just long enough to become a SymmetricKey. That buffer is
 * wiped before success or failure is decided, so both outcomes leave it cleared.
 */
#include "services/encryption/crypto/Scrypt.h"

#include "services/encryption/crypto/CryptoError.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <array>
#include <memory>

namespace quorell {

namespace {

struct ScryptKdfFree
{
    void operator()(EVP_KDF *kdf) const { EVP_KDF_free(kdf); }
};
struct ScryptContextFree
{
    void operator()(EVP_KDF_CTX *context) const { EVP_KDF_CTX_free(context); }
};

// Beyond the blocks, scrypt keeps p·128·r bytes and a little more.
std::uint64_t scryptMemoryLimit(const ScryptCost &cost)
{
    // The limit must exceed the real need, or OpenSSL refuses the derivation. With logN 15, r 8
    // and p 1 the blocks take 33,554,432 bytes, the p term adds 1,024 and the margin 65,536.
    return cost.memoryBytes() + std::uint64_t(cost.p) * 128 * cost.r + 64 * 1024;
}

} // namespace

std::uint64_t ScryptCost::memoryBytes() const
{
    return std::uint64_t(128) * r * (std::uint64_t(1) << logN);
}

std::uint64_t ScryptCost::work() const
{
    return (std::uint64_t(1) << logN) * r * p;
}

namespace scrypt {

SymmetricKey deriveKey(QByteArrayView passphrase, QByteArrayView salt, const ScryptCost &cost)
{
    // This check comes before the shift by logN below, which would be undefined for a negative
    // count or one of 64 and more.
    if (cost.logN < 1 || cost.logN > 62 || cost.r == 0 || cost.p == 0)
        throw CryptoError(CryptoError::Kind::incorrectParameterSize);
    const std::unique_ptr<EVP_KDF, ScryptKdfFree> kdf(EVP_KDF_fetch(nullptr, "SCRYPT", nullptr));
    if (!kdf)
        throw CryptoError(CryptoError::Kind::underlyingFailure);
    const std::unique_ptr<EVP_KDF_CTX, ScryptContextFree> context(EVP_KDF_CTX_new(kdf.get()));
    if (!context)
        throw CryptoError(CryptoError::Kind::underlyingFailure);

    // OpenSSL copies what it is given and clears its copies when it is done.
    static const char noPassphrase = 0;
    // The parameter array stores addresses, not values, so these locals have to stay alive until
    // EVP_KDF_derive returns.
    std::uint64_t n = std::uint64_t(1) << cost.logN;
    std::uint32_t r = cost.r;
    std::uint32_t p = cost.p;
    std::uint64_t maxMemory = scryptMemoryLimit(cost);
    const OSSL_PARAM parameters[] = {
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_PASSWORD,
            const_cast<char *>(passphrase.isEmpty() ? &noPassphrase : passphrase.data()),
            std::size_t(passphrase.size())),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<char *>(salt.data()),
            std::size_t(salt.size())),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_N, &n),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_R, &r),
        OSSL_PARAM_construct_uint32(OSSL_KDF_PARAM_SCRYPT_P, &p),
        OSSL_PARAM_construct_uint64(OSSL_KDF_PARAM_SCRYPT_MAXMEM, &maxMemory),
        OSSL_PARAM_construct_end(),
    };
    std::array<unsigned char, SymmetricKey::byteCount> derived{};
    const int result = EVP_KDF_derive(context.get(), derived.data(), derived.size(), parameters);
    // Held as an optional so that a failed derivation can pass through the wipe before it throws.
    std::optional<SymmetricKey> key;
    if (result == 1)
        key = SymmetricKey::fromRawBytes(QByteArrayView(derived.data(), qsizetype(derived.size())));
    OPENSSL_cleanse(derived.data(), derived.size());
    if (!key)
        throw CryptoError(CryptoError::Kind::underlyingFailure);
    return *key;
}

} // namespace scrypt
} // namespace quorell
