#include "tests/fakebackend/DemoBackendFixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include <gtest/gtest.h>

namespace quorell::fake {
namespace {

using ProviderSignInRoutesTest = DemoBackendFixture;

QByteArray signInJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

TEST_F(ProviderSignInRoutesTest, DiscoveryAnswersOnlyAFlowAuthorizedForItAndUnknownFlowsAreRefused)
{
    serveSignedIn();
    const QString entra = QStringLiteral("/api/v1/provider-accounts/azure/entra/");
    const net::HTTPResponse code = call("POST", entra + QStringLiteral("device-code"),
        signInJson({{QStringLiteral("display_name"), QStringLiteral("Work Azure")},
            {QStringLiteral("discover_resources"), true}}));
    ASSERT_EQ(code.status, 200);
    const QString flowId = QJsonDocument::fromJson(code.body)[QStringLiteral("flow_id")].toString();
    const QByteArray flow = signInJson({{QStringLiteral("flow_id"), flowId}});

    EXPECT_EQ(call("POST", entra + QStringLiteral("subscriptions"), flow).status, 409);
    EXPECT_EQ(
        QJsonDocument::fromJson(call("POST", entra + QStringLiteral("poll"), flow).body)[QStringLiteral("status")],
        QStringLiteral("pending"));
    EXPECT_EQ(
        QJsonDocument::fromJson(call("POST", entra + QStringLiteral("poll"), flow).body)[QStringLiteral("status")],
        QStringLiteral("authorized"));
    const net::HTTPResponse subscriptions = call("POST", entra + QStringLiteral("subscriptions"), flow);
    ASSERT_EQ(subscriptions.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(subscriptions.body).array().size(), 1);

    // Once cancelled the flow is gone.
    EXPECT_EQ(call("POST", entra + QStringLiteral("cancel"), flow).status, 200);
    EXPECT_EQ(call("POST", entra + QStringLiteral("subscriptions"), flow).status, 409);
    EXPECT_EQ(
        QJsonDocument::fromJson(call("POST", entra + QStringLiteral("poll"), flow).body)[QStringLiteral("status")],
        QStringLiteral("canceled"));
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/provider-accounts/codex/poll"),
                  signInJson({{QStringLiteral("device_auth_id"), QStringLiteral("never-issued")}}))
                  .status,
        404);

    idToken.clear();
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/provider-accounts/codex/device-code"), "{}").status, 401);
}

// A sign-in that names a stored connection renews it: the list keeps one
// connection of that id, with the new settings, instead of gaining a twin.
TEST_F(ProviderSignInRoutesTest, AMicrosoftSignInForAStoredConnectionRenewsItInPlace)
{
    serveSignedIn();
    const QString teamAzure = QStringLiteral("e7f8a9b0-0004-4c00-8000-000059030002");
    const auto listed = [this] {
        return QJsonDocument::fromJson(call("GET", QStringLiteral("/api/v1/provider-accounts")).body).array();
    };
    const qsizetype before = listed().size();
    const QString entra = QStringLiteral("/api/v1/provider-accounts/azure/entra/");
    const net::HTTPResponse code = call("POST", entra + QStringLiteral("device-code"),
        signInJson({{QStringLiteral("display_name"), QStringLiteral("Team Azure")},
            {QStringLiteral("account_id"), teamAzure},
            {QStringLiteral("account_config"),
                QJsonObject{{QStringLiteral("auth_mode"), QStringLiteral("entra")},
                    {QStringLiteral("deployment_name"), QStringLiteral("gpt-4o-mini")}}}}));
    ASSERT_EQ(code.status, 200);
    const QByteArray flow =
        signInJson({{QStringLiteral("flow_id"), QJsonDocument::fromJson(code.body)[QStringLiteral("flow_id")]}});
    call("POST", entra + QStringLiteral("poll"), flow);
    const QJsonObject done = QJsonDocument::fromJson(call("POST", entra + QStringLiteral("poll"), flow).body).object();
    EXPECT_EQ(done[QStringLiteral("status")], QStringLiteral("complete"));
    EXPECT_EQ(done[QStringLiteral("account_id")], teamAzure);

    const QJsonArray after = listed();
    ASSERT_EQ(after.size(), before);
    int withId = 0;
    for (const QJsonValue &account : after) {
        if (account[QStringLiteral("id")] != teamAzure)
            continue;
        ++withId;
        EXPECT_EQ(account[QStringLiteral("display_name")], QStringLiteral("Team Azure"));
        EXPECT_EQ(account[QStringLiteral("account_config")][QStringLiteral("deployment_name")],
            QStringLiteral("gpt-4o-mini"));
    }
    EXPECT_EQ(withId, 1);
}

} // namespace
} // namespace quorell::fake
