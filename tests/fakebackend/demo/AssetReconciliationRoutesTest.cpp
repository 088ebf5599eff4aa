#include "tests/fakebackend/DemoBackendFixture.h"

namespace quorell::fake {
namespace {

class AssetReconciliationRoutesTest : public DemoBackendFixture
{};

// The app asks for both runs after every sign-in: the demo answers that there
// was nothing to do, and asks for a sign-in as the backend does.
TEST_F(AssetReconciliationRoutesTest, BothRunsFindNothingToDoForTheSignedInUser)
{
    serveSignedIn();
    for (const QString &path : {QStringLiteral("/api/v1/assets/actions/reseal-default-wyrle"),
             QStringLiteral("/api/v1/assets/actions/reconcile-automation")}) {
        const net::HTTPResponse answer = call("POST", path);
        ASSERT_EQ(answer.status, 200) << path.toStdString();
        const QJsonObject counts = QJsonDocument::fromJson(answer.body).object();
        for (const QString &key : {QStringLiteral("scanned"), QStringLiteral("reconciled"), QStringLiteral("failed"),
                 QStringLiteral("remaining")})
            EXPECT_EQ(counts[key], QJsonValue(0)) << key.toStdString();
    }
    idToken.clear();
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/assets/actions/reseal-default-wyrle")).status, 401);
}

} // namespace
} // namespace quorell::fake
