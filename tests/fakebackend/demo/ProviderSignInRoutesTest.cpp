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
    EXPECT_EQ(QJsonDocument::fromJson(call("POST", entra + QStringLiteral("poll"), flow).body)[QStringLiteral("status")],
        QStringLiteral("pending"));
    EXPECT_EQ(QJsonDocument::fromJson(call("POST", entra + QStringLiteral("poll"), flow).body)[QStringLiteral("status")],
        QStringLiteral("authorized"));
    const net::HTTPResponse subscriptions = call("POST", entra + QStringLiteral("subscriptions"), flow);
    ASSERT_EQ(subscriptions.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(subscriptions.body).array().size(), 1);

    // Once cancelled the flow is gone.
    EXPECT_EQ(call("POST", entra + QStringLiteral("cancel"), flow).status, 200);
    EXPECT_EQ(call("POST", entra + QStringLiteral("subscriptions"), flow).status, 409);
    EXPECT_EQ(QJsonDocument::fromJson(call("POST", entra + QStringLiteral("poll"), flow).body)[QStringLiteral("status")],
        QStringLiteral("canceled"));
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/provider-accounts/codex/poll"),
                  signInJson({{QStringLiteral("device_auth_id"), QStringLiteral("never-issued")}}))
                  .status,
        404);

    idToken.clear();
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/provider-accounts/codex/device-code"), "{}").status, 401);
}

} // namespace
} // namespace quorell::fake
