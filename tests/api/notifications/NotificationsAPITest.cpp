#include "api/client/APIError.h"
#include "api/notifications/NotificationsAPI.h"
#include "base/json/Document.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/api/client/SpecCases.h"
#include "tests/support/TestText.h"

using namespace quorell;
using namespace quorell::test;

TEST(NotificationsAPI, RequestBuilders)
{
    const auto policy = [](APIDecodeMode mode) { return EndpointPolicy{.requiresAuth = true, .decodeMode = mode}; };
    expectSpecCases({
        {NotificationsAPI::registerDeviceSpec(), QStringLiteral("/notifications/devices"), HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {NotificationsAPI::deleteDeviceSpec(QStringLiteral("tok:1/x y")),
            QStringLiteral("/notifications/devices/tok%3A1%2Fx%20y"), HTTPMethod::delete_,
            policy(APIDecodeMode::allowEmptyBody)},
        {NotificationsAPI::reportPresenceSpec(), QStringLiteral("/notifications/presence"), HTTPMethod::post,
            policy(APIDecodeMode::strict)},
        {NotificationsAPI::requestActionSpec(QStringLiteral("r?1")),
            QStringLiteral("/notifications/requests/r%3F1/action"), HTTPMethod::post, policy(APIDecodeMode::strict)},
    });
}

TEST(NotificationsAPI, RecordsCodeBothWays)
{
    using namespace NotificationsAPI;
    const RegisterDeviceRequest bare{.deviceId = QStringLiteral("d"),
        .platform = QStringLiteral("macos"),
        .apnsToken = QStringLiteral("tok"),
        .enabled = true};
    EXPECT_EQ(bare.toJson(), object(R"({"device_id":"d","platform":"macos","apns_token":"tok","enabled":true})"));
    RegisterDeviceRequest keyed = bare;
    keyed.pushPublicKey = QStringLiteral("k+/=");
    EXPECT_EQ(keyed.toJson().value(QStringLiteral("push_public_key")).toString(), QStringLiteral("k+/="));
    EXPECT_EQ(json::decode<RegisterDeviceRequest>(json::encode(keyed)), keyed);
    EXPECT_FALSE(reads<RegisterDeviceRequest>(R"({"device_id":"d","platform":"macos","apns_token":"t"})"));

    const PushPresenceRequest hidden{.deviceId = QStringLiteral("d"), .platform = QStringLiteral("macos")};
    EXPECT_EQ(hidden.toJson(), object(R"({"device_id":"d","platform":"macos","foreground":false})"));
    EXPECT_EQ(json::decode<PushPresenceRequest>(json::encode(hidden)), hidden);

    const NotificationActionRequest deny{.action = NotificationRequestAction::deny,
        .actionTokenId = QStringLiteral("a"),
        .deviceId = QStringLiteral("d")};
    EXPECT_EQ(deny.toJson(), object(R"({"action":"deny","action_token_id":"a","device_id":"d"})"));
    EXPECT_EQ(json::decode<NotificationActionRequest>(json::encode(deny)), deny);
    EXPECT_FALSE(reads<NotificationActionRequest>(R"({"action":"maybe","action_token_id":"a","device_id":"d"})"));

    const auto handled = json::decode<NotificationActionResponse>(
        R"({"request_id":"r","request_kind":"tool","status":"approved","already_handled":true,"thread_id":null})");
    EXPECT_EQ(handled,
        (NotificationActionResponse{.requestId = QStringLiteral("r"),
            .requestKind = QStringLiteral("tool"),
            .status = QStringLiteral("approved"),
            .alreadyHandled = true}));
    EXPECT_EQ(json::decode<NotificationActionResponse>(json::encode(handled)), handled);
    EXPECT_FALSE(reads<NotificationActionResponse>(R"({"request_id":"r","request_kind":"k","status":"s"})"));

    const QByteArray registration = R"({"id":7,"user_id":"u","device_id":"d","platform":"macos","apns_token":"t",
        "enabled":true,"created_at":"c","updated_at":"u2"})";
    const auto stored = json::decode<DeviceRegistrationResponse>(registration);
    EXPECT_EQ(stored.id, 7);
    EXPECT_EQ(stored.updatedAt, QStringLiteral("u2"));
    EXPECT_EQ(json::decode<DeviceRegistrationResponse>(json::encode(stored)), stored);
    EXPECT_FALSE(reads<DeviceRegistrationResponse>(QByteArray(registration).replace("\"id\":7", "\"id\":\"7\"")));
    EXPECT_FALSE(reads<PushPresenceResponse>("{}"));
}

using NotificationsAPIWire = APIClientFixture;

