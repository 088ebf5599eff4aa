/*
 * Reads the personal assistant's role as the signed-in user and again without a token.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

#include <gtest/gtest.h>

namespace quorell::fake {
namespace {

class RoleRoutesTest : public DemoBackendFixture
{};

TEST_F(RoleRoutesTest, ThePersonalAssistantNamesItsConnectionToTheSignedInUserOnly)
{
    serveSignedIn();
    const QString path = QStringLiteral("/api/v1/roles/personal-ombry");

    const net::HTTPResponse ombry = call("GET", path);
    ASSERT_EQ(ombry.status, 200);
    const QJsonObject role = QJsonDocument::fromJson(ombry.body).object();
    // The expected id comes from the seed file, so reseeding the demo needs no change here.
    const QString seededId = fixture(QStringLiteral("demo/roles.json"))[QStringLiteral("personal_ombry_id")].toString();
    EXPECT_EQ(role[QStringLiteral("id")].toString(), seededId);
    // toString() gives an empty string for a missing key or a value that isn't text, so this one
    // check covers those cases too.
    for (const char *key : {"provider_account_id", "provider", "model"})
        EXPECT_FALSE(role[QLatin1StringView(key)].toString().isEmpty()) << key << ": the first check finds it ready";

    idToken.clear();
    EXPECT_EQ(call("GET", path).status, 401);
}

} // namespace
} // namespace quorell::fake
