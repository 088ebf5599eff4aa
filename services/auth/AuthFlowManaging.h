#pragma once

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

// The session operations the sign-in screens run; the session service
// implements it, tests give a double. Each fails with an error that
// describes itself (AppAuthError from the session service).
class AuthFlowManaging
{
public:
    virtual ~AuthFlowManaging() = default;

    virtual QCoro::Task<void> signIn(QString email, QString password) = 0;
    virtual QCoro::Task<void> signUp(QString email, QString password, std::optional<QString> displayName) = 0;
    virtual QCoro::Task<void> signInWithGoogle() = 0;
    virtual QCoro::Task<void> signInWithGitHub() = 0;
    virtual QCoro::Task<void> sendPasswordReset(QString email) = 0;
};

} // namespace quorell
