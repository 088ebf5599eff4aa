#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QString>

namespace quorell {

enum class AppAuthErrorCode {
    unknown,
    invalidCredentials,
    emailAlreadyInUse,
    accountExistsWithDifferentCredential,
    weakPassword,
    networkError,
    signInSuperseded,
};

// A sign-in failure as the sign-in screens show it. Only unknown carries a
// message of its own; the other cases have fixed sentences.
class AppAuthError final : public AreaError<AppAuthErrorCode>
{
public:
    using Code = AppAuthErrorCode;

    // The two messages unknown carries when an identity error is mapped.
    static QString authenticationFailedMessage();
    static QString unexpectedErrorMessage();

    // Any case but unknown.
    explicit AppAuthError(Code code);
    static AppAuthError unknown(QString message);

    Code code() const { return errorCase(); }

    QString typeName() const override { return QStringLiteral("AppAuthError"); }
    QString message() const override;

private:
    AppAuthError(Code code, QString message);

    QString m_message;
};

} // namespace quorell
