#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <array>
#include <optional>

namespace quorell {

// A 256-bit AES key. Its bytes are wiped when the value goes away; equality
// takes constant time.
class SymmetricKey
{
public:
    static constexpr qsizetype byteCount = 32;

    // Nothing unless the bytes are exactly 32.
    static std::optional<SymmetricKey> fromRawBytes(QByteArrayView bytes);
    // A fresh key from the system's secure random source; throws CryptoError.
    static SymmetricKey generate();

    SymmetricKey(const SymmetricKey &) = default;
    SymmetricKey &operator=(const SymmetricKey &) = default;
    ~SymmetricKey();

    const unsigned char *data() const { return m_bytes.data(); }
    // A copy of the raw bytes; the caller wipes it when it keeps it briefly.
    QByteArray rawBytes() const;

    friend bool operator==(const SymmetricKey &a, const SymmetricKey &b);

private:
    SymmetricKey() = default;

    std::array<unsigned char, byteCount> m_bytes{};
};

} // namespace quorell
