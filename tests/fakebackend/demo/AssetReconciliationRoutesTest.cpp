#include "tests/fakebackend/DemoBackendFixture.h"

namespace quorell::fake {
namespace {

class AssetReconciliationRoutesTest : public DemoBackendFixture
{
};

// Both reconciliations the app asks for after a sign-in find nothing to do:
// the default wyrle's assets were looked at, none changed, none are left.
TEST_F(AssetReconciliationRoutesTest, BothActionsFindNothingToReconcile)
{
    serveSignedIn();
    struct Case
    {
        const char *path;
        bool scansAssets;
    };
    for (const Case &action : {Case{"/api/v1/assets/actions/reseal-default-wyrle", true},
             Case{"/api/v1/assets/actions/reconcile-automation", false}}) {
        SCOPED_TRACE(action.path);
        const net::HTTPResponse answer = call("POST", QString::fromLatin1(action.path));
        ASSERT_EQ(answer.status, 200);
        const QJsonObject result = QJsonDocument::fromJson(answer.body).object();
        EXPECT_EQ(result[QStringLiteral("scanned")].toInteger() > 0, action.scansAssets);
        for (const char *count : {"reconciled", "failed", "remaining"})
            EXPECT_EQ(result[QLatin1String(count)], QJsonValue(0)) << count;
    }
}

} // namespace
} // namespace quorell::fake
