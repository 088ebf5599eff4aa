#include "services/auth/AuthService.h"

#include "api/authprofile/AuthProfileAPI.h"
#include "api/client/APIClient.h"
#include "base/async/BoundedWait.h"
#include "base/async/GuardedAwait.h"
#include "platform/identity/IdentityClient.h"
#include "services/account/CurrentAccount.h"
#include "services/analytics/AnalyticsService.h"
#include "services/auth/SessionCollaborators.h"
#include "services/auth/SignedInAccount.h"

#include <QtCore/QPointer>

#include <chrono>
#include <functional>

namespace quorell {

namespace {

// How long sign-out waits for the last presence report and the place flush.
constexpr std::chrono::milliseconds kSignOutWaitLimit = std::chrono::seconds(3);

// Runs work under the sign-out limit; its failure or overrun is of no concern.
QCoro::Task<void> withinSignOutLimit(Clock &clock, std::function<QCoro::Task<void>(CancellationToken)> work)
{
    try {
        co_await withBoundedWait(clock, kSignOutWaitLimit, std::move(work));
    } catch (const BoundedWaitFailed &) {
    }
}

} // namespace

QCoro::Task<void> AuthService::signOut()
{
    const QPointer<AuthService> self(this);
    SessionCollaborators &collaborators = m_collaborators;
    collaborators.pushBeginDeregistering();
    collaborators.pushResetForAccountChange();

    const qint64 generation = m_signedIn.sessionGeneration();
    const std::optional<QString> uid = m_signedIn.currentFirebaseUserID();
    // Someone may sign in while we wait; then the new session is left alone.
    const auto sessionUnchanged = [&] {
        return self && m_signedIn.sessionGeneration() == generation && isCurrentUid(uid);
    };

    bool proceed = true;
    if (uid) {
        // Started together, awaited one after the other.
        std::function<QCoro::Task<void>(CancellationToken)> report = [&collaborators,
                                                                         account = *uid](CancellationToken token) {
            return collaborators.pushReportPresence(false, account, token);
        };
        auto presence = withinSignOutLimit(m_clock, std::move(report));
        auto disable = collaborators.pushDisableDevice(*uid);
        co_await std::move(presence);
        co_await std::move(disable);
        proceed = sessionUnchanged();
    }

    std::exception_ptr signOutFailure;
    if (proceed) {
        std::function<QCoro::Task<void>(CancellationToken)> flush = [&collaborators](CancellationToken token) {
            return collaborators.placeStoreFlush(token);
        };
        co_await withinSignOutLimit(m_clock, std::move(flush));
        if (sessionUnchanged()) {
            resetAppForSignOut();
            try {
                co_await m_identity.signOut();
            } catch (...) {
                signOutFailure = std::current_exception();
            }
            if (self && !signOutFailure) {
                m_signedIn.beginSession();
                endHelperSession();
                setFirebaseSessionID(std::nullopt);
                setCurrentUser(std::nullopt);
                // The main content goes first: it holds the account's objects.
                setAuthenticated(false);
                m_currentAccount.signOut();
            }
        }
    }

    collaborators.pushEndDeregistering();
    if (signOutFailure)
        std::rethrow_exception(signOutFailure);
}

QCoro::Task<void> AuthService::deleteAccount()
{
    const QPointer<AuthService> self(this);
    const qint64 generation = m_signedIn.sessionGeneration();
    const std::optional<QString> uid = m_signedIn.currentFirebaseUserID();

    co_await guarded(self, AuthProfileAPI::deleteMe(m_api));
    // The account is gone either way; a new session meanwhile is not ours to clear.
    if (m_signedIn.sessionGeneration() != generation || !isCurrentUid(uid))
        co_return;

    resetAppForSignOut();
    setCurrentUser(std::nullopt);
    setAuthenticated(false);
    try {
        co_await m_identity.signOut();
    } catch (...) {
        // The backend account is deleted; the listener follows the client.
    }
    if (self)
        endHelperSession();
}

void AuthService::resetAppForSignOut()
{
    m_collaborators.appStateResetForSignOut();
    m_analytics.resetAttemptsForAccountChange();
}

} // namespace quorell
