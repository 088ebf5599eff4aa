#include "services/encryption/crypto/SHA256.h"
#include "services/encryption/crypto/SecureRandom.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(SHA256, publishedVectors)
{
    EXPECT_EQ(sha256Hex(""), QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(sha256Hex("abc"), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
        QStringLiteral("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"));
    EXPECT_EQ(sha256("abc").size(), 32);
}

TEST(SecureRandom, givesTheCountAskedAndDifferentBytesEachTime)
{
    EXPECT_TRUE(secureRandomBytes(0).isEmpty());
    const QByteArray first = secureRandomBytes(32);
    EXPECT_EQ(first.size(), 32);
    EXPECT_NE(first, secureRandomBytes(32));
}

} // namespace
} // namespace quorell
