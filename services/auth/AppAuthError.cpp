/*
 * Turns a sign-in failure code into the sentence shown to the user. The factory unknown() stores a
 * text with the error, while the public constructor leaves the text empty because message()
 * supplies a fixed sentence for those codes.
 */
#include "services/auth/AppAuthError.h"

#include <utility>

namespace quorell {

QString AppAuthError::authenticationFailedMessage()
{
    return QStringLiteral("Authentication failed. Please try again.");
}

QString AppAuthError::unexpectedErrorMessage()
{
    return QStringLiteral("An unexpected error occurred. Please try again.");
}

// Passing unknown here would give an error with an empty message; unknown() is the way to build
// that case.
AppAuthError::AppAuthError(Code code)
    : AppAuthError(code, QString())
{
}

AppAuthError::AppAuthError(Code code, QString message)
    : AreaError(code)
    , m_message(std::move(message))
{
}

AppAuthError AppAuthError::unknown(QString message)
{
    return AppAuthError(Code::unknown, std::move(message));
}

QString AppAuthError::message() const
{
    // There is no default, so a compiler can warn when a new code lacks a sentence. The return
    // after the switch covers a value outside the enum.
    switch (code()) {
    case Code::unknown:
        return m_message;
    case Code::invalidCredentials:
        return QStringLiteral("Invalid email or password.");
    case Code::emailAlreadyInUse:
        return QStringLiteral("This email is already registered.");
    case Code::accountExistsWithDifferentCredential:
        return QStringLiteral("An account already exists with this email using a different sign-in method. "
                              "Please sign in with the original method (e.g. email/password or Google).");
    case Code::weakPassword:
        return QStringLiteral("Password is too weak. Please use a stronger password.");
    case Code::networkError:
        return QStringLiteral("Network connection error. Please try again.");
    case Code::signInSuperseded:
        return QStringLiteral(
            "Another sign-in was started, so this one was stopped. If you aren't signed in, try again.");
    }
    return m_message;
}

} // namespace quorell
