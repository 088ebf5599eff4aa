// Digests as text: two lowercase digits per byte.

#include "models/timeline/HexDigest.h"

#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>

using namespace quorell;

TEST(HexDigest, EachByteIsTwoLowercaseDigits)
{
    // The length is passed because the second byte is zero, where a plain C string would end. The
    // bytes cover a leading zero digit and values above 127.
    const QByteArray bytes("\x0a\x00\xff\x10\x9b", 5);
    EXPECT_EQ(hexByteStrings(bytes),
        (QStringList{QStringLiteral("0a"), QStringLiteral("00"), QStringLiteral("ff"), QStringLiteral("10"),
            QStringLiteral("9b")}));
}

TEST(HexDigest, JoinedDigestIsTheStandardSha256Text)
{
    const QByteArray digest = QCryptographicHash::hash(QByteArrayLiteral("abc"), QCryptographicHash::Sha256);
    const QStringList parts = hexByteStrings(digest);
    // SHA-256 gives 32 bytes, so 32 parts, which join without a separator to 64 digits.
    EXPECT_EQ(parts.size(), 32);
    EXPECT_EQ(parts.join(QString()),
        QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}
