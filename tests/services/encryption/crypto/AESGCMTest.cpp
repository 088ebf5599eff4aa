/*
 * Checks the AES-256-GCM functions against known answers, makes sure altered or undersized boxes
 * are refused, and pins the key length SymmetricKey accepts. A box is one byte array: a 12-byte
 * nonce, the ciphertext, then a 16-byte tag, and the tests build, alter and cut boxes by those
 * offsets. The vector table serves both the known-answer test and the tampering test, which picks
 * entries by index, so its order matters.
 */
#include "services/encryption/crypto/AESGCM.h"
#include "services/encryption/crypto/CryptoError.h"
#include "services/encryption/crypto/SymmetricKey.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

QByteArray hexBytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// The hex must give exactly 32 bytes, or there is no key to unwrap.
SymmetricKey keyFromHex(const char *hex)
{
    return *SymmetricKey::fromRawBytes(hexBytes(hex));
}

// Gives the kind of error that open throws. If the box opens, a failure is recorded, and the
// returned underlyingFailure, which no test here expects, makes the comparison fail too.
CryptoError::Kind openFailure(const SymmetricKey &key, const QByteArray &box, const QByteArray &associatedData = {})
{
    try {
        aesgcm::open(key, box, associatedData);
    } catch (const CryptoError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "the box opened";
    return CryptoError::Kind::underlyingFailure;
}

struct GCMVector
{
    const char *name;
    const char *key;
    const char *nonce;
    const char *plaintext;
    const char *associatedData;
    // Ciphertext with the 16-byte tag at its end; case 13 has no ciphertext, so it holds only the
    // tag.
    const char *ciphertextAndTag;
};

// The published AES-256 known-answer vectors with a 96-bit IV (McGrew and
// Viega's GCM test cases 13 to 16).
const GCMVector gcmVectors[] = {
    {"13: empty", "0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "",
        "", "530f8afbc74536b9a963b4f1c4cb738b"},
    {"14: one zero block", "0000000000000000000000000000000000000000000000000000000000000000",
        "000000000000000000000000", "00000000000000000000000000000000", "",
        "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
    {"15: four blocks", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
        "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
        "",
        "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
        "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad"
        "b094dac5d93471bdec1a502270e3cc6c"},
    {"16: partial block and associated data", "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308",
        "cafebabefacedbaddecaf888",
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
        "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b39",
        "feedfacedeadbeeffeedfacedeadbeefabaddad2",
        "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
        "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662"
        "76fc6ece0f4e1768cddf8853bb2d551b"},
};

TEST(AESGCM, knownAnswersSealAndOpenInTheCombinedForm)
{
    for (const GCMVector &vector : gcmVectors) {
        SCOPED_TRACE(vector.name);
        const SymmetricKey key = keyFromHex(vector.key);
        // The vectors list the nonce apart, while open expects it in front.
        const QByteArray combined = hexBytes(vector.nonce) + hexBytes(vector.ciphertextAndTag);
        EXPECT_EQ(aesgcm::sealWithNonce(key, hexBytes(vector.nonce), hexBytes(vector.plaintext),
                      hexBytes(vector.associatedData))
                      .toHex(),
            combined.toHex());
        EXPECT_EQ(aesgcm::open(key, combined, hexBytes(vector.associatedData)).toHex(),
            hexBytes(vector.plaintext).toHex());
    }
}

TEST(AESGCM, anyAlteredByteOrOtherAssociatedDataFailsToAuthenticate)
{
    // Case 16 has associated data and 60 bytes of ciphertext, so combined is 12 + 60 + 16 = 88
    // bytes.
    const GCMVector &vector = gcmVectors[3];
    const SymmetricKey key = keyFromHex(vector.key);
    const QByteArray associatedData = hexBytes(vector.associatedData);
    const QByteArray combined = hexBytes(vector.nonce) + hexBytes(vector.ciphertextAndTag);
    // First and last byte of each section: nonce 0 and 11, ciphertext 12 and 71, tag 72 and 87.
    for (const qsizetype index :
        {qsizetype(0), qsizetype(11), qsizetype(12), combined.size() - 17, combined.size() - 16, combined.size() - 1}) {
        SCOPED_TRACE(index);
        QByteArray altered = combined;
        altered[index] = char(altered.at(index) ^ 0x01);
        EXPECT_EQ(openFailure(key, altered, associatedData), CryptoError::Kind::authenticationFailure);
    }
    EXPECT_EQ(openFailure(key, combined, associatedData + "x"), CryptoError::Kind::authenticationFailure);
    // Leaving the associated data out fails like changing it, and a wrong key gives the same kind,
    // so the error does not tell which input was wrong.
    EXPECT_EQ(openFailure(key, combined), CryptoError::Kind::authenticationFailure);
    EXPECT_EQ(openFailure(keyFromHex(gcmVectors[0].key), combined, associatedData),
        CryptoError::Kind::authenticationFailure);
}

TEST(AESGCM, emptyPlaintextSealsToNonceAndTagAndBoxesBelowThatAreRefused)
{
    const SymmetricKey key = SymmetricKey::generate();
    const QByteArray box = aesgcm::seal(key, {});
    // 12 bytes of nonce and 16 of tag with nothing between. One byte less is refused for its size,
    // not as a failed authentication.
    EXPECT_EQ(box.size(), 28);
    EXPECT_TRUE(aesgcm::open(key, box).isEmpty());
    EXPECT_EQ(openFailure(key, box.first(27)), CryptoError::Kind::incorrectParameterSize);
    EXPECT_EQ(openFailure(key, {}), CryptoError::Kind::incorrectParameterSize);
    EXPECT_THROW(aesgcm::sealWithNonce(key, QByteArray(11, '\0'), "x"), CryptoError);
}

TEST(AESGCM, freshNoncesMakeEverySealDifferent)
{
    const SymmetricKey key = SymmetricKey::generate();
    const QByteArray first = aesgcm::seal(key, "same text", "ad");
    const QByteArray second = aesgcm::seal(key, "same text", "ad");
    // The first 12 bytes are the nonce. GCM loses its protection when one key meets the same nonce
    // twice, so each seal has to use a new one.
    EXPECT_NE(first.first(12), second.first(12));
    EXPECT_EQ(aesgcm::open(key, first, "ad"), "same text");
    EXPECT_EQ(aesgcm::open(key, second, "ad"), "same text");
}

// fromRawBytes neither pads nor cuts: 31, 33 and 0 bytes give no key.
TEST(SymmetricKey, onlyExactly32BytesMakeAKey)
{
    EXPECT_FALSE(SymmetricKey::fromRawBytes(QByteArray(31, 'k')).has_value());
    EXPECT_FALSE(SymmetricKey::fromRawBytes(QByteArray(33, 'k')).has_value());
    EXPECT_FALSE(SymmetricKey::fromRawBytes({}).has_value());
    const auto key = SymmetricKey::fromRawBytes(QByteArray(32, 'k'));
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->rawBytes(), QByteArray(32, 'k'));
    EXPECT_NE(SymmetricKey::generate(), SymmetricKey::generate());
}

} // namespace
} // namespace quorell
