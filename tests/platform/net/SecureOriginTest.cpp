/*
 * Checks the two predicates that decide which URLs may be given credentials, from tables of URLs
 * and expected answers. maySendCredentials goes by scheme and host and doesn't mind a path, while
 * isCredentialOrigin also refuses a path beyond a single slash, a query, a fragment and user info.
 * No state is shared between cases.
 */
#include "platform/net/SecureOrigin.h"

#include <QtCore/QUrl>

#include <gtest/gtest.h>

using namespace quorell;

TEST(SecureOrigin, CredentialsGoOverHttpsOrToLoopbackOnly)
{
    const std::pair<const char *, bool> cases[] = {
        {"https://api.example.com/api/v1", true},
        {"HTTPS://API.EXAMPLE.COM", true},
        {"http://127.0.0.1:8080/api/v1", true},
        {"http://127.8.9.10/", true},
        {"http://[::1]:9000/", true},
        {"http://localhost:5000/", true},
        {"http://LocalHost/", true},
        {"http://api.example.com/api/v1", false},
        {"http://10.0.0.2/", false},
        {"http://localhost.example.com/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://[::ffff:192.168.0.1]/", false},
        {"ftp://127.0.0.1/", false},
        {"https:///nohost", false},
        {"", false},
    };
    for (const auto &[url, allowed] : cases)
        EXPECT_EQ(net::maySendCredentials(QUrl(QString::fromUtf8(url))), allowed) << url;
}

TEST(SecureOrigin, ACredentialOriginIsBare)
{
    const std::pair<const char *, bool> cases[] = {
        {"https://id.example.com", true},
        {"https://id.example.com/", true},
        {"http://127.0.0.1:9099", true},
        {"https://id.example.com/v1", false},
        {"https://id.example.com?key=a", false},
        {"https://id.example.com#x", false},
        {"https://user:pw@id.example.com", false},
        {"http://id.example.com", false},
    };
    for (const auto &[url, allowed] : cases)
        EXPECT_EQ(net::isCredentialOrigin(QUrl(QString::fromUtf8(url))), allowed) << url;
}
