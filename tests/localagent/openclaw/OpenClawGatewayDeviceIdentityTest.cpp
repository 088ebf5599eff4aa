// The device identity's Ed25519 keys against the known answers of RFC 8032
// (section 7.1, tests 1 to 3), and the device id and public key text they
// give.

#include "localagent/openclaw/OpenClawGatewayDeviceIdentity.h"

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QString>

using namespace Qt::StringLiterals;

namespace quorell::openclawdeviceidentitytest {
namespace {

// Checks the Ed25519 identity against fixed vectors: each private key is decoded from hex, and the
// public key, signature, device id and public key text that come from it are compared with the
// table. The other tests build on this: one signs text with the second vector's key, one refuses
// keys of the wrong length, and one makes new pairs and restores one from its private half. The
// binary values are kept as hex, so they pass through fromHex on the way in and toHex on the way
// out.
struct Rfc8032Vector
{
    const char *name;
    const char *privateKey;
    const char *publicKey;
    // Hex as well, so "72" is one byte and the empty string is a message of no bytes.
    const char *message;
    // 64 bytes, thus 128 hex digits.
    const char *signature;
    // Worked out by another Ed25519 implementation.
    const char *deviceId;
    // The bytes of publicKey in the URL alphabet of base64, without "=".
    const char *publicKeyText;
};

// ATextIsSignedAsItsUtf8InBase64UrlWithoutPadding takes the second row by its index, so a new row
// belongs at the end.
const Rfc8032Vector rfc8032Vectors[] = {
    {"test 1: the empty message", "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
        "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
        "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe"
        "24655141438e7a100b",
        "21fe31dfa154a261626bf854046fd2271b7bed4b6abe45aa58877ef47f9721b9",
        "11qYAYKxCrfVS_7TyWQHOg7hcvPapiMlrwIaaPcHURo"},
    {"test 2: one byte", "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
        "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
        "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302a"
        "eeb00d291612bb0c00",
        "39f713d0a644253f04529421b9f51b9b08979d08295959c4f3990ee617f5139f",
        "PUAXw-hDiVqStwqnTRt-vJyYLM8uxJaMwM1V8Sr0Zgw"},
    {"test 3: two bytes", "c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
        "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
        "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed2"
        "8dc027beceea1ec40a",
        "dac073e0123bdea59dd9b3bda9cf6037f63aca82627d7abcd5c4ac29dd74003e",
        "_FHNjmIYoaONpH7QAjDwWAgW7RO6MwOsXeuRFUiQgCU"},
};

TEST(OpenClawGatewayDeviceIdentity, KnownAnswersOfRfc8032)
{
    for (const Rfc8032Vector &vector : rfc8032Vectors) {
        SCOPED_TRACE(vector.name);
        // Only the private key goes in; the public half has to be worked out from it.
        const auto identity = OpenClawGatewayDeviceIdentity::fromPrivateKey(QByteArray::fromHex(vector.privateKey));
        ASSERT_TRUE(identity);
        // toHex writes lower-case digits, so the hex in the table must be lower case too.
        EXPECT_EQ(identity->publicKeyRawBytes().toHex(), QByteArray(vector.publicKey));
        EXPECT_EQ(identity->privateKeyRawRepresentation().toHex(), QByteArray(vector.privateKey));
        // Ed25519 uses no random value when it signs, so one key and one message give one
        // signature, and a fixed answer can be compared.
        EXPECT_EQ(identity->signature(QByteArray::fromHex(vector.message)).toHex(), QByteArray(vector.signature));
        EXPECT_EQ(identity->deviceId(), QString::fromLatin1(vector.deviceId));
        EXPECT_EQ(identity->publicKey(), QString::fromLatin1(vector.publicKeyText));
    }
}

TEST(OpenClawGatewayDeviceIdentity, ATextIsSignedAsItsUtf8InBase64UrlWithoutPadding)
{
    const auto identity =
        OpenClawGatewayDeviceIdentity::fromPrivateKey(QByteArray::fromHex(rfc8032Vectors[1].privateKey));
    ASSERT_TRUE(identity);
    // Test 2's message is the one byte "r".
    const QString signature = identity->sign(u"r"_s);
    // 64 bytes are 21 groups of three, which take 84 characters, and one byte over, which takes 2
    // more: 86. Padding would make it 88.
    EXPECT_EQ(signature.size(), 86);
    // The decoder needs to be told of the URL alphabet, but takes text without its padding.
    EXPECT_EQ(QByteArray::fromBase64(signature.toLatin1(), QByteArray::Base64UrlEncoding).toHex(),
        QByteArray(rfc8032Vectors[1].signature));
    EXPECT_FALSE(signature.contains(u'=') || signature.contains(u'+') || signature.contains(u'/'));

    // Nine characters but 14 bytes in UTF-8, as the four Cyrillic letters and the ü take two each.
    // Signing the Latin-1 or UTF-16 form would give another signature.
    const QString text = u"v2|ключ|ü"_s;
    EXPECT_EQ(QByteArray::fromBase64(identity->sign(text).toLatin1(), QByteArray::Base64UrlEncoding),
        identity->signature(text.toUtf8()));
}

TEST(OpenClawGatewayDeviceIdentity, OnlyThirtyTwoBytesMakeAKey)
{
    // A wrong length gives no identity. The key is neither filled up from 31 bytes nor cut down
    // from 33.
    EXPECT_FALSE(OpenClawGatewayDeviceIdentity::fromPrivateKey(QByteArray(31, 'k')));
    EXPECT_FALSE(OpenClawGatewayDeviceIdentity::fromPrivateKey(QByteArray(33, 'k')));
    EXPECT_FALSE(OpenClawGatewayDeviceIdentity::fromPrivateKey(QByteArray()));
}

TEST(OpenClawGatewayDeviceIdentity, AGeneratedIdentityIsANewKeyPair)
{
    const OpenClawGatewayDeviceIdentity first = OpenClawGatewayDeviceIdentity::generate();
    const OpenClawGatewayDeviceIdentity second = OpenClawGatewayDeviceIdentity::generate();
    EXPECT_NE(first.deviceId(), second.deviceId());
    // A SHA-256 hash is 32 bytes, two hex digits each.
    EXPECT_EQ(first.deviceId().size(), 64);
    // 32 bytes are ten groups of three, which take 40 characters, and two bytes over, which take
    // 3: 43 without the "=".
    EXPECT_EQ(first.publicKey().size(), 43);
    // The private bytes are enough to bring the pair back, so the same public key must come out.
    const auto again = OpenClawGatewayDeviceIdentity::fromPrivateKey(first.privateKeyRawRepresentation());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->publicKey(), first.publicKey());
}

} // namespace
} // namespace quorell::openclawdeviceidentitytest
