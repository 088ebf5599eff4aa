#pragma once

#include "base/error/AreaError.h"

namespace quorell {

// The identity service's own error codes. A code outside this list can still
// arrive (a newer service); it is then "not defined by the client".
enum class IdentityErrorCode : int {
    invalidCustomToken = 17000,
    customTokenMismatch = 17002,
    invalidCredential = 17004,
    userDisabled = 17005,
    operationNotAllowed = 17006,
    emailAlreadyInUse = 17007,
    invalidEmail = 17008,
    wrongPassword = 17009,
    tooManyRequests = 17010,
    userNotFound = 17011,
    accountExistsWithDifferentCredential = 17012,
    requiresRecentLogin = 17014,
    noSuchProvider = 17016,
    invalidUserToken = 17017,
    networkError = 17020,
    userTokenExpired = 17021,
    invalidAPIKey = 17023,
    userMismatch = 17024,
    credentialAlreadyInUse = 17025,
    weakPassword = 17026,
    appNotAuthorized = 17028,
    keychainError = 17995,
    internalError = 17999,
    webContextCancelled = 17058,
    nullUser = 17067,
};

// A failure reported by the identity client, in its own domain.
class IdentityError final : public AreaError<IdentityErrorCode>
{
public:
    using Code = IdentityErrorCode;
    using AreaError::AreaError;

    // An error for any number the service sent, defined or not.
    static IdentityError fromRawCode(int code) { return IdentityError(static_cast<Code>(code)); }

    Code code() const { return errorCase(); }
    // Whether the code is one of the client's own list.
    bool isDefined() const;

    QString typeName() const override { return QStringLiteral("IdentityErrorDomain"); }
    QString message() const override;
    qint64 errorCode() const override { return static_cast<int>(code()); }
    // network for networkError, else unknown: sign-in reports classify the
    // codes themselves.
    ErrorCategory category() const override;
};

} // namespace quorell
