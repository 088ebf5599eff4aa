#pragma once

#include <QtCore/QByteArrayView>

#include <cstdint>

namespace quorell {

class SymmetricKey;

// The cost of an scrypt derivation: N = 2^logN blocks of 128·r bytes each,
// p times over.
struct ScryptCost
{
    int logN = 0;
    std::uint32_t r = 0;
    std::uint32_t p = 0;

    // The memory the derivation needs, about 128·r·N bytes.
    std::uint64_t memoryBytes() const;
    // The work it takes, in units of one block mix: N·r·p.
    std::uint64_t work() const;

    friend bool operator==(const ScryptCost &, const ScryptCost &) = default;
};

namespace scrypt {

// A 256-bit key from a passphrase's bytes and a salt (OpenSSL's "SCRYPT" KDF).
// The caller bounds the cost; an impossible one, or any failure of OpenSSL's,
// throws CryptoError. Nothing of the passphrase or the key is left behind.
SymmetricKey deriveKey(QByteArrayView passphrase, QByteArrayView salt, const ScryptCost &cost);

} // namespace scrypt
} // namespace quorell
