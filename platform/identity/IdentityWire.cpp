#include "platform/identity/IdentityWire.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "base/json/Reader.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

#include <array>

namespace quorell::identity {

namespace {

using Code = IdentityErrorCode;

// The service's error messages and the client's codes for them.
struct ServerError
{
    QLatin1StringView message;
    Code code;
};
constexpr auto kServerErrors = std::to_array<ServerError>({
    {QLatin1StringView("EMAIL_EXISTS"), Code::emailAlreadyInUse},
    {QLatin1StringView("EMAIL_NOT_FOUND"), Code::userNotFound},
    {QLatin1StringView("INVALID_PASSWORD"), Code::wrongPassword},
    {QLatin1StringView("INVALID_LOGIN_CREDENTIALS"), Code::invalidCredential},
    {QLatin1StringView("INVALID_EMAIL"), Code::invalidEmail},
    {QLatin1StringView("MISSING_EMAIL"), Code::invalidEmail},
    {QLatin1StringView("MISSING_PASSWORD"), Code::wrongPassword},
    {QLatin1StringView("WEAK_PASSWORD"), Code::weakPassword},
    {QLatin1StringView("USER_DISABLED"), Code::userDisabled},
    {QLatin1StringView("USER_NOT_FOUND"), Code::userNotFound},
    {QLatin1StringView("OPERATION_NOT_ALLOWED"), Code::operationNotAllowed},
    {QLatin1StringView("PASSWORD_LOGIN_DISABLED"), Code::operationNotAllowed},
    {QLatin1StringView("TOO_MANY_ATTEMPTS_TRY_LATER"), Code::tooManyRequests},
    {QLatin1StringView("INVALID_ID_TOKEN"), Code::invalidUserToken},
    {QLatin1StringView("INVALID_REFRESH_TOKEN"), Code::invalidUserToken},
    {QLatin1StringView("TOKEN_EXPIRED"), Code::userTokenExpired},
    {QLatin1StringView("CREDENTIAL_TOO_OLD_LOGIN_AGAIN"), Code::requiresRecentLogin},
    {QLatin1StringView("INVALID_IDP_RESPONSE"), Code::invalidCredential},
    {QLatin1StringView("INVALID_CREDENTIAL"), Code::invalidCredential},
    {QLatin1StringView("INVALID_PROVIDER_ID"), Code::invalidCredential},
    {QLatin1StringView("NEED_CONFIRMATION"), Code::accountExistsWithDifferentCredential},
    {QLatin1StringView("FEDERATED_USER_ID_ALREADY_LINKED"), Code::credentialAlreadyInUse},
    {QLatin1StringView("INVALID_API_KEY"), Code::invalidAPIKey},
});
// The service words a bad key as a sentence rather than a code.
constexpr QLatin1StringView kBadKeySentence("API key not valid");

// "WEAK_PASSWORD : Password should be at least 6 characters" names its code
// before the blank.
QStringView messageCode(QStringView message)
{
    const qsizetype end = message.indexOf(QLatin1Char(' '));
    return end < 0 ? message : message.first(end);
}

std::optional<Code> codeForMessage(QStringView message)
{
    if (message.startsWith(kBadKeySentence))
        return Code::invalidAPIKey;
    const QStringView code = messageCode(message);
    for (const ServerError &known : kServerErrors) {
        if (code == known.message)
            return known.code;
    }
    return std::nullopt;
}

IdentityError malformedReply()
{
    return IdentityError(Code::internalError);
}

// Lifetimes travel as decimal text ("3600"); a day is more than any service gives.
std::chrono::seconds lifetimeFrom(const QString &text)
{
    bool ok = false;
    const qlonglong seconds = text.toLongLong(&ok);
    constexpr qlonglong kLongest = 24 * 60 * 60;
    if (!ok || seconds <= 0 || seconds > kLongest)
        throw malformedReply();
    return std::chrono::seconds(seconds);
}

std::optional<QString> nonEmpty(std::optional<QString> text)
{
    return text && !text->isEmpty() ? text : std::nullopt;
}

template <typename Read>
auto reading(const QByteArray &body, Read read)
{
    try {
        return read(json::Reader(json::decode<QJsonObject>(body)));
    } catch (const json::JSONError &) {
        throw malformedReply();
    }
}

IdentityUser userFrom(const json::Reader &r)
{
    return IdentityUser{.uid = r.required<QString>("localId"),
        .displayName = nonEmpty(r.optional<QString>("displayName")),
        .email = nonEmpty(r.optional<QString>("email"))};
}

} // namespace

Grant accountGrant(const QByteArray &body)
{
    Grant grant = reading(body, [](const json::Reader &r) {
        return Grant{.user = userFrom(r),
            .idToken = r.required<QString>("idToken"),
            .refreshToken = r.required<QString>("refreshToken"),
            .lifetime = lifetimeFrom(r.required<QString>("expiresIn"))};
    });
    if (grant.user.uid.isEmpty() || grant.idToken.isEmpty() || grant.refreshToken.isEmpty())
        throw malformedReply();
    return grant;
}

Grant tokenGrant(const QByteArray &body)
{
    Grant grant = reading(body, [](const json::Reader &r) {
        return Grant{.user = IdentityUser{.uid = r.required<QString>("user_id")},
            .idToken = r.required<QString>("id_token"),
            .refreshToken = r.required<QString>("refresh_token"),
            .lifetime = lifetimeFrom(r.required<QString>("expires_in"))};
    });
    if (grant.user.uid.isEmpty() || grant.idToken.isEmpty() || grant.refreshToken.isEmpty())
        throw malformedReply();
    return grant;
}

IdentityUser updatedUser(const QByteArray &body)
{
    return reading(body, userFrom);
}

IdentityError replyError(int status, const QByteArray &body)
{
    const QJsonObject error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toObject();
    if (const QJsonValue message = error.value(QStringLiteral("message")); message.isString()) {
        if (const auto code = codeForMessage(message.toString()))
            return IdentityError(*code);
    }
    return IdentityError(status == 429 ? Code::tooManyRequests : Code::internalError);
}

bool endsSession(const IdentityError &error)
{
    switch (error.code()) {
    case Code::invalidUserToken:
    case Code::userTokenExpired:
    case Code::userDisabled:
    case Code::userNotFound:
        return true;
    default:
        return false;
    }
}

QString credentialPostBody(const IdentityCredential &credential)
{
    QStringList fields{
        QStringLiteral("providerId=") + QString::fromLatin1(QUrl::toPercentEncoding(credential.providerId))};
    if (!credential.idToken.isEmpty())
        fields.append(QStringLiteral("id_token=") + QString::fromLatin1(QUrl::toPercentEncoding(credential.idToken)));
    if (!credential.accessToken.isEmpty()) {
        fields.append(QStringLiteral("access_token=")
            + QString::fromLatin1(QUrl::toPercentEncoding(credential.accessToken)));
    }
    return fields.join(QLatin1Char('&'));
}

} // namespace quorell::identity
