/*
 * Checks the calls that read and change a person's profile, settings, key fingerprint and
 * statistics. The first tests need no server: they compare request bodies, reply decoding and
 * specs directly. The later ones run the client against the fixture's backend and look at what was
 * sent, above all which key header goes out and for which user. A call made for one user must fail
 * without a request when another is signed in.
 */
#include "api/authprofile/AuthProfileAPI.h"
#include "api/client/APIError.h"
#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>

using namespace quorell;
using namespace quorell::test;

TEST(AuthProfileAPI, BodiesLeaveAbsentMembersOut)
{
    // Two styles of body stand side by side. UpdateUserRequest omits what is unset, so the default
    // gives "{}". UpdateProfileRequest writes empty strings, and UpdateSettingsRequest writes both
    // booleans even when false, omitting just the approval expiry and the live activity when they
    // are unset.
    const struct
    {
        QJsonObject written;
        const char *expected;
    } cases[] = {
        {AuthProfileAPI::UpdateUserRequest{}.toJson(), "{}"},
        {AuthProfileAPI::UpdateUserRequest{.name = QStringLiteral("Ada")}.toJson(), R"({"name":"Ada"})"},
        {AuthProfileAPI::UpdateUserRequest{.name = QStringLiteral("Ada"),
             .profile = UserProfile{.role = QStringLiteral("eng")}}
                .toJson(),
            R"({"name":"Ada","profile":{"role":"eng"}})"},
        {AuthProfileAPI::UpdateUserSettingsRequest{}.toJson(), R"({"settings":{}})"},
        {AuthProfileAPI::UpdateUserSettingsRequest{.settings = {.hasCompletedOnboarding = true}}.toJson(),
            R"({"settings":{"has_completed_onboarding":true}})"},
        {AuthProfileAPI::UpdateProfileRequest{}.toJson(), R"({"profile":{"organization":"","role":""}})"},
        {AuthProfileAPI::UpdateSettingsRequest{}.toJson(),
            R"({"settings":{"notifications":false,"animated_backgrounds":false}})"},
        {AuthProfileAPI::UpdateSettingsRequest{.settings = {.notifications = true,
                                                   .approvalExpiry = QStringLiteral("3d"),
                                                   .liveActivity = QStringLiteral("none")}}
                .toJson(),
            R"({"settings":{"notifications":true,"animated_backgrounds":false,"approval_expiry":"3d","live_activity":"none"}})"},
        {AuthProfileAPI::RegisterKeyFingerprintRequest{.fingerprint = QStringLiteral("ab")}.toJson(),
            R"({"fingerprint":"ab"})"},
    };
    // The expected text is added to the failure message because the cases have no names of their
    // own.
    for (const auto &c : cases)
        EXPECT_EQ(c.written, object(c.expected)) << c.expected;
}

// The reply is lenient about absence but not about types.
TEST(AuthProfileAPI, FingerprintReplyReadsEveryMemberAndNothingIsRequired)
{
    EXPECT_EQ(json::decode<AuthProfileAPI::KeyFingerprintResponse>("{}"), AuthProfileAPI::KeyFingerprintResponse{});
    // The registration time is plain text, so "not a date" is kept as it is. A null previous
    // fingerprint reads like a missing one, which is why the expected record does not set it.
    EXPECT_EQ(json::decode<AuthProfileAPI::KeyFingerprintResponse>(
                  R"({"fingerprint":"f","registered_at":"not a date","fingerprint_changed":true,
                      "previous_fingerprint":null,"message":"m"})"),
        (AuthProfileAPI::KeyFingerprintResponse{.fingerprint = QStringLiteral("f"),
            .registeredAt = QStringLiteral("not a date"),
            .fingerprintChanged = true,
            .message = QStringLiteral("m")}));
    // An optional member of the wrong type throws; it is not treated as absent.
    EXPECT_THROW(json::decode<AuthProfileAPI::KeyFingerprintResponse>(R"({"fingerprint_changed":"yes"})"),
        json::JSONError);
}

TEST(AuthProfileAPI, SpecBuilders)
{
    const APIRequestSpec me = AuthProfileAPI::updateMeSpec();
    EXPECT_EQ(me.path, QStringLiteral("/auth/me"));
    EXPECT_EQ(me.method, HTTPMethod::put);
    // The whole policy is compared, so a flag switched on besides requiresAuth would fail here,
    // the one for the encryption key included.
    EXPECT_EQ(me.policy, (EndpointPolicy{.requiresAuth = true}));
    EXPECT_FALSE(me.headers.has_value());

    const APIRequestSpec reg = AuthProfileAPI::registerKeyFingerprintSpec(QStringLiteral("a2V5+/=="));
    EXPECT_EQ(reg.path, QStringLiteral("/auth/key-fingerprint"));
    EXPECT_EQ(reg.method, HTTPMethod::post);
    EXPECT_EQ(reg.policy, (EndpointPolicy{.requiresAuth = true}));
    // The key goes into the header exactly as given. Its "+", "/" and "=" would be escaped in a
    // path segment but must not be here.
    EXPECT_EQ(reg.headers, (QMap<QByteArray, QByteArray>{{"X-Wyrle-Key", "a2V5+/=="}}));
}

using AuthProfileAPIWire = APIClientFixture;

