/*
 * Posts a table of presence reports to the demo backend and checks each status, then sends an
 * accepted report again with no token.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

namespace quorell::fake {
namespace {

using PushPresenceRoutesTest = DemoBackendFixture;

} // namespace

TEST_F(PushPresenceRoutesTest, AcknowledgesWellFormedReportsOfTheSignedInUser)
{
    serveSignedIn();
    // The background row has no visible_thread_id and still gets 200, so that key is optional.
    // When present it must be text, and foreground must be a real boolean: "yes" is refused with
    // 422, not converted.
    const struct
    {
        const char *name;
        QByteArray body;
        int status;
    } cases[] = {
        {"foreground in a thread", R"({"device_id":"studio","platform":"macos","foreground":true,
            "visible_thread_id":"t-1"})",
            200},
        {"background", R"({"device_id":"studio","platform":"macos","foreground":false})", 200},
        {"no device", R"({"platform":"macos","foreground":true})", 422},
        {"foreground as text", R"({"device_id":"studio","platform":"macos","foreground":"yes"})", 422},
        {"thread as a number", R"({"device_id":"studio","platform":"macos","foreground":true,
            "visible_thread_id":7})",
            422},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const net::HTTPResponse response = call("POST", QStringLiteral("/api/v1/notifications/presence"), c.body);
        EXPECT_EQ(response.status, c.status);
        if (c.status == 200)
            EXPECT_EQ(QJsonDocument::fromJson(response.body).object(),
                QJsonObject({{QStringLiteral("acknowledged"), true}}));
    }

    // The body is the one that got 200 in the loop, so the cleared token is the only difference
    // behind the 401.
    idToken.clear();
    EXPECT_EQ(call("POST", QStringLiteral("/api/v1/notifications/presence"), cases[0].body).status, 401);
}

} // namespace quorell::fake
