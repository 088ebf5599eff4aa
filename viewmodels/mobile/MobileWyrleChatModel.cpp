/*
 * Keeps one thread's screen current: each showing loads the roles and then the thread's details,
 * while announced updates may arrive in between. Both sources of a newer thread meet in
 * takeThread, and m_threadUpdates lets a fetch give way to an announcement that came during it.
 * The asset page's flag lives in the owner's binding or in the model itself, and showsAssets and
 * setShowsAssets hide which.
 */
#include "viewmodels/mobile/MobileWyrleChatModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "models/workspace/RoleVisibility.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/account/BackendUser.h"
#include "services/analytics/AnalyticsService.h"
#include "services/threads/ThreadNotifications.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

// m_activeThread is copied from m_inputs because the parameter has been moved from by then, so
// m_inputs must stay declared before it.
MobileWyrleChatModel::MobileWyrleChatModel(Inputs inputs, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_deps(std::move(dependencies))
    , m_activeThread(m_inputs.thread)
{
    m_deps.notifications.observe<DidUpdateThread>(this,
        [this](const DidUpdateThread &notice) { threadUpdated(notice.thread); });
}

MobileWyrleChatModel::~MobileWyrleChatModel()
{
    m_load.cancel();
}

QList<Role> MobileWyrleChatModel::visibleRoles() const
{
    return quorell::visibleRoles(m_roles, m_inputs.wyrle, m_deps.backendUser.id());
}

bool MobileWyrleChatModel::autoFocusComposer() const
{
    return m_inputs.keepsTyping || m_activeThread.initialAction.has_value();
}

bool MobileWyrleChatModel::showsAssets() const
{
    return m_inputs.heldShowsAssets ? m_inputs.heldShowsAssets->get() : m_ownShowsAssets;
}

void MobileWyrleChatModel::setShowsAssets(bool shows)
{
    // Read before the write to tell a real closing from a repeated one: closing a page already
    // closed still clears assetToReveal but records no view.
    const bool wasShown = showsAssets();
    if (m_inputs.heldShowsAssets)
        m_inputs.heldShowsAssets->set(shows);
    else
        m_ownShowsAssets = shows;
    if (wasShown != showsAssets())
        m_notifier.notify(Field::showsAssets);
    if (shows)
        return;
    setAssetToReveal(std::nullopt);
    if (wasShown)
        m_deps.analytics.trackSurfaceView(AnalyticsSurface::thread, AnalyticsEntryPoint::unknown);
}

void MobileWyrleChatModel::setAssetToReveal(const std::optional<QString> &assetId)
{
    m_notifier.assign(m_assetToReveal, assetId, Field::assetToReveal);
}

void MobileWyrleChatModel::initialAssetRevealed(const QString &assetId)
{
    // A late report for one asset must not clear a newer request for another.
    if (m_assetToReveal == assetId)
        setAssetToReveal(std::nullopt);
}

void MobileWyrleChatModel::openTab(const WorkspaceTab &tab)
{
    if (tab.type().kind() != WorkspaceTabType::Kind::assets)
        return;
    setShowsAssets(true);
    m_deps.analytics.trackSurfaceView(AnalyticsSurface::assets, AnalyticsEntryPoint::inlineContent);
}

void MobileWyrleChatModel::shown()
{
    m_load.cancel();
    m_load = startTaskNow([this](CancellationToken token) { return refresh(std::move(token)); });
}

void MobileWyrleChatModel::hidden()
{
    m_load.cancel();
}

QCoro::Task<void> MobileWyrleChatModel::refresh(CancellationToken token)
{
    const QPointer<MobileWyrleChatModel> self(this);
    // Kept in the coroutine's frame, since the lambda below refers to it by reference.
    const QString wyrleId = m_inputs.wyrle.id;
    // Named first: GCC 12 destroys a lambda made inside the co_await twice.
    const auto loadRoles = [this, &wyrleId, &token] { return m_deps.loadRoles(wyrleId, token); };
    const Settled<QList<Role>> roles = co_await guarded(self, settled(loadRoles));
    // A cancelled load leaves here with the roles untouched; further on it would count as a
    // failure and empty them.
    if (token.isCancelled() || (roles.failure && isCancelled(roles.failure)))
        co_return;
    if (roles.failure)
        m_deps.printLine(QStringLiteral("❌ MobileWyrleChatView: Failed to load roles for wyrle ") + wyrleId);
    // A failed load leaves an empty list, and the thread is still refreshed.
    m_notifier.assign(m_roles, roles.value.value_or(QList<Role>()), Field::roles);

    // Taken before the wait: if it is 2 here and an announcement makes it 3, the fetched copy is
    // dropped.
    const int updatesBefore = m_threadUpdates;
    const QString threadId = m_inputs.thread.id;
    const auto fetch = [this, &threadId, &token] { return m_deps.fetchThread(threadId, token); };
    const Settled<Thread> fetched = co_await guarded(self, settled(fetch));
    if (token.isCancelled())
        co_return;
    if (fetched.failure) {
        if (!isCancelled(fetched.failure))
            m_deps.printLine(QStringLiteral("⚠️ MobileWyrleChatView: Failed to refresh thread details for ")
                + threadId);
        co_return;
    }
    // An announcement applied meanwhile is newer than this answer.
    if (updatesBefore == m_threadUpdates)
        takeThread(*fetched.value);
}

void MobileWyrleChatModel::threadUpdated(const Thread &thread)
{
    if (thread.id != m_activeThread.id)
        return;
    // Counted even when the copy equals the one shown, as it still outdates a fetch under way.
    ++m_threadUpdates;
    takeThread(thread);
}

void MobileWyrleChatModel::takeThread(Thread thread)
{
    // Without this a refresh could change what autoFocusComposer answers.
    thread.initialAction = m_activeThread.initialAction;
    m_notifier.assign(m_activeThread, std::move(thread), Field::activeThread);
}

} // namespace quorell
