/*
 * Runs the signed-out forms: setters store what is typed, canSubmit() and isResetDisabled() gate
 * the buttons, and three coroutines carry out e-mail submit, provider sign-in and password reset.
 * The start functions queue these coroutines as detached tasks. Each operation tests its own
 * in-flight value, raises it before the first suspension and lowers it at the end if the object
 * still exists. What a coroutine needs after a suspension is held in locals, with a QPointer
 * deciding whether fields may still be written.
 */
#include "viewmodels/signin/AuthFlowViewModel.h"

#include "base/async/TaskHandle.h"
#include "base/error/Error.h"
#include "services/analytics/AnalyticsTracking.h"
#include "services/analytics/ErrorFacts.h"
#include "services/auth/AuthFlowManaging.h"
#include "viewmodels/signin/AuthFlowPasswordRules.h"

#include <QtCore/QPointer>

#include <exception>

namespace quorell {

namespace {

// Shared by the attempt and success events of both modes, so that they carry the same method
// value.
AnalyticsParameters authFlowEmailMethod()
{
    return {{QStringLiteral("method"), QStringLiteral("email")}};
}

} // namespace

AuthFlowViewModel::AuthFlowViewModel(AuthFlowMode mode, AuthFlowManaging &manager, AuthFlowAnalyticsTracking &analytics,
    QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_analytics(analytics)
    , m_mode(mode)
{
}

// Moves the mode alone: typed text and a shown error stay through a switch between sign-in and
// account creation.
void AuthFlowViewModel::setMode(AuthFlowMode mode)
{
    m_notifier.assign(m_mode, mode, Field::mode);
}
void AuthFlowViewModel::setEmail(const QString &email)
{
    m_notifier.assign(m_email, email, Field::email);
}
void AuthFlowViewModel::setPassword(const QString &password)
{
    m_notifier.assign(m_password, password, Field::password);
}
void AuthFlowViewModel::setConfirmPassword(const QString &confirmPassword)
{
    m_notifier.assign(m_confirmPassword, confirmPassword, Field::confirmPassword);
}
void AuthFlowViewModel::setResetEmail(const QString &resetEmail)
{
    m_notifier.assign(m_resetEmail, resetEmail, Field::resetEmail);
}
void AuthFlowViewModel::setShowError(bool showError)
{
    m_notifier.assign(m_showError, showError, Field::showError);
}
void AuthFlowViewModel::setErrorMessage(const QString &errorMessage)
{
    m_notifier.assign(m_errorMessage, errorMessage, Field::errorMessage);
}
void AuthFlowViewModel::setShowResetSuccess(bool showResetSuccess)
{
    m_notifier.assign(m_showResetSuccess, showResetSuccess, Field::showResetSuccess);
}
// Private because the flag is also submit()'s guard against a second run.
void AuthFlowViewModel::setLoading(bool loading)
{
    m_notifier.assign(m_isLoading, loading, Field::isLoading);
}
void AuthFlowViewModel::setSocialProviderInFlight(std::optional<AuthFlowSocialProvider> provider)
{
    m_notifier.assign(m_socialProviderInFlight, provider, Field::socialProviderInFlight);
}
void AuthFlowViewModel::setResetLoading(bool loading)
{
    m_notifier.assign(m_isResetLoading, loading, Field::isResetLoading);
}

// Hides the error before emptying its text, so a listener does not meet a visible error without a
// message.
void AuthFlowViewModel::clearError()
{
    setShowError(false);
    setErrorMessage(QString());
}

bool AuthFlowViewModel::passwordMeetsRules() const
{
    return authFlowPasswordMeetsRules(m_password);
}

// Sign-in asks just for two non-empty fields, since an existing password need not follow the rules
// for new ones: "abc" passes there. In signup mode "abc" fails the rules, and a password that
// meets them still fails until the confirmation equals it exactly, case included.
bool AuthFlowViewModel::canSubmit() const
{
    if (m_mode == AuthFlowMode::signup)
        return !m_email.isEmpty() && passwordMeetsRules() && m_password == m_confirmPassword;
    return !m_email.isEmpty() && !m_password.isEmpty();
}

// The same condition that makes sendPasswordReset() return false at once.
bool AuthFlowViewModel::isResetDisabled() const
{
    return m_isResetLoading || m_resetEmail.isEmpty();
}

QCoro::Task<bool> AuthFlowViewModel::submit()
{
    // Tested again here because the form can change, or another submit can start, between the
    // button press and the queued task.
    if (m_isLoading || !canSubmit())
        co_return false;
    clearError();
    setLoading(true);

    // The session call and its events outlive this object; only the fields
    // need it alive.
    const QPointer<AuthFlowViewModel> self(this);
    AuthFlowAnalyticsTracking &analytics = m_analytics;
    // Mode and inputs are copied once: the person can edit the form while the call runs, and the
    // closing events must match the call that was made.
    const bool signup = m_mode == AuthFlowMode::signup;
    const QString email = m_email;
    const QString password = m_password;
    std::exception_ptr failure;
    try {
        if (signup) {
            analytics.track(QStringLiteral("signup_attempt"), authFlowEmailMethod());
            const std::optional<QString> noDisplayName;
            co_await m_manager.signUp(email, password, noDisplayName);
        } else {
            analytics.track(QStringLiteral("login_attempt"), authFlowEmailMethod());
            co_await m_manager.signIn(email, password);
        }
    } catch (...) {
        // Keeps the exception beyond the handler; a null failure below means the call succeeded.
        failure = std::current_exception();
    }

    if (!failure) {
        if (signup) {
            // The account creation event adds success = true to the method; the login event
            // carries the method alone.
            AnalyticsParameters parameters = authFlowEmailMethod();
            parameters.insert(QStringLiteral("success"), true);
            analytics.track(QStringLiteral("sign_up"), parameters);
        } else {
            analytics.track(QStringLiteral("login"), authFlowEmailMethod());
        }
        if (self)
            self->setLoading(false);
        co_return true;
    }

    if (self) {
        // The message goes in before showError rises, so whoever reacts to the flag reads the new
        // text. isLoading falls last, when the error is already in place.
        self->setErrorMessage(quorell::errorMessage(failure));
        self->setShowError(true);
    }
    analytics.trackAuthError(QStringLiteral("email"), failure);
    if (self)
        self->setLoading(false);
    co_return false;
}

QCoro::Task<bool> AuthFlowViewModel::signIn(AuthFlowSocialProvider provider)
{
    // One provider at a time: while a Google sign-in runs, a GitHub request is refused too.
    if (m_socialProviderInFlight)
        co_return false;
    clearError();
    setSocialProviderInFlight(provider);

    const QPointer<AuthFlowViewModel> self(this);
    std::exception_ptr failure;
    try {
        if (provider == AuthFlowSocialProvider::google)
            co_await m_manager.signInWithGoogle();
        else
            co_await m_manager.signInWithGitHub();
    } catch (...) {
        failure = std::current_exception();
    }
    // Without the object there are no fields to write, but the caller still learns how the call
    // ended.
    if (!self)
        co_return !failure;

    if (failure) {
        self->setErrorMessage(quorell::errorMessage(failure));
        self->setShowError(true);
    }
    self->setSocialProviderInFlight(std::nullopt);
    co_return !failure;
}

QCoro::Task<bool> AuthFlowViewModel::sendPasswordReset()
{
    // Runs before the attempt event, so a refused request leaves no trace in analytics.
    if (m_isResetLoading || m_resetEmail.isEmpty())
        co_return false;
    clearError();
    setResetLoading(true);

    const QPointer<AuthFlowViewModel> self(this);
    AuthFlowAnalyticsTracking &analytics = m_analytics;
    const QString resetEmail = m_resetEmail;
    analytics.track(QStringLiteral("password_reset_attempt"), {});
    std::exception_ptr failure;
    try {
        co_await m_manager.sendPasswordReset(resetEmail);
    } catch (...) {
        failure = std::current_exception();
    }

    if (!failure) {
        analytics.track(QStringLiteral("password_reset_success"), {});
        if (self) {
            // This function does not lower showResetSuccess. It has to be reset through its setter
            // before a later success can report a change again.
            self->setShowResetSuccess(true);
            self->setResetLoading(false);
        }
        co_return true;
    }

    if (self)
        self->setErrorMessage(quorell::errorMessage(failure));
    analytics.track(QStringLiteral("password_reset_failed"), analyticsErrorParameters(failure));
    if (self) {
        self->setShowError(true);
        self->setResetLoading(false);
    }
    co_return false;
}

// Sends whether an address was typed, not the address itself.
void AuthFlowViewModel::trackResetCancelled()
{
    AnalyticsParameters parameters;
    parameters.insert(QStringLiteral("email_entered"), !m_resetEmail.isEmpty());
    m_analytics.track(QStringLiteral("password_reset_cancelled"), parameters);
}

// The QPointer covers the time before the task begins: if the object is gone by then, nothing is
// sent. Two quick presses queue two tasks, and the second returns at once if the first is still
// running.
void AuthFlowViewModel::startSubmit()
{
    startTaskLater([self = QPointer<AuthFlowViewModel>(this)](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->submit();
    });
}

void AuthFlowViewModel::startSignIn(AuthFlowSocialProvider provider)
{
    startTaskLater([self = QPointer<AuthFlowViewModel>(this), provider](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->signIn(provider);
    });
}

void AuthFlowViewModel::startPasswordReset()
{
    startTaskLater([self = QPointer<AuthFlowViewModel>(this)](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->sendPasswordReset();
    });
}

} // namespace quorell
