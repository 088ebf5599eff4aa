#pragma once

#include "base/notify/FieldNotifier.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class AuthFlowAnalyticsTracking;
class AuthFlowManaging;

enum class AuthFlowMode { signin, signup };
enum class AuthFlowSocialProvider { google, github };

// The state of the signed-out screens' forms: e-mail sign-in and account
// creation, Google and GitHub sign-in, and the password reset form. The
// screens bind their inputs to its fields and run its operations; each field
// change is reported once, after it happened, through changed(). The typed
// address and password are handed on exactly as typed and never reach
// analytics. Main thread only.
//
// An operation keeps running when its screen (and this object) goes away:
// its session call and analytics events complete, only the fields are no
// longer written. The manager and the analytics tracker therefore have to
// outlive every operation started (the root's objects do).
class AuthFlowViewModel final : public QObject
{
    Q_OBJECT

public:
    enum class Field {
        mode,
        email,
        password,
        confirmPassword,
        resetEmail,
        isLoading,
        socialProviderInFlight,
        isResetLoading,
        showError,
        errorMessage,
        showResetSuccess,
    };
    Q_ENUM(Field)

    AuthFlowViewModel(AuthFlowMode mode, AuthFlowManaging &manager, AuthFlowAnalyticsTracking &analytics,
        QObject *parent = nullptr);

    AuthFlowMode mode() const { return m_mode; }
    const QString &email() const { return m_email; }
    const QString &password() const { return m_password; }
    const QString &confirmPassword() const { return m_confirmPassword; }
    const QString &resetEmail() const { return m_resetEmail; }
    // An e-mail sign-in or account creation runs.
    bool isLoading() const { return m_isLoading; }
    // The provider whose sign-in runs.
    std::optional<AuthFlowSocialProvider> socialProviderInFlight() const { return m_socialProviderInFlight; }
    // A reset request runs.
    bool isResetLoading() const { return m_isResetLoading; }
    bool showError() const { return m_showError; }
    const QString &errorMessage() const { return m_errorMessage; }
    // The reset request was accepted.
    bool showResetSuccess() const { return m_showResetSuccess; }

    // What the screens write; each emits changed() only when the value moves.
    void setMode(AuthFlowMode mode);
    void setEmail(const QString &email);
    void setPassword(const QString &password);
    void setConfirmPassword(const QString &confirmPassword);
    void setResetEmail(const QString &resetEmail);
    void setShowError(bool showError);
    void setErrorMessage(const QString &errorMessage);
    void setShowResetSuccess(bool showResetSuccess);

    // The password meets the rules of a new account (AuthFlowPasswordRules.h).
    bool passwordMeetsRules() const;
    // The e-mail form's submit button is enabled. Nothing is trimmed.
    bool canSubmit() const;
    // The reset form's send button is disabled.
    bool isResetDisabled() const;

    // Sign-in or account creation by mode; false at once while one runs or
    // the form is incomplete. Never throws: a failure sets showError and
    // errorMessage and gives false.
    QCoro::Task<bool> submit();
    // Sign-in with a provider; false at once while one runs. Never throws.
    QCoro::Task<bool> signIn(AuthFlowSocialProvider provider);
    // Asks for a reset mail to resetEmail; false at once while one runs or
    // no address is typed. Never throws.
    QCoro::Task<bool> sendPasswordReset();
    // The reset form was closed without sending.
    void trackResetCancelled();

    // What a button or Return starts: the operation runs once the handler has
    // returned to the event loop, detached from the screen.
    void startSubmit();
    void startSignIn(AuthFlowSocialProvider provider);
    void startPasswordReset();

Q_SIGNALS:
    void changed(AuthFlowViewModel::Field field);

private:
    void setLoading(bool loading);
    void setSocialProviderInFlight(std::optional<AuthFlowSocialProvider> provider);
    void setResetLoading(bool loading);
    void clearError();

    AuthFlowManaging &m_manager;
    AuthFlowAnalyticsTracking &m_analytics;

    FieldNotifier<AuthFlowViewModel, Field> m_notifier{*this, &AuthFlowViewModel::changed};
    AuthFlowMode m_mode;
    QString m_email;
    QString m_password;
    QString m_confirmPassword;
    QString m_resetEmail;
    bool m_isLoading = false;
    std::optional<AuthFlowSocialProvider> m_socialProviderInFlight;
    bool m_isResetLoading = false;
    bool m_showError = false;
    QString m_errorMessage;
    bool m_showResetSuccess = false;
};

} // namespace quorell
