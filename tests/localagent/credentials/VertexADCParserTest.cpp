// Google credential JSON: service-account keys and authorized-user
// application-default credentials.

#include "localagent/credentials/VertexADCParser.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::vertexadcparsertest {
namespace {

const QString serviceAccount =
    uR"({"type": "service_account", "project_id": "proj-1", "private_key": "-----BEGIN PRIVATE KEY-----\n..."})"_s;
const QString authorizedUser =
    uR"({"type": "authorized_user", "client_id": "id", "client_secret": "cs", "refresh_token": "rt", "quota_project_id": "quota-1"})"_s;

TEST(VertexADCParser, ServiceAccounts)
{
    const std::optional<VertexADCParser::ParsedConfig> parsed =
        VertexADCParser::parseServiceAccount(u"\n  "_s + serviceAccount + u"\r\n"_s);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->credentialJSON, serviceAccount);
    EXPECT_EQ(parsed->projectId, u"proj-1"_s);

    struct Case
    {
        QString text;
        std::optional<std::optional<QString>> projectId; // outer: accepted at all
    };
    const Case cases[] = {
        {uR"({"type": "service_account", "private_key": "k"})"_s, std::optional<QString>{}},
        {uR"({"type": "service_account", "private_key": "k", "project_id": 7})"_s, std::optional<QString>{}},
        {uR"({"type": "service_account", "private_key": "k", "project_id": ""})"_s, std::optional<QString>{u""_s}},
        {uR"({"type": "Service_Account", "private_key": "k"})"_s, std::nullopt},
        {uR"({"type": "service_account"})"_s, std::nullopt},
        {uR"({"type": "service_account", "private_key": null})"_s, std::nullopt},
        {uR"({"type": ["service_account"], "private_key": "k"})"_s, std::nullopt},
        {uR"([{"type": "service_account", "private_key": "k"}])"_s, std::nullopt},
        {uR"({"type": "service_account", "private_key": "k")"_s, std::nullopt},
        {authorizedUser, std::nullopt},
        {u"   \n"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<VertexADCParser::ParsedConfig> result = VertexADCParser::parseServiceAccount(c.text);
        ASSERT_EQ(result.has_value(), c.projectId.has_value());
        if (result) {
            EXPECT_EQ(result->projectId, *c.projectId);
        }
    }
}

TEST(VertexADCParser, AuthorizedUsers)
{
    const std::optional<VertexADCParser::ParsedConfig> parsed = VertexADCParser::parseAuthorizedUser(authorizedUser);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->credentialJSON, authorizedUser);
    EXPECT_EQ(parsed->projectId, u"quota-1"_s);

    struct Case
    {
        QString text;
        bool accepted;
    };
    const Case cases[] = {
        {uR"({"type": "authorized_user", "client_id": "i", "client_secret": "s", "refresh_token": "r"})"_s, true},
        {uR"({"type": "authorized_user", "client_id": "i", "client_secret": "s", "refresh_token": 1})"_s, false},
        {uR"({"type": "authorized_user", "client_id": "i", "refresh_token": "r"})"_s, false},
        {uR"({"type": "authorized_user", "client_id": "i", "client_secret": {}, "refresh_token": "r"})"_s, false},
        {serviceAccount, false},
        {u"type=authorized_user"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(VertexADCParser::parseAuthorizedUser(c.text).has_value(), c.accepted);
    }
    const QString withoutProject =
        uR"({"type": "authorized_user", "client_id": "i", "client_secret": "s", "refresh_token": "r"})"_s;
    EXPECT_EQ(VertexADCParser::parseAuthorizedUser(withoutProject)->projectId, std::nullopt);
}

} // namespace
} // namespace quorell::vertexadcparsertest
