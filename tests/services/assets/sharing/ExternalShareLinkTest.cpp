// The link a share gives out: its fragment, and the viewer addresses it
// refuses, judged on their raw text.

#include "services/assets/sharing/ExternalShareLink.h"

#include "services/encryption/crypto/SymmetricKey.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

// Takes the link apart as text: what stands before the hash is the viewer address as given, what
// follows splits at the dots. The id goes in with capital letters and has to come out without
// them.
TEST(ExternalShareLink, TheFragmentIsTheLowerCaseShareIdAndBothSecrets)
{
    const SymmetricKey grantSecret = SymmetricKey::generate();
    const SymmetricKey shareKey = SymmetricKey::generate();
    const std::optional<QUrl> link = externalShareLink(u8("https://viewer.example/s"),
        u8("6F9619FF-8B86-D011-B42D-00C04FC964FF"), grantSecret, shareKey);
    ASSERT_TRUE(link);

    const QString text = link->toString(QUrl::FullyEncoded);
    const qsizetype hash = text.indexOf(u'#');
    ASSERT_GT(hash, 0);
    EXPECT_EQ(text.left(hash), u8("https://viewer.example/s"));
    const QStringList parts = text.sliced(hash + 1).split(u'.');
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], u8("6f9619ff-8b86-d011-b42d-00c04fc964ff"));
    // 43 characters are 32 bytes in base64 without padding: 256 bits at six per character make
    // 42.7, rounded up. The length is checked before decoding because fromBase64 skips characters
    // it does not know, so padding or stray text would otherwise pass.
    ASSERT_EQ(parts[1].size(), 43);
    ASSERT_EQ(parts[2].size(), 43);
    const auto decoded = [](const QString &part) {
        return QByteArray::fromBase64(part.toLatin1(), QByteArray::Base64UrlEncoding);
    };
    EXPECT_EQ(decoded(parts[1]), grantSecret.rawBytes());
    EXPECT_EQ(decoded(parts[2]), shareKey.rawBytes());
    EXPECT_EQ(link->fragment(QUrl::FullyEncoded), text.sliced(hash + 1));
}

TEST(ExternalShareLink, OnlyExactHttpsOrLocalHttpViewersWithoutQueryOrFragmentAreTaken)
{
    const struct
    {
        const char *viewer;
        bool accepted;
    } cases[] = {
        {"https://viewer.example/s", true},
        {"https://viewer.example", true},
        {"https://viewer.example:8443/share/view", true},
        {"http://localhost/s", true},
        {"http://localhost:3000/s", true},
        {"http://127.0.0.1:8080/s", true},
        {"HTTPS://viewer.example/s", false},
        {"Https://viewer.example/s", false},
        {"HTTP://localhost/s", false},
        {"http://viewer.example/s", false},
        {"http://LOCALHOST/s", false},
        {"http://localhost.example/s", false},
        {"http://127.0.0.2/s", false},
        {"http://[::1]/s", false},
        {"http:/s", false},
        {"http:///s", false},
        {"https:///s", false},
        {"https://viewer.example/s?", false},
        {"https://viewer.example/s?a=1", false},
        {"https://viewer.example/s#", false},
        {"https://viewer.example/s#old", false},
        {"ftp://viewer.example/s", false},
        {"javascript:alert(1)", false},
        {"/s/relative", false},
        {"viewer.example/s", false},
        {"https://viewer example/s", false},
        {"", false},
    };
    const SymmetricKey secret = SymmetricKey::generate();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.viewer);
        // One key serves as both secrets and the share id stays the same, so the viewer address
        // alone decides each case.
        const std::optional<QUrl> link = externalShareLink(u8(c.viewer), u8("share-1"), secret, secret);
        EXPECT_EQ(link.has_value(), c.accepted);
    }
}
