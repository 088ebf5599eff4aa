#include "services/encryption/crypto/Scrypt.h"

#include "services/encryption/crypto/CryptoError.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(Scrypt, DerivesTheKeyOfTheStandardsTestVector)
{
    // RFC 7914, section 12: "password", "NaCl", N = 1024, r = 8, p = 16; the
    // first 32 of its 64 bytes.
    const SymmetricKey key = scrypt::deriveKey("password", "NaCl", ScryptCost{.logN = 10, .r = 8, .p = 16});
    EXPECT_EQ(key.rawBytes().toHex(),
        QByteArrayLiteral("fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"));
    EXPECT_EQ((ScryptCost{.logN = 10, .r = 8, .p = 16}.memoryBytes()), 1024u * 1024u);
    EXPECT_EQ((ScryptCost{.logN = 10, .r = 8, .p = 16}.work()), 1024u * 8u * 16u);

    // Another salt, another key; no passphrase at all still derives one.
    EXPECT_FALSE(scrypt::deriveKey("password", "NaCm", ScryptCost{.logN = 4, .r = 1, .p = 1}) == key);
    EXPECT_NO_THROW(scrypt::deriveKey({}, "salt", ScryptCost{.logN = 4, .r = 1, .p = 1}));
}

TEST(Scrypt, AnImpossibleCostIsRefused)
{
    for (const ScryptCost cost : {ScryptCost{.logN = 0, .r = 8, .p = 1}, ScryptCost{.logN = 4, .r = 0, .p = 1},
             ScryptCost{.logN = 4, .r = 8, .p = 0}}) {
        EXPECT_THROW(scrypt::deriveKey("password", "NaCl", cost), CryptoError);
    }
}

} // namespace
} // namespace quorell
