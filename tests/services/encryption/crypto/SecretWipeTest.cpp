#include "services/encryption/crypto/SecretWipe.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

TEST(SecretWipe, WipingASharedSecretLeavesTheOtherHoldersCopy)
{
    QByteArray bytes = QByteArrayLiteral("secret bytes").toLower();
    const QByteArray otherBytes = bytes;
    wipeSecret(bytes);
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(otherBytes, QByteArrayLiteral("secret bytes"));

    QString text = QStringLiteral("secret text");
    text.detach();
    const QString otherText = text;
    wipeSecret(text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(otherText, QStringLiteral("secret text"));

    QString own = QStringLiteral("own");
    own.detach();
    wipeSecret(own);
    EXPECT_TRUE(own.isNull());

    // A copy held briefly leaves the holder's bytes as they were.
    const QByteArray held = QByteArrayLiteral("held").toUpper();
    {
        const WipedBytes copy(held);
        EXPECT_EQ(copy.bytes(), QByteArrayLiteral("HELD"));
    }
    EXPECT_EQ(held, QByteArrayLiteral("HELD"));
}

} // namespace
} // namespace quorell
