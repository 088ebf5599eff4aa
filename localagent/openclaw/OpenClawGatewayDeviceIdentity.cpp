/*
 * Derives a device's id and public key from an Ed25519 seed with OpenSSL, and signs messages with
 * it. Both ways of making an identity end in the same derivation, so the private key, public key,
 * id and text form always belong together. Signing rebuilds the OpenSSL key from the stored seed
 * on each call, so no OpenSSL handle outlives a call.
 */
#include "localagent/openclaw/OpenClawGatewayDeviceIdentity.h"

#include "models/assets/AssetExternalShare.h"
#include "services/encryption/crypto/CryptoError.h"
#include "services/encryption/crypto/SHA256.h"
#include "services/encryption/crypto/SecureRandom.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>

namespace quorell {

namespace {

// Lets unique_ptr release the OpenSSL object on every path out, including throws.
struct DeviceKeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
using DeviceKey = std::unique_ptr<EVP_PKEY, DeviceKeyFree>;

struct DeviceSigningContextFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using DeviceSigningContext = std::unique_ptr<EVP_MD_CTX, DeviceSigningContextFree>;

DeviceKey devicePrivateKey(const unsigned char *bytes, std::size_t count)
{
    return DeviceKey(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, bytes, count));
}

// A private key's seed, wiped when it goes away.
struct WipedSeed
{
    // Wiped with OPENSSL_cleanse because a plain memset before the end of a lifetime may be
    // optimised away. The destructor also runs when generating throws.
    std::array<unsigned char, OpenClawGatewayDeviceIdentity::keyByteCount> bytes{};
    WipedSeed() = default;
    WipedSeed(const WipedSeed &) = delete;
    WipedSeed &operator=(const WipedSeed &) = delete;
    ~WipedSeed() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

} // namespace

std::optional<OpenClawGatewayDeviceIdentity> OpenClawGatewayDeviceIdentity::fromPrivateKey(QByteArrayView privateKey)
{
    // The length is checked first, since the copy below reads exactly 32 bytes from the caller's
    // view.
    if (privateKey.size() != keyByteCount)
        return std::nullopt;
    const DeviceKey key =
        devicePrivateKey(reinterpret_cast<const unsigned char *>(privateKey.data()), std::size_t(keyByteCount));
    if (!key)
        return std::nullopt;
    OpenClawGatewayDeviceIdentity identity;
    // Goes in as the buffer's capacity and comes back as the length written, hence the check for
    // 32 afterwards.
    std::size_t publicLength = identity.m_publicKeyBytes.size();
    if (EVP_PKEY_get_raw_public_key(key.get(), identity.m_publicKeyBytes.data(), &publicLength) != 1
        || publicLength != std::size_t(keyByteCount))
        return std::nullopt;
    std::memcpy(identity.m_privateKey.data(), privateKey.data(), std::size_t(keyByteCount));
    // The id is hashed from the raw 32 bytes, not from their base64url text; hashing the text
    // would give a different id.
    const QByteArray publicBytes = identity.publicKeyRawBytes();
    identity.m_deviceId = sha256Hex(publicBytes);
    identity.m_publicKey = unpaddedBase64URL(publicBytes);
    return identity;
}

OpenClawGatewayDeviceIdentity OpenClawGatewayDeviceIdentity::generate()
{
    WipedSeed seed;
    fillSecureRandom(seed.bytes.data(), seed.bytes.size());
    const std::optional<OpenClawGatewayDeviceIdentity> identity =
        fromPrivateKey(QByteArrayView(reinterpret_cast<const char *>(seed.bytes.data()), keyByteCount));
    if (!identity)
        throw CryptoError(CryptoError::Kind::underlyingFailure);
    // Returns a copy; the local identity and the seed each wipe their own bytes on leaving.
    return *identity;
}

OpenClawGatewayDeviceIdentity::~OpenClawGatewayDeviceIdentity()
{
    OPENSSL_cleanse(m_privateKey.data(), m_privateKey.size());
}

QByteArray OpenClawGatewayDeviceIdentity::publicKeyRawBytes() const
{
    return QByteArray(reinterpret_cast<const char *>(m_publicKeyBytes.data()), keyByteCount);
}

QByteArray OpenClawGatewayDeviceIdentity::privateKeyRawRepresentation() const
{
    // This constructor copies the bytes, so the result outlives the identity and is not covered by
    // its destructor's wipe.
    return QByteArray(reinterpret_cast<const char *>(m_privateKey.data()), keyByteCount);
}

QByteArray OpenClawGatewayDeviceIdentity::signature(QByteArrayView message) const
{
    const DeviceKey key = devicePrivateKey(m_privateKey.data(), m_privateKey.size());
    const DeviceSigningContext context(EVP_MD_CTX_new());
    // No digest is named because Ed25519 hashes inside the algorithm; OpenSSL requires a null
    // digest here.
    if (!key || !context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        throw CryptoError(CryptoError::Kind::underlyingFailure);
    QByteArray bytes(64, Qt::Uninitialized);
    std::size_t length = std::size_t(bytes.size());
    // Ed25519 takes the whole message in this one call, as OpenSSL offers no incremental update
    // for it. The length is 64 going in as room and must be 64 coming out.
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(bytes.data()), &length,
            reinterpret_cast<const unsigned char *>(message.data()), std::size_t(message.size()))
            != 1
        || length != 64)
        throw CryptoError(CryptoError::Kind::underlyingFailure);
    return bytes;
}

QString OpenClawGatewayDeviceIdentity::sign(const QString &text) const
{
    // Signs the UTF-8 bytes, so a verifier must encode the text the same way.
    return unpaddedBase64URL(signature(text.toUtf8()));
}

} // namespace quorell
