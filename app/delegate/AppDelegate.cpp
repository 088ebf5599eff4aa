/*
 * Routes push signals to injected handlers, starts the helper after launch and decides whether a
 * quit can happen at once. A quit with work left runs as a task: finishBeforeQuit sends the unsent
 * changes, then stops the helper, and the coordinator that asked gets its reply last. Each of
 * those waits has a time limit, so a slow server or helper delays the quit but does not hold it.
 * Cancelling the task suppresses the reply.
 */
#include "app/delegate/AppDelegate.h"

#include "app/delegate/HelperAppLauncher.h"
#include "app/delegate/QuitCoordinator.h"
#include "base/async/BoundedWait.h"
#include "base/async/Cancellation.h"
#include "base/async/Guarded.h"
#include "platform/logging/LoggingCategory.h"
#include "platform/push/RemotePushChannel.h"
#include "services/account/SignedInObject.h"
#include "services/place/PlaceStore.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcAppDelegate, "app")

// Runs operation for at most limit; an operation cut short or failed is
// left behind, since the quit goes on either way.
QCoro::Task<void> waitAtMost(Clock &clock, std::chrono::milliseconds limit,
    std::function<QCoro::Task<void>(CancellationToken)> operation)
{
    // Only BoundedWaitFailed is swallowed. Another exception type would pass through the caller's
    // co_await and skip the steps after it.
    try {
        co_await withBoundedWait(clock, limit, std::move(operation));
    } catch (const BoundedWaitFailed &) {
    }
}

} // namespace

AppDelegate::AppDelegate(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    // With this as the context object, Qt drops the connections when the delegate is destroyed, so
    // the lambdas do not run on a dead object.
    connect(&m_deps.push, &RemotePushChannel::tokenReceived, this,
        guarded([this](const QByteArray &token) { didRegisterForRemoteNotifications(token); }));
    connect(&m_deps.push, &RemotePushChannel::registrationFailed, this,
        guarded([this](const QString &description) { didFailToRegisterForRemoteNotifications(description); }));
    connect(&m_deps.push, &RemotePushChannel::notificationReceived, this,
        guarded([this](const QVariantMap &userInfo) { didReceiveRemoteNotification(userInfo); }));
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationWillFinishLaunching()
{
    m_deps.installNotificationCenterDelegate();
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The key's presence is what counts, even with an empty value.
    if (m_deps.environment.contains(testHostKey))
        return;
    // The task holds a reference to the helper, which must therefore outlive it. The token is not
    // passed on, so a launch under way is not told of a cancellation.
    m_tasks.startLater([&helper = m_deps.helper](CancellationToken) { return helper.launchIfNeeded(); });
}

AppDelegate::TerminateReply AppDelegate::applicationShouldTerminate(QuitCoordinator &sender)
{
    // The place is tested before it is asked, since there is none while signed out. With no unsent
    // place changes, one waiting draft and no helper pid, the work is false, true, false: the
    // answer is later, and only the sending wait runs.
    const QuitWork work{
        .flushPlace = m_deps.place && m_deps.place->hasUnsentChanges(),
        .sendDrafts = m_deps.hasUnsentDrafts(),
        .quitHelper = m_deps.helper.launchedPid().has_value(),
    };
    if (!work.flushPlace && !work.sendDrafts && !work.quitHelper)
        return TerminateReply::now;
    // The QPointer turns null if the coordinator is destroyed during the waits, and the reply is
    // then skipped.
    m_tasks.startLater(
        [this, work, replyTo = QPointer<QuitCoordinator>(&sender)](CancellationToken token) -> QCoro::Task<void> {
            co_await finishBeforeQuit(work, token);
            // Left unanswered when this delegate went meanwhile.
            if (!token.isCancelled() && replyTo)
                replyTo->replyToApplicationShouldTerminate();
        });
    return TerminateReply::later;
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() const
{
    if (m_deps.isLocalToolsEnabled())
        return false;
    return !m_deps.isRelayWantedForCurrentUser();
}

// The two waits run one after the other, so with both needed the limits add up to 2000 + 2000 =
// 4000 ms.
QCoro::Task<void> AppDelegate::finishBeforeQuit(QuitWork work, CancellationToken token)
{
    // Named before the waits: a lambda made inside the awaited call would be
    // destroyed twice.
    Clock &clock = m_deps.clock;
    if (work.flushPlace || work.sendDrafts) {
        std::function<QCoro::Task<void>(CancellationToken)> send = [this, work](CancellationToken t) {
            return sendUnsentChanges(work, std::move(t));
        };
        co_await waitAtMost(clock, unsentChangesLimit, send);
        // A cancelled task stops here, before it reads the helper from m_deps again.
        if (token.isCancelled())
            co_return;
    }
    if (work.quitHelper) {
        std::function<QCoro::Task<void>(CancellationToken)> quit = [&helper = m_deps.helper](CancellationToken t) {
            return helper.quitIfLaunched(std::move(t));
        };
        co_await waitAtMost(clock, helperQuitLimit, quit);
    }
}

QCoro::Task<void> AppDelegate::sendUnsentChanges(QuitWork work, CancellationToken token)
{
    // Leaving this frame when time is up cancels the place flush; the
    // drafts' writes belong to the draft store and end by themselves.
    TaskGroup sends;
    if (work.flushPlace)
        // Signed out since the quit was asked, there is no place left to send.
        sends.startNow([place = m_deps.place](CancellationToken t) {
            return awaitIfSignedIn(place, &PlaceStore::flush, std::move(t));
        });
    if (work.sendDrafts)
        sends.startNow([send = m_deps.sendUnsentDrafts](CancellationToken) { return send(); });
    // Both sends are already running when the wait begins. A flush of 1500 ms and drafts of 1200
    // ms thus fit into the 2000 ms limit, where one after the other they would need 2700.
    co_await sends.allFinished(std::move(token));
}

void AppDelegate::didRegisterForRemoteNotifications(const QByteArray &token)
{
    m_deps.handleAPNsToken(token);
}

void AppDelegate::didFailToRegisterForRemoteNotifications(const QString &description)
{
    qCInfo(lcAppDelegate).noquote() << QStringLiteral("❌ Failed to register for remote notifications: ") + description;
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &userInfo)
{
    qCInfo(lcAppDelegate).noquote() << QStringLiteral("🔔 macOS remote notification received");
    // Handled in a later turn of the event loop, so the signal's emitter returns first. The
    // payload is captured by value for that, and the call is dropped if the delegate is destroyed
    // before then.
    QTimer::singleShot(0, this, guarded([this, userInfo] { m_deps.handleRemotePushPayload(userInfo); }));
}

} // namespace quorell
