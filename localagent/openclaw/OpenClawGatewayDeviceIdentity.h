#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

// This computer as a device of OpenClaw gateways: an Ed25519 key pair. The
// device id is the lowercase hexadecimal SHA-256 of the 32 raw public-key
// bytes (64 digits); the public key travels as base64url without padding
// (43 characters). The private key's bytes are wiped when the value goes
// away, and are never logged or shown.
class OpenClawGatewayDeviceIdentity
{
public:
    static constexpr qsizetype keyByteCount = 32;

    // Nothing unless the bytes are a 32-byte Ed25519 private key.
    static std::optional<OpenClawGatewayDeviceIdentity> fromPrivateKey(QByteArrayView privateKey);
    // A new key pair from the system's secure random source; throws CryptoError.
    static OpenClawGatewayDeviceIdentity generate();

    OpenClawGatewayDeviceIdentity(const OpenClawGatewayDeviceIdentity &) = default;
    OpenClawGatewayDeviceIdentity &operator=(const OpenClawGatewayDeviceIdentity &) = default;
    ~OpenClawGatewayDeviceIdentity();

    const QString &deviceId() const { return m_deviceId; }
    const QString &publicKey() const { return m_publicKey; }
    QByteArray publicKeyRawBytes() const;
    // A copy of the 32 private-key bytes; the caller wipes it when done.
    QByteArray privateKeyRawRepresentation() const;

    // The 64-byte Ed25519 signature (RFC 8032) of the message; throws
    // CryptoError.
    QByteArray signature(QByteArrayView message) const;
    // The signature of the text's UTF-8 bytes as base64url without padding
    // (86 characters); throws CryptoError.
    QString sign(const QString &text) const;

private:
    OpenClawGatewayDeviceIdentity() = default;

    std::array<unsigned char, keyByteCount> m_privateKey{};
    std::array<unsigned char, keyByteCount> m_publicKeyBytes{};
    QString m_deviceId;
    QString m_publicKey;
};

} // namespace quorell
