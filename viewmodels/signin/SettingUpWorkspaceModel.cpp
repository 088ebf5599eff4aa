/*
 * Runs bootstrap attempts for the set-up screen and decides when it counts as not ready. That
 * state is m_failed or m_stalled: the first is set from outside, the second by attemptBootstrap.
 * Both setters pass through noteNotReadyChange, which announces only the step from waiting to not
 * ready. appeared ties its attempt to the model's life, while tryAgain starts one that does not
 * depend on it.
 */
#include "viewmodels/signin/SettingUpWorkspaceModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "platform/logging/LoggingCategory.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcSettingUpWorkspace, "signin")

} // namespace

QString SettingUpWorkspaceModel::notReadyAnnouncement()
{
    return QCoreApplication::translate("SettingUpWorkspaceView",
        "Your workspace isn't ready. Quorell couldn't finish setting it up.");
}

SettingUpWorkspaceModel::SettingUpWorkspaceModel(Dependencies dependencies, bool failed, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
    , m_failed(failed)
{
    // canTryAgain has no field of its own; it is read from isRefreshing, so a change there has to
    // be passed on as a notification.
    m_dependencies.observeRefreshing(this, [this] { m_notifier.notify(Field::canTryAgain); });
}

SettingUpWorkspaceModel::~SettingUpWorkspaceModel()
{
    // The appearance attempt was started with a bare this, so it must not go on as if the model
    // were there.
    m_appearanceAttempt.cancel();
}

void SettingUpWorkspaceModel::setFailed(bool failed)
{
    if (failed == m_failed)
        return;
    // Taken before the field changes, because noteNotReadyChange compares the state on both sides
    // of the change.
    const bool wasNotReady = isNotReady();
    m_failed = failed;
    noteNotReadyChange(wasNotReady);
    m_notifier.notify(Field::failed);
}

void SettingUpWorkspaceModel::setStalled(bool stalled)
{
    if (stalled == m_stalled)
        return;
    const bool wasNotReady = isNotReady();
    m_stalled = stalled;
    noteNotReadyChange(wasNotReady);
    m_notifier.notify(Field::stalled);
}

void SettingUpWorkspaceModel::noteNotReadyChange(bool wasNotReady)
{
    // If the model has already stalled and failed then turns true, it was not ready before either,
    // so nothing is announced again.
    if (!wasNotReady && isNotReady())
        m_dependencies.announcer.announce(notReadyAnnouncement());
}

void SettingUpWorkspaceModel::appeared()
{
    // Coming into view again while the earlier attempt still runs does not start another.
    if (!m_appearanceAttempt.isFinished())
        return;
    m_appearanceAttempt = startTaskNow([this](CancellationToken token) { return attemptBootstrap(std::move(token)); });
}

void SettingUpWorkspaceModel::tryAgain()
{
    // The handle is not kept, so the destructor does not cancel this attempt. The QPointer covers
    // a model that is gone before the body runs.
    startTaskNow([self = QPointer<SettingUpWorkspaceModel>(this)](CancellationToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->attemptBootstrap(std::move(token));
    });
}

void SettingUpWorkspaceModel::signOut()
{
    // Captures a copy of the callable rather than the model, so the sign-out can finish after the
    // screen has gone.
    startTaskNow([signOut = m_dependencies.signOut](CancellationToken) -> QCoro::Task<void> {
        try {
            co_await signOut();
        } catch (...) {
            qCInfo(lcSettingUpWorkspace, "sign-out from the workspace set-up screen failed; the screen stays");
        }
    });
}

QCoro::Task<void> SettingUpWorkspaceModel::attemptBootstrap(CancellationToken token)
{
    const QPointer<SettingUpWorkspaceModel> self(this);
    // The store and its callables outlive the model; the copy keeps them
    // reachable once the model has gone.
    const Dependencies dependencies = m_dependencies;
    // Read before the refresh, which may change it; the answer decides below who announces a
    // failure.
    const bool failedBefore = dependencies.bootstrapFailed();
    // Clears the last stall first, so that a second stall in a row is again a change and is
    // announced again.
    setStalled(false);
    bool refreshed = false;
    try {
        refreshed = co_await guarded(self, dependencies.refreshBootstrap(token));
    } catch (...) {
        // Only the end of this wait is quiet; any other failure is a refresh
        // that did not make the workspace ready.
        if (isCancelled(std::current_exception()))
            throw;
    }
    // The token is checked as well as the result: a refresh that answers after cancellation must
    // not set the stalled state.
    if (token.isCancelled() || refreshed)
        co_return;
    if (dependencies.isWorkspaceReady())
        co_return;
    // A first failure is announced when setFailed(true) changes m_failed. With a failure already
    // recorded, setFailed(true) returns early, so the repeat has to be announced here.
    if (dependencies.bootstrapFailed()) {
        if (failedBefore)
            dependencies.announcer.announce(notReadyAnnouncement());
        co_return;
    }
    // Neither ready nor recorded as failed: without this the screen would go on waiting with no
    // way to try again.
    setStalled(true);
}

} // namespace quorell