TEST_F(NotificationsAPIWire, RegistrationIsSentForItsAccountOnlyWhileItsCheckHolds)
{
    const QByteArray reply = R"({"id":7,"user_id":"uid-1","device_id":"d","platform":"macos","apns_token":"tok:1",
        "enabled":true,"created_at":"c","updated_at":"u"})";
    backend.on("POST", "/api/v1/notifications/devices").always(fake::Reply::json(object(reply)));
    const NotificationsAPI::RegisterDeviceRequest request{.deviceId = QStringLiteral("d"),
        .platform = QStringLiteral("macos"),
        .apnsToken = QStringLiteral("tok:1"),
        .enabled = true};
    int asked = 0;
    bool proceed = true;
    const auto check = [&]() -> QCoro::Task<bool> {
        ++asked;
        co_return proceed;
    };

    const auto registered = runTask(NotificationsAPI::registerDevice(request, QStringLiteral("uid-1"), check, *client));
    EXPECT_EQ(registered.id, 7);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(object(sent().body), request.toJson());
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));

    proceed = false;
    const auto refused = apiErrorOf(NotificationsAPI::registerDevice(request, QStringLiteral("uid-1"), check, *client));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->caseAs<apierror::NoAuthToken>());
    proceed = true;
    EXPECT_TRUE(apiErrorOf(NotificationsAPI::registerDevice(request, QStringLiteral("uid-2"), check, *client)))
        << "another account is signed in";
    EXPECT_EQ(backend.requests().size(), 1);

    backend.on("POST", "/api/v1/notifications/devices").once(fake::Reply::json(object(R"({"id":7})")));
    const auto undecodable =
        apiErrorOf(NotificationsAPI::registerDevice(request, QStringLiteral("uid-1"), check, *client));
    ASSERT_TRUE(undecodable);
    EXPECT_TRUE(undecodable->caseAs<apierror::DecodingError>());
}

TEST_F(NotificationsAPIWire, DeleteAndAnswerThroughTheClient)
{
    backend.on("DELETE", "/api/v1/notifications/devices/{id}").always(fake::Reply::empty(204));
    backend.on("POST", "/api/v1/notifications/requests/{id}/action")
        .always(fake::Reply::json(object(R"({"request_id":"r/1","request_kind":"tool","status":"denied",
            "action":"deny","already_handled":false})")));

    runTask(NotificationsAPI::deleteDevice(QStringLiteral("tok:1/2"), QStringLiteral("uid-1"), *client));
    EXPECT_EQ(backend.requests().last().target, "/api/v1/notifications/devices/tok%3A1%2F2");
    EXPECT_EQ(backend.requests().last().header("Authorization"), "Bearer id-token-1");
    EXPECT_FALSE(backend.requests().last().hasHeader("X-Wyrle-Key"));
    EXPECT_TRUE(apiErrorOf(NotificationsAPI::deleteDevice(QStringLiteral("tok"), QStringLiteral("uid-2"), *client)));
    EXPECT_EQ(backend.requests().size(), 1);

    const NotificationsAPI::NotificationActionRequest deny{.action = NotificationRequestAction::deny,
        .actionTokenId = QStringLiteral("tok"),
        .deviceId = QStringLiteral("d")};
    const auto answer =
        runTask(NotificationsAPI::performRequestAction(QStringLiteral("r/1"), deny, QStringLiteral("uid-1"), *client));
    EXPECT_EQ(answer.action, QStringLiteral("deny"));
    const fake::Request &post = backend.requests().last();
    EXPECT_EQ(post.target, "/api/v1/notifications/requests/r%2F1/action");
    EXPECT_EQ(object(post.body), deny.toJson());
    EXPECT_EQ(post.header("Authorization"), "Bearer id-token-1");
    EXPECT_FALSE(post.hasHeader("X-Wyrle-Key"));

    // The answer belongs to the notification's account, never to whoever else is signed in.
    EXPECT_TRUE(apiErrorOf(
        NotificationsAPI::performRequestAction(QStringLiteral("r/1"), deny, QStringLiteral("uid-2"), *client)));
    EXPECT_EQ(backend.requests().size(), 2);
}

TEST_F(NotificationsAPIWire, PresenceGoesOutForItsAccountAndOnlyWhenStillWanted)
{
    backend.on("POST", "/api/v1/notifications/presence").always(fake::Reply::json(object(R"({"acknowledged":true})")));
    const NotificationsAPI::PushPresenceRequest shown{.deviceId = QStringLiteral("studio.dev3"),
        .platform = QStringLiteral("macos"),
        .foreground = true,
        .visibleThreadId = QStringLiteral("t/1")};
    const auto proceed = [](bool answer) { return [answer]() -> QCoro::Task<bool> { co_return answer; }; };

    EXPECT_TRUE(
        runTask(NotificationsAPI::reportPresence(shown, QStringLiteral("uid-1"), proceed(true), *client)).acknowledged);
    const fake::Request &post = sent();
    EXPECT_EQ(post.target, "/api/v1/notifications/presence");
    EXPECT_EQ(object(post.body), object(R"({"device_id":"studio.dev3","platform":"macos","foreground":true,
        "visible_thread_id":"t/1"})"));
    EXPECT_EQ(post.header("Authorization"), "Bearer id-token-1");
    EXPECT_FALSE(post.hasHeader("X-Wyrle-Key"));

    // No account named: whoever is signed in.
    runTask(NotificationsAPI::reportPresence(shown, std::nullopt, {}, *client));
    EXPECT_EQ(backend.requests().size(), 2);

    // Another account signed in, or the check saying no just before it leaves: nothing goes out.
    const auto refused = [&](std::optional<QString> account, bool answer) {
        const std::optional<APIError> error =
            apiErrorOf(NotificationsAPI::reportPresence(shown, std::move(account), proceed(answer), *client));
        return error && error->caseAs<apierror::NoAuthToken>();
    };
    EXPECT_TRUE(refused(QStringLiteral("uid-2"), true));
    EXPECT_TRUE(refused(QStringLiteral("uid-1"), false));
    EXPECT_EQ(backend.requests().size(), 2);

    // A reply without its acknowledgement is a failed report.
    backend.on("POST", "/api/v1/notifications/presence").always(fake::Reply::json(object("{}")));
    EXPECT_TRUE(apiErrorOf(NotificationsAPI::reportPresence(shown, std::nullopt, {}, *client)));
}
