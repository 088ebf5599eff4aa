// The live settings update against the fake backend: the body it sends for
// each choice, that it goes only for the user it was made for and never with
// the account key, and the failures it passes on.

#include "app/root/APISettingsAccountSaver.h"

#include "api/client/APIError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

#include <vector>

using namespace quorell;
using namespace quorell::test;

namespace {

using APISettingsAccountSaverWire = APIClientFixture;

} // namespace

// Each case sends one save and checks the request that went out as well as the user that came
// back.
TEST_F(APISettingsAccountSaverWire, SendsOnlyTheChoicesGivenForItsUserWithoutTheAccountKey)
{
    struct Case
    {
        const char *name;
        SettingsSaveValues values;
        const char *body;
    };
    // The first row sets neither optional choice, and its body has neither key: an unset choice is
    // left out rather than sent as null.
    const std::vector<Case> cases{
        {"untouched choices left out", {.notifications = true, .animatedBackgrounds = false},
            R"({"settings":{"notifications":true,"animated_backgrounds":false}})"},
        {"expiry given",
            {.notifications = false, .animatedBackgrounds = true, .approvalExpiry = ApprovalExpiry::threeDays},
            R"({"settings":{"notifications":false,"animated_backgrounds":true,"approval_expiry":"3d"}})"},
        {"both given",
            {.notifications = true,
                .animatedBackgrounds = true,
                .approvalExpiry = ApprovalExpiry::wait,
                .liveActivity = LiveActivityChoice::perHandoff},
            R"({"settings":{"notifications":true,"animated_backgrounds":true,"approval_expiry":"wait","live_activity":"per_handoff"}})"},
    };
    // The reply is the same for each case, whatever was sent.
    backend.on("PUT", "/api/v1/auth/me")
        .always(fake::Reply::json(object(R"({"id":"uid-1","email":"a@b.c","settings":{"approval_expiry":"3d"}})")));
    const APISettingsAccountSaver saver(*client);
    for (const Case &c : cases) {
        // Drops the request of the previous case, so that the checks below read this one's.
        backend.clearRequests();
        const User user = runTask(saver(u8("uid-1"), c.values, {}));
        // The returned user comes from the reply, not from the values passed in: the last case
        // sends "wait" and still gets "3d" back.
        EXPECT_EQ(user.settings->approvalExpiry, u8("3d")) << c.name;
        // Compared as parsed objects, so the order of keys and the spacing do not matter, but a
        // surplus key does.
        EXPECT_EQ(QJsonDocument::fromJson(sent().body).object(), object(c.body)) << c.name;
        EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1") << c.name;
        EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key")) << c.name;
    }
}

TEST_F(APISettingsAccountSaverWire, FailuresReachTheCallerAndAnotherUsersSaveIsNeverSent)
{
    struct Case
    {
        const char *name;
        fake::Reply reply;
        std::optional<int> status;
        std::optional<QString> message;
    };
    // The message is expected from the "detail" of the body. An empty object, as with the 404, or
    // no body at all, as with the 500, leaves it unset while the status is still reported.
    const std::vector<Case> cases{
        {"400 with a message", fake::Reply::json(object(R"({"detail":"Unknown expiry"})"), 400), 400,
            u8("Unknown expiry")},
        {"404", fake::Reply::json(object(R"({})"), 404), 404, std::nullopt},
        {"422", fake::Reply::json(object(R"({"detail":"Bad settings"})"), 422), 422, u8("Bad settings")},
        {"500", fake::Reply::empty(500), 500, std::nullopt},
    };
    const APISettingsAccountSaver saver(*client);
    for (const Case &c : cases) {
        backend.clearRequests();
        // Set again for each case and before the call, since the save is answered by whatever the
        // route holds then.
        backend.on("PUT", "/api/v1/auth/me").always(c.reply);
        const std::optional<APIError> error = apiErrorOf(saver(u8("uid-1"), {}, {}));
        ASSERT_TRUE(error) << c.name;
        // Gives null when the error is of another kind, hence the check before it is read.
        const auto *http = error->caseAs<apierror::HTTPError>();
        ASSERT_NE(http, nullptr) << c.name;
        EXPECT_EQ(http->statusCode, c.status) << c.name;
        EXPECT_EQ(http->message, c.message) << c.name;
    }

    backend.clearRequests();
    // A 401 is not reported as an HTTP error with a status like those above, but as a kind of its
    // own.
    backend.on("PUT", "/api/v1/auth/me").always(fake::Reply::empty(401));
    const std::optional<APIError> unauthorized = apiErrorOf(saver(u8("uid-1"), {}, {}));
    ASSERT_TRUE(unauthorized);
    EXPECT_NE(unauthorized->caseAs<apierror::Unauthorized>(), nullptr);

    backend.clearRequests();
    // The client is signed in as uid-1, so a save made for uid-2 must be refused before sending.
    // The route still answers 401, so a request that did go out would not give this error kind.
    const std::optional<APIError> refused = apiErrorOf(saver(u8("uid-2"), {}, {}));
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->caseAs<apierror::NoAuthToken>(), nullptr);
    EXPECT_TRUE(backend.requests().isEmpty()) << "nothing goes out for a user who is not signed in";
}
