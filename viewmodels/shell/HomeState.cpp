/*
 * Stores the values the shell shows and tells observers which fields changed. The plain setters
 * hand the old value, the new one and a field name to one shared notifier, which does the storing
 * and signalling. showThreads holds that notifier to group three changes. Pending assets live in
 * two hashes under the same wyrle id, which are changed together and announced by hand as one
 * field.
 */
#include "viewmodels/shell/HomeState.h"

#include "services/analytics/AnalyticsVocabulary.h"

#include <concepts>

namespace quorell {

// The header only declares AnalyticsEntryPoint and cannot name its values, so the starting value
// is set here, where the full enum is included.
HomeState::HomeState(QObject *parent)
    : QObject(parent)
    , m_createWyrleEntryPoint(AnalyticsEntryPoint::unknown)
{
}

HomeState::~HomeState() = default;

void HomeState::setWyrles(QList<Wyrle> wyrles)
{
    m_notifier.assign(m_wyrles, std::move(wyrles), Field::wyrles);
}
void HomeState::setWyrleThreads(QList<Thread> threads)
{
    m_notifier.assign(m_wyrleThreads, std::move(threads), Field::wyrleThreads);
}
void HomeState::setLoadedThreadsWyrleId(std::optional<QString> wyrleId)
{
    m_notifier.assign(m_loadedThreadsWyrleId, std::move(wyrleId), Field::loadedThreadsWyrleId);
}
void HomeState::setFailedThreadsWyrleId(std::optional<QString> wyrleId)
{
    m_notifier.assign(m_failedThreadsWyrleId, std::move(wyrleId), Field::failedThreadsWyrleId);
}
void HomeState::showThreads(QList<Thread> threads, std::optional<QString> wyrleId)
{
    // Holds delivery until the end of the scope. When B's threads replace A's, an observer told
    // after the first setter would otherwise find B's threads while the loaded id still says A.
    const auto held = m_notifier.hold();
    setWyrleThreads(std::move(threads));
    setLoadedThreadsWyrleId(std::move(wyrleId));
    // Cleared whichever wyrle it names, so an earlier failure does not stay beside the threads now
    // shown.
    setFailedThreadsWyrleId(std::nullopt);
}
void HomeState::setWyrlesLoadFailed(bool failed)
{
    m_notifier.assign(m_wyrlesLoadFailed, failed, Field::wyrlesLoadFailed);
}
void HomeState::setDidLoadInitialData(bool loaded)
{
    m_notifier.assign(m_didLoadInitialData, loaded, Field::didLoadInitialData);
}
void HomeState::setShowCreateWyrle(bool show)
{
    m_notifier.assign(m_showCreateWyrle, show, Field::showCreateWyrle);
}
void HomeState::setCreateWyrleEntryPoint(AnalyticsEntryPoint entryPoint)
{
    m_notifier.assign(m_createWyrleEntryPoint, entryPoint, Field::createWyrleEntryPoint);
}
void HomeState::setProviderAccounts(std::optional<QList<ProviderAccount>> accounts)
{
    m_notifier.assign(m_providerAccounts, std::move(accounts), Field::providerAccounts);
}
void HomeState::setAddProviderKeyRequest(std::optional<AddProviderKeyRequest> request)
{
    m_notifier.assign(m_addProviderKeyRequest, std::move(request), Field::addProviderKeyRequest);
}
void HomeState::setEditProviderKeyAccount(std::optional<ProviderAccount> account)
{
    m_notifier.assign(m_editProviderKeyAccount, std::move(account), Field::editProviderKeyAccount);
}
void HomeState::setRoles(QList<Role> roles)
{
    m_notifier.assign(m_roles, std::move(roles), Field::roles);
}
void HomeState::setIsLoadingRoles(bool loading)
{
    m_notifier.assign(m_isLoadingRoles, loading, Field::isLoadingRoles);
}
void HomeState::setShowInspector(bool show)
{
    m_notifier.assign(m_showInspector, show, Field::showInspector);
}
void HomeState::setInspectedTrace(std::optional<WorkTraceTarget> target)
{
    m_notifier.assign(m_inspectedTrace, std::move(target), Field::inspectedTrace);
}
void HomeState::setColumnVisibility(SplitColumnVisibility visibility)
{
    m_notifier.assign(m_columnVisibility, visibility, Field::columnVisibility);
}
void HomeState::setSidebarSearchRequested(bool requested)
{
    m_notifier.assign(m_sidebarSearchRequested, requested, Field::sidebarSearchRequested);
}
void HomeState::setSidebarThreadAction(std::optional<ShellThreadAction> action)
{
    m_notifier.assign(m_sidebarThreadAction, std::move(action), Field::sidebarThreadAction);
}
void HomeState::setNewTaskRequested(bool requested)
{
    m_notifier.assign(m_newTaskRequested, requested, Field::newTaskRequested);
}
void HomeState::setThreadActionFailureTitle(std::optional<QString> title)
{
    m_notifier.assign(m_threadActionFailureTitle, std::move(title), Field::threadActionFailureTitle);
}

// A wyrle has at most one pending asset: a second call for the same id replaces the first.
void HomeState::setPendingAsset(const QString &wyrleId, const QString &assetId,
    std::optional<AnalyticsEntryPoint> entryPoint)
{
    m_pendingAssetOpenByWyrle.insert(wyrleId, assetId);
    // Without an entry point the earlier one must go, or the new asset would be reported under the
    // surface of the request it replaced.
    if (entryPoint)
        m_pendingAssetEntryByWyrle.insert(wyrleId, *entryPoint);
    else
        m_pendingAssetEntryByWyrle.remove(wyrleId);
    // Sent without comparing, so asking for the same asset again still reaches observers.
    m_notifier.notify(Field::pendingAssets);
}

void HomeState::removePendingAsset(const QString &wyrleId)
{
    // The sum makes both removals run; with || a hit in the first hash would skip the second and
    // leave its entry behind. One hit or two is above 0 and signals once, none stays silent.
    const bool removed = m_pendingAssetOpenByWyrle.remove(wyrleId) + m_pendingAssetEntryByWyrle.remove(wyrleId) > 0;
    if (removed)
        m_notifier.notify(Field::pendingAssets);
}

} // namespace quorell