// Fetches once as the right user, then changes who is signed in and repeats the same call.
TEST_F(AuthProfileAPIWire, FingerprintFetchIsBoundToItsUserAndSendsNoKey)
{
    backend.on("GET", "/api/v1/auth/key-fingerprint")
        .always(fake::Reply::json(QJsonObject{{QStringLiteral("fingerprint"), QStringLiteral("f1")}}));
    const auto reply = runTask(AuthProfileAPI::fetchKeyFingerprint(QStringLiteral("uid-1"), *client));
    EXPECT_EQ(reply.fingerprint, QStringLiteral("f1"));
    EXPECT_EQ(sent().header("Authorization"), "Bearer id-token-1");
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));
    // Goes further than the missing header: the fixture must not have recorded a key being asked
    // for either.
    EXPECT_TRUE(keyAsked.isEmpty());

    // Set after the first call has succeeded, so the only thing that changes is the signed-in
    // user. The request count below stays at one.
    signedIn = QStringLiteral("uid-2");
    const auto otherUser = apiErrorOf(AuthProfileAPI::fetchKeyFingerprint(QStringLiteral("uid-1"), *client));
    ASSERT_TRUE(otherUser.has_value());
    EXPECT_NE(otherUser->caseAs<apierror::NoAuthToken>(), nullptr);
    EXPECT_EQ(backend.requests().size(), 1);
}

TEST_F(AuthProfileAPIWire, RegistrationCarriesTheKeyItRegistersAndNotTheStoredOne)
{
    backend.on("POST", "/api/v1/auth/key-fingerprint").always(fake::Reply::json(QJsonObject{}));
    // The spec brings its own key header, and that value has to reach the wire. The expected user
    // is given through the request options, since the spec does not hold it.
    runTask(client->request<AuthProfileAPI::KeyFingerprintResponse>(
        AuthProfileAPI::registerKeyFingerprintSpec(QStringLiteral("bmV3LWtleQ==")),
        AuthProfileAPI::RegisterKeyFingerprintRequest{.fingerprint = QStringLiteral("fp")},
        {.expectedUserID = QStringLiteral("uid-1")}));
    EXPECT_EQ(sent().header("X-Wyrle-Key"), "bmV3LWtleQ==");
    EXPECT_EQ(QJsonDocument::fromJson(sent().body).object(), object(R"({"fingerprint":"fp"})"));
    EXPECT_TRUE(keyAsked.isEmpty());
}

// Two checks share one client: a profile change that answers with the user, and a fingerprint
// reply with no body at all.
TEST_F(AuthProfileAPIWire, ChangesOfThePersonReturnTheUserAndAnEmptyFingerprintReplyFails)
{
    backend.on("PUT", "/api/v1/auth/me")
        .always(fake::Reply::json(object(R"({"id":"uid-1","email":"a@b.c","name":"Ada"})")));
    // The empty role is sent as an empty string and not left out. The name expected below comes
    // from the reply, as the request does not mention it.
    const User user = runTask(client->request<User>(AuthProfileAPI::updateMeSpec(),
        AuthProfileAPI::UpdateProfileRequest{
            .profile = {.organization = QStringLiteral("Lab"), .role = QStringLiteral("")}}));
    EXPECT_EQ(user.name, QStringLiteral("Ada"));
    EXPECT_EQ(QJsonDocument::fromJson(sent().body).object(), object(R"({"profile":{"organization":"Lab","role":""}})"));
    EXPECT_FALSE(sent().hasHeader("X-Wyrle-Key"));
    EXPECT_FALSE(sent().header("X-Request-Id").isEmpty());

    // All members of this reply are optional, so "{}" would read, but a 200 without any body is
    // not JSON and ends in a decoding error.
    backend.on("GET", "/api/v1/auth/key-fingerprint").always(fake::Reply::empty(200));
    const auto empty = apiErrorOf(AuthProfileAPI::fetchKeyFingerprint(QStringLiteral("uid-1"), *client));
    ASSERT_TRUE(empty.has_value());
    EXPECT_NE(empty->caseAs<apierror::DecodingError>(), nullptr) << "strict takes no empty body";
}

TEST_F(AuthProfileAPIWire, StatsCarryTheKeyAndFailWithoutAnyOfTheirFourFigures)
{
    EXPECT_EQ(AuthProfileAPI::statsSpec().policy, (EndpointPolicy{.requiresAuth = true, .includeEncryptionKey = true}));
    // The first reply has all four figures; later ones lack total_tokens, so the second fetch must
    // fail instead of reporting zero tokens.
    backend.on("GET", "/api/v1/auth/stats")
        .once(fake::Reply::json(
            object(R"({"sessions_count":2,"messages_count":40,"total_cost":3.5,"total_tokens":900})")))
        .always(fake::Reply::json(object(R"({"sessions_count":2,"messages_count":40,"total_cost":3.5})")));
    const UserStats stats = runTask(AuthProfileAPI::fetchStats(QStringLiteral("uid-1"), *client));
    EXPECT_EQ(stats.messagesCount, 40);
    EXPECT_EQ(stats.totalCost, 3.5);
    EXPECT_EQ(sent().target, "/api/v1/auth/stats");
    EXPECT_TRUE(sent().hasHeader("X-Wyrle-Key"));

    const auto missing = apiErrorOf(AuthProfileAPI::fetchStats(QStringLiteral("uid-1"), *client));
    ASSERT_TRUE(missing.has_value());
    EXPECT_NE(missing->caseAs<apierror::DecodingError>(), nullptr) << "total_tokens is required";
}
