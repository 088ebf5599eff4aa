#include "platform/identity/IdentityWire.h"

#include <QtCore/QUrlQuery>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Code = IdentityErrorCode;

TEST(IdentityWire, NamesARefusalByTheServiceMessage)
{
    const struct
    {
        int status;
        QByteArray body;
        Code expected;
    } cases[] = {
        {400, R"({"error":{"code":400,"message":"EMAIL_EXISTS"}})", Code::emailAlreadyInUse},
        {400, R"({"error":{"code":400,"message":"INVALID_PASSWORD"}})", Code::wrongPassword},
        {400, R"({"error":{"code":400,"message":"EMAIL_NOT_FOUND"}})", Code::userNotFound},
        {400, R"({"error":{"code":400,"message":"INVALID_LOGIN_CREDENTIALS"}})", Code::invalidCredential},
        {400, R"({"error":{"code":400,"message":"WEAK_PASSWORD : Password should be at least 6 characters"}})",
            Code::weakPassword},
        {400, R"({"error":{"code":400,"message":"INVALID_REFRESH_TOKEN"}})", Code::invalidUserToken},
        {400, R"({"error":{"code":400,"message":"TOKEN_EXPIRED"}})", Code::userTokenExpired},
        {400, R"({"error":{"code":400,"message":"NEED_CONFIRMATION"}})", Code::accountExistsWithDifferentCredential},
        {400, R"({"error":{"code":400,"message":"API key not valid. Please pass a valid API key."}})",
            Code::invalidAPIKey},
        {400, R"({"error":{"code":400,"message":"SOMETHING_NEW"}})", Code::internalError},
        {400, R"({"error":{"code":400,"message":"EMAIL_EXISTSX"}})", Code::internalError},
        {429, "Too many", Code::tooManyRequests},
        {502, "<html>bad gateway</html>", Code::internalError},
        {400, R"({"error":"EMAIL_EXISTS"})", Code::internalError},
    };
    for (const auto &c : cases)
        EXPECT_EQ(identity::replyError(c.status, c.body).code(), c.expected) << c.body.constData();
}

TEST(IdentityWire, ReadsAGrantOrCallsTheReplyMalformed)
{
    const identity::Grant grant = identity::accountGrant(R"({"localId":"u1","email":"a@example.test","displayName":"",
        "idToken":"id","refreshToken":"refresh","expiresIn":"3600","kind":"x"})");
    EXPECT_EQ(grant.user,
        (IdentityUser{.uid = QStringLiteral("u1"),
            .displayName = std::nullopt,
            .email = QStringLiteral("a@example.test")}));
    EXPECT_EQ(grant.idToken, QStringLiteral("id"));
    EXPECT_EQ(grant.refreshToken, QStringLiteral("refresh"));
    EXPECT_EQ(grant.lifetime, std::chrono::seconds(3600));

    const QByteArray malformed[] = {
        R"({"localId":"u1","idToken":"id","refreshToken":"r","expiresIn":3600})", // a number, not text
        R"({"localId":"u1","idToken":"id","refreshToken":"r","expiresIn":"0"})",
        R"({"localId":"u1","idToken":"id","refreshToken":"r","expiresIn":"soon"})",
        R"({"localId":"","idToken":"id","refreshToken":"r","expiresIn":"60"})",
        R"({"localId":"u1","refreshToken":"r","expiresIn":"60"})",
        R"([])",
        "not json",
    };
    for (const QByteArray &body : malformed) {
        try {
            identity::accountGrant(body);
            ADD_FAILURE() << body.constData();
        } catch (const IdentityError &error) {
            EXPECT_EQ(error.code(), Code::internalError);
        }
    }
    EXPECT_EQ(
        identity::tokenGrant(R"({"id_token":"id","refresh_token":"r","expires_in":"60","user_id":"u1"})").user.uid,
        QStringLiteral("u1"));
}

TEST(IdentityWire, EndsTheSessionOnlyWhenTheServiceRefusedItsToken)
{
    EXPECT_TRUE(identity::endsSession(IdentityError(Code::invalidUserToken)));
    EXPECT_TRUE(identity::endsSession(IdentityError(Code::userDisabled)));
    EXPECT_FALSE(identity::endsSession(IdentityError(Code::networkError)));
    EXPECT_FALSE(identity::endsSession(IdentityError(Code::internalError)));
    EXPECT_FALSE(identity::endsSession(IdentityError(Code::tooManyRequests)));
}

} // namespace
} // namespace quorell
