#include "services/auth/AuthService.h"

#include "api/authprofile/AuthProfileAPI.h"
#include "api/client/APIClient.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "base/async/EventLoop.h"
#include "base/async/GuardedAwait.h"
#include "platform/identity/IdentityClient.h"
#include "services/analytics/AnalyticsService.h"
#include "services/auth/AppAuthError.h"

#include <QtCore/QPointer>

namespace quorell {

// What tells one kind of sign-in attempt from another.
struct AuthService::SignInSteps
{
    // Between taking the ticket and committing: a hop through the event loop,
    // or the provider's browser sign-in. Other attempts may start meanwhile.
    std::function<QCoro::Task<void>()> wait;
    // The identity-client work, run while committing.
    std::function<QCoro::Task<void>(QUuid ticket, AuthAttempt attempt)> commit;
    // After the attempt closed as a success; may be empty.
    std::function<void()> succeeded;
};

namespace {

AuthAttemptMethod attemptMethod(FederatedProvider provider)
{
    return provider == FederatedProvider::google ? AuthAttemptMethod::google : AuthAttemptMethod::github;
}

} // namespace

QCoro::Task<void> AuthService::runSignInAttempt(AuthAttemptMethod method, AuthAttemptMode mode, SignInSteps steps)
{
    const QPointer<AuthService> self(this);
    const AuthAttempt attempt = m_analytics.startAuthAttempt(method, mode);
    setLoading(true);
    const bool wasIdle = !m_isCommittingSignIn;
    bool committed = false;
    std::exception_ptr failure;
    try {
        // Only one attempt commits at a time; a newer ticket wins the rest.
        if (!wasIdle)
            throw AppAuthError(AppAuthError::Code::signInSuperseded);
        const QUuid ticket = QUuid::createUuid();
        m_latestSignInTicket = ticket;
        co_await guarded(self, steps.wait());
        if (m_latestSignInTicket != ticket || m_isCommittingSignIn)
            throw AppAuthError(AppAuthError::Code::signInSuperseded);
        m_isCommittingSignIn = true;
        committed = true;
        co_await steps.commit(ticket, attempt);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        throw Cancelled();
    // Reset on every path, or every later attempt would count as superseded.
    if (committed)
        m_isCommittingSignIn = false;
    if (!failure) {
        m_analytics.finishAuthAttempt(attempt, AuthAttemptOutcome::success, std::nullopt);
        if (steps.succeeded)
            steps.succeeded();
        setLoading(false);
        co_return;
    }
    const AttemptOutcome outcome = authAttemptOutcome(failure, wasIdle);
    m_analytics.finishAuthAttempt(attempt, outcome.first, outcome.second);
    const AppAuthError mapped = authError(failure);
    setError(std::make_exception_ptr(mapped));
    setLoading(false);
    throw mapped;
}

QCoro::Task<void> AuthService::signIn(QString email, QString password)
{
    // Not a coroutine: GCC 12 destroys twice what a designated initializer
    // converts inside one (here each lambda made a std::function).
    SignInSteps steps{
        .wait = []() -> QCoro::Task<void> { co_await nextEventLoopTurn(); },
        .commit = [this, email, password](QUuid, AuthAttempt) -> QCoro::Task<void> {
            co_await m_identity.signIn(email, password);
        },
        .succeeded = {},
    };
    return runSignInAttempt(AuthAttemptMethod::email, AuthAttemptMode::signIn, std::move(steps));
}

QCoro::Task<void> AuthService::signUp(QString email, QString password, std::optional<QString> displayName)
{
    SignInSteps steps{
        .wait = []() -> QCoro::Task<void> { co_await nextEventLoopTurn(); },
        .commit = [this, email, password, displayName](QUuid ticket, AuthAttempt attempt) -> QCoro::Task<void> {
            const IdentityUser user = co_await guarded(this, m_identity.createUser(email, password));
            // The account exists now, whatever the name steps do; a closed
            // attempt takes no second outcome.
            m_analytics.finishAuthAttempt(attempt, AuthAttemptOutcome::success, std::nullopt);
            if (!displayName)
                co_return;
            co_await guarded(this, m_identity.commitDisplayName(user.uid, *displayName));
            co_await setNameAfterSignUp(user.uid, *displayName, ticket);
        },
        .succeeded = {},
    };
    return runSignInAttempt(AuthAttemptMethod::email, AuthAttemptMode::signUp, std::move(steps));
}

QCoro::Task<void> AuthService::setNameAfterSignUp(QString uid, QString displayName, QUuid ticket)
{
    const QPointer<AuthService> self(this);
    std::optional<User> user;
    try {
        AuthProfileAPI::UpdateUserRequest body;
        body.name = displayName;
        // Bound to the new user, so the name never lands on another account.
        user = co_await AuthProfileAPI::updateMe(std::move(body), uid, m_api);
    } catch (...) {
        // The sign-up stands without the name on the backend.
        co_return;
    }
    if (self && isCurrentUid(uid) && m_latestSignInTicket == ticket)
        setCurrentUser(std::move(user));
}

QCoro::Task<void> AuthService::signInWithGoogle()
{
    return signInWithProvider(FederatedProvider::google);
}

QCoro::Task<void> AuthService::signInWithGitHub()
{
    return signInWithProvider(FederatedProvider::github);
}

QCoro::Task<void> AuthService::signInWithProvider(FederatedProvider provider)
{
    const auto credential = std::make_shared<IdentityCredential>();
    SignInSteps steps{
        .wait = [this, provider, credential]() -> QCoro::Task<void> {
            *credential = co_await m_oauthCredential(provider);
        },
        .commit = [this, credential](QUuid, AuthAttempt) -> QCoro::Task<void> {
            co_await m_identity.signIn(*credential);
        },
        .succeeded =
            [this, provider] {
                m_analytics.logEvent(QStringLiteral("login"),
                    {{QStringLiteral("method"), federatedLoginMethod(provider)}}, true);
            },
    };
    return runSignInAttempt(attemptMethod(provider), AuthAttemptMode::signIn, std::move(steps));
}

QCoro::Task<void> AuthService::sendPasswordReset(QString email)
{
    const QPointer<AuthService> self(this);
    std::exception_ptr failure;
    try {
        co_await m_identity.sendPasswordReset(email);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    const AppAuthError mapped = authError(failure);
    if (self)
        setError(std::make_exception_ptr(mapped));
    throw mapped;
}

} // namespace quorell
