// The two reconciliation actions: their requests, and one run sent for its user
// without a body.

#include "api/assets/AssetReconciliationAPI.h"

#include "api/assets/AssetRequests.h"
#include "api/client/APIError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

using namespace quorell;
using namespace quorell::test;

namespace {

using AssetReconciliationAPIWire = APIClientFixture;

} // namespace

// Pins path, HTTP method and policy on the specs themselves; neither action is called here.
TEST(AssetReconciliationAPI, BothActionsArePostsWithTheKeyWhenItCanBeHad)
{
    // One policy serves both rows, so a change to auth, key or decode mode in just one action
    // fails here.
    const EndpointPolicy policy{.requiresAuth = true,
        .includeEncryptionKey = true,
        .decodeMode = APIDecodeMode::strict};
    expectSpecCases({
        {AssetsAPI::resealDefaultWyrleAssetsSpec(), "/assets/actions/reseal-default-wyrle", HTTPMethod::post, policy},
        {AssetsAPI::reconcileAutomationAssetsSpec(), "/assets/actions/reconcile-automation", HTTPMethod::post, policy},
    });
}

// The order of the three calls matters: the later two are judged by what the first one left behind
// and by state changed in between.
TEST_F(AssetReconciliationAPIWire, ARunIsSentWithoutABodyForItsUserOnly)
{
    backend.on("POST", "/api/v1/assets/actions/reconcile-automation")
        .always(fake::Reply::json(object(R"({"scanned":9,"reconciled":3,"failed":1,"remaining":5})")));
    // The client accepts uid-1 as its signed-in user, so this call goes out. The reply has just
    // the four counts, which is enough even for a strict decode.
    const AssetReconciliationResult result = runTask(AssetsAPI::reconcileAutomationAssets(u8("uid-1"), *client));
    EXPECT_EQ(result.reconciled, 3);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.remaining, 5);
    EXPECT_EQ(sent().bodySize, 0);
    EXPECT_EQ(sent().header("X-Wyrle-Key"), key.toLatin1());

    // This reply exists so that a request wrongly sent for uid-2 would succeed and return no
    // error, which the next assertion catches.
    backend.on("POST", "/api/v1/assets/actions/reseal-default-wyrle")
        .always(fake::Reply::json(object(R"({"scanned":0,"reconciled":0,"failed":0,"remaining":0})")));
    const std::optional<APIError> otherUser = apiErrorOf(AssetsAPI::resealDefaultWyrleAssets(u8("uid-2"), *client));
    ASSERT_TRUE(otherUser);
    EXPECT_NE(otherUser->caseAs<apierror::NoAuthToken>(), nullptr);
    // The one request counted is the successful run above.
    EXPECT_EQ(backend.requests().size(), 1) << "never sent for a user who is not signed in";

    // Set only now, because the first run needed the key. Going back to uid-1 gets past the user
    // check, which leaves the key as the only thing that can fail.
    keyFailure = std::make_exception_ptr(KeyNotFound());
    const std::optional<APIError> keyless = apiErrorOf(AssetsAPI::resealDefaultWyrleAssets(u8("uid-1"), *client));
    ASSERT_TRUE(keyless);
    EXPECT_NE(keyless->caseAs<apierror::EncryptionKeyUnavailable>(), nullptr) << "a write never goes without the key";
}
