#include "viewmodels/shell/HomeState.h"

#include "services/analytics/AnalyticsVocabulary.h"

#include <concepts>

namespace quorell {

HomeState::HomeState(QObject *parent)
    : QObject(parent)
    , m_createWyrleEntryPoint(AnalyticsEntryPoint::unknown)
{
}

HomeState::~HomeState() = default;

template<typename T>
void HomeState::assign(T &member, T value, Field field)
{
    // Records without a value equality count every write as a change.
    if constexpr (std::equality_comparable<T>) {
        if (member == value)
            return;
    }
    member = std::move(value);
    Q_EMIT changed(field);
}

void HomeState::setWyrles(QList<Wyrle> wyrles) { assign(m_wyrles, std::move(wyrles), Field::wyrles); }
void HomeState::setWyrleThreads(QList<Thread> threads) { assign(m_wyrleThreads, std::move(threads), Field::wyrleThreads); }
void HomeState::setLoadedThreadsWyrleId(std::optional<QString> wyrleId)
{
    assign(m_loadedThreadsWyrleId, std::move(wyrleId), Field::loadedThreadsWyrleId);
}
void HomeState::setFailedThreadsWyrleId(std::optional<QString> wyrleId)
{
    assign(m_failedThreadsWyrleId, std::move(wyrleId), Field::failedThreadsWyrleId);
}
void HomeState::setWyrlesLoadFailed(bool failed) { assign(m_wyrlesLoadFailed, failed, Field::wyrlesLoadFailed); }
void HomeState::setDidLoadInitialData(bool loaded) { assign(m_didLoadInitialData, loaded, Field::didLoadInitialData); }
void HomeState::setShowCreateWyrle(bool show) { assign(m_showCreateWyrle, show, Field::showCreateWyrle); }
void HomeState::setCreateWyrleEntryPoint(AnalyticsEntryPoint entryPoint)
{
    assign(m_createWyrleEntryPoint, entryPoint, Field::createWyrleEntryPoint);
}
void HomeState::setProviderAccounts(std::optional<QList<ProviderAccount>> accounts)
{
    assign(m_providerAccounts, std::move(accounts), Field::providerAccounts);
}
void HomeState::setAddProviderKeyRequest(std::optional<AddProviderKeyRequest> request)
{
    assign(m_addProviderKeyRequest, std::move(request), Field::addProviderKeyRequest);
}
void HomeState::setEditProviderKeyAccount(std::optional<ProviderAccount> account)
{
    assign(m_editProviderKeyAccount, std::move(account), Field::editProviderKeyAccount);
}
void HomeState::setRoles(QList<Role> roles) { assign(m_roles, std::move(roles), Field::roles); }
void HomeState::setIsLoadingRoles(bool loading) { assign(m_isLoadingRoles, loading, Field::isLoadingRoles); }
void HomeState::setShowInspector(bool show) { assign(m_showInspector, show, Field::showInspector); }
void HomeState::setInspectedTrace(std::optional<WorkTraceTarget> target)
{
    assign(m_inspectedTrace, std::move(target), Field::inspectedTrace);
}
void HomeState::setColumnVisibility(SplitColumnVisibility visibility)
{
    assign(m_columnVisibility, visibility, Field::columnVisibility);
}
void HomeState::setSidebarSearchRequested(bool requested)
{
    assign(m_sidebarSearchRequested, requested, Field::sidebarSearchRequested);
}
void HomeState::setSidebarThreadAction(std::optional<ShellThreadAction> action)
{
    assign(m_sidebarThreadAction, std::move(action), Field::sidebarThreadAction);
}
void HomeState::setNewTaskRequested(bool requested) { assign(m_newTaskRequested, requested, Field::newTaskRequested); }
void HomeState::setThreadActionFailureTitle(std::optional<QString> title)
{
    assign(m_threadActionFailureTitle, std::move(title), Field::threadActionFailureTitle);
}

void HomeState::setPendingAsset(const QString &wyrleId, const QString &assetId, std::optional<AnalyticsEntryPoint> entryPoint)
{
    m_pendingAssetOpenByWyrle.insert(wyrleId, assetId);
    if (entryPoint)
        m_pendingAssetEntryByWyrle.insert(wyrleId, *entryPoint);
    else
        m_pendingAssetEntryByWyrle.remove(wyrleId);
    Q_EMIT changed(Field::pendingAssets);
}

void HomeState::removePendingAsset(const QString &wyrleId)
{
    const bool removed = m_pendingAssetOpenByWyrle.remove(wyrleId) + m_pendingAssetEntryByWyrle.remove(wyrleId) > 0;
    if (removed)
        Q_EMIT changed(Field::pendingAssets);
}

} // namespace quorell
