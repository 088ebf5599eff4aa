#pragma once

#include "platform/identity/IdentityClient.h"
#include "platform/identity/IdentityError.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <chrono>

class QJsonObject;

// The identity service's REST API: JSON bodies to POST "/v1/<method>?key=...",
// answered with a JSON object, or with {"error": {"code": 400, "message":
// "EMAIL_EXISTS"}} when refused.
namespace quorell::identity {

// What a sign-in or a token refresh grants. A refresh names only the uid.
struct Grant
{
    IdentityUser user;
    QString idToken;
    QString refreshToken;
    std::chrono::seconds lifetime{0};
};

// The reply of "accounts:signInWithPassword", "accounts:signUp" and
// "accounts:signInWithIdp". A malformed one is IdentityError::internalError.
Grant accountGrant(const QByteArray &body);
// The reply of "token" (the refresh-token exchange).
Grant tokenGrant(const QByteArray &body);
// The user of an "accounts:update" reply.
IdentityUser updatedUser(const QByteArray &body);

// The service's refusal of a request, by the error message it sent.
IdentityError replyError(int status, const QByteArray &body);
// Whether the service refused a refresh token for good: the session is over.
bool endsSession(const IdentityError &error);

// The "postBody" of "accounts:signInWithIdp": the provider's tokens as form
// fields.
QString credentialPostBody(const IdentityCredential &credential);

} // namespace quorell::identity
