/*
 * Reports whether the app is in use and which thread it shows. A thread change or the app becoming
 * active starts a task that builds a snapshot of the state and submits it to the coordinator;
 * sendPresence posts such a state under a time limit. A foreground report is checked when asked
 * for, when its task runs and again before it leaves, because the app may go inactive in between.
 * Background reports pass without these checks.
 */
#include "services/notifications/PushNotificationService.h"

#include "api/notifications/NotificationsAPI.h"
#include "base/notify/NotificationBus.h"
#include "platform/analytics/ApplicationActivity.h"
#include "services/appstate/AppState.h"
#include "services/auth/SignedInAccount.h"
#include "services/notifications/PresenceReportTimeout.h"
#include "services/notifications/PushNotificationLog.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

// Wraps a ready answer as a task. Being a plain function with a value parameter, it keeps nothing
// of the calling lambda's captures.
QCoro::Task<bool> presenceCheckAnswer(bool answer)
{
    co_return answer;
}

} // namespace

QString PushNotificationService::presencePlatform()
{
    return QStringLiteral("macos");
}

void PushNotificationService::observePresenceTriggers()
{
    // Both hop to a task of their own, as the posts come from inside other work.
    m_deps.notifications.observe<PushPresenceThreadDidChange>(this, [this](const PushPresenceThreadDidChange &) {
        m_tasks.startLater([this](CancellationToken) -> QCoro::Task<void> {
            // A new thread is followed only while the app reports being in use.
            if (m_reportsForegroundPresence)
                startPresenceReport(true);
            co_return;
        });
    });
    connect(&m_deps.activity, &ApplicationActivity::becameActive, this, [this] {
        m_tasks.startLater([this](CancellationToken) -> QCoro::Task<void> {
            if (m_deps.isSignedIn())
                startPresenceReport(true);
            co_return;
        });
    });
}

bool PushNotificationService::foregroundPresenceAllowed() const
{
    return m_deps.applicationIsActive() && m_deps.changeFeedIsEligible();
}

// A background state passes even with the app inactive, as that is what it reports.
bool PushNotificationService::mayDispatchPresence(const PresenceReportState &state) const
{
    return !state.foreground || foregroundPresenceAllowed();
}

// Without an accountId the account signed in at this moment is used. A background state carries no
// thread, so it can't claim that one is being looked at.
PresenceReportState PushNotificationService::presenceState(bool foreground, std::optional<QString> accountId) const
{
    return PresenceReportState{
        .identityUserId = accountId ? std::move(accountId) : m_deps.signedIn.currentFirebaseUserID(),
        .deviceId = pushDeviceId(),
        .platform = presencePlatform(),
        .foreground = foreground,
        .visibleThreadId = foreground ? m_deps.presenceThreadId() : std::nullopt,
    };
}

QCoro::Task<void> PushNotificationService::reportPresence(bool foreground, std::optional<QString> accountId)
{
    // Tested again because the app may have gone inactive since startPresenceReport queued this;
    // the flag then stays as it is.
    if (foreground && !foregroundPresenceAllowed())
        co_return;
    m_reportsForegroundPresence = foreground;
    co_await m_presenceCoordinator.submit(presenceState(foreground, std::move(accountId)));
}

// Gives nullopt and leaves the flag alone when a foreground report isn't allowed. Otherwise the
// flag changes before the task runs, so a thread change in between already sees it, and the
// account is the one signed in at the call.
std::optional<TaskHandle> PushNotificationService::startPresenceReport(bool foreground)
{
    if (foreground && !foregroundPresenceAllowed())
        return std::nullopt;
    m_reportsForegroundPresence = foreground;
    return m_tasks.startLater([this, foreground, account = m_deps.signedIn.currentFirebaseUserID()](CancellationToken) {
        return reportPresence(foreground, account);
    });
}

void PushNotificationService::reportBackgroundPresence()
{
    // Dropped at once and not in the task, so the thread-change handler sees it straight away.
    m_reportsForegroundPresence = false;
    m_tasks.startLater([this, account = m_deps.signedIn.currentFirebaseUserID()](CancellationToken) {
        return reportPresence(false, account);
    });
}

QCoro::Task<void> PushNotificationService::sendPresence(PresenceReportState state)
{
    // Named, not a temporary inside the co_await: GCC 12 destroys such a temporary twice.
    std::function<QCoro::Task<void>(CancellationToken)> post =
        [this, state = std::move(state)](CancellationToken token) { return postPresence(state, std::move(token)); };
    try {
        co_await withPresenceReportTimeout(m_deps.clock, presenceReportLimit, std::move(post));
    } catch (const PresenceReportTimeoutError &) {
        // The report is dropped; the next one asked for goes as it is.
        qCWarning(lcPushNotifications, "Failed to report push presence");
        // Passed on so that whoever awaits the report learns that it failed.
        throw;
    }
}

QCoro::Task<void> PushNotificationService::postPresence(PresenceReportState state, CancellationToken token)
{
    NotificationsAPI::PushPresenceRequest body{
        .deviceId = state.deviceId,
        .platform = state.platform,
        .foreground = state.foreground,
        .visibleThreadId = state.visibleThreadId,
    };
    // A foreground report no longer allowed when it is about to leave stays here.
    auto stillWanted = [self = QPointer<const PushNotificationService>(this), state] {
        // The QPointer turns null when the service is destroyed, which counts as no longer wanted.
        // The test is made when the callable is called, not when it is built.
        return presenceCheckAnswer(self && self->mayDispatchPresence(state));
    };
    co_await NotificationsAPI::reportPresence(std::move(body), state.identityUserId, std::move(stillWanted), m_deps.api,
        std::move(token));
}

} // namespace quorell
