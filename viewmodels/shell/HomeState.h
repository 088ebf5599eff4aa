#pragma once

#include "base/notify/FieldNotifier.h"
#include "models/providers/AddProviderKeyRequest.h"
#include "models/timeline/WorkTraceTarget.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "viewmodels/shell/ShellThreadAction.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>

#include <optional>

namespace quorell {

enum class AnalyticsEntryPoint;

// Which columns of the desktop split view show.
enum class SplitColumnVisibility { automatic, all, doubleColumn, detailOnly };

// The main content's own state, shared by its loads, its routing, its
// navigation operations and its desktop layout. Every setter emits
// changed(fields) at once after a real change; an operation that sets several
// fields tells them in one delivery at its end. Main thread only; one per
// signed-in session.
class HomeState final : public QObject
{
    Q_OBJECT

public:
    enum class Field {
        wyrles,
        wyrleThreads,
        loadedThreadsWyrleId,
        failedThreadsWyrleId,
        wyrlesLoadFailed,
        didLoadInitialData,
        showCreateWyrle,
        createWyrleEntryPoint,
        providerAccounts,
        addProviderKeyRequest,
        editProviderKeyAccount,
        roles,
        isLoadingRoles,
        showInspector,
        inspectedTrace,
        columnVisibility,
        sidebarSearchRequested,
        sidebarThreadAction,
        newTaskRequested,
        threadActionFailureTitle,
        pendingAssets,
    };
    Q_ENUM(Field)
    using Fields = FieldSet<Field>;

    explicit HomeState(QObject *parent = nullptr);
    ~HomeState() override;

    // The wyrle list the shell shows: its own copy, synced at set points.
    const QList<Wyrle> &wyrles() const { return m_wyrles; }
    void setWyrles(QList<Wyrle> wyrles);
    // Threads of the selected wyrle, and whose threads they are or failed to be.
    const QList<Thread> &wyrleThreads() const { return m_wyrleThreads; }
    void setWyrleThreads(QList<Thread> threads);
    const std::optional<QString> &loadedThreadsWyrleId() const { return m_loadedThreadsWyrleId; }
    void setLoadedThreadsWyrleId(std::optional<QString> wyrleId);
    const std::optional<QString> &failedThreadsWyrleId() const { return m_failedThreadsWyrleId; }
    void setFailedThreadsWyrleId(std::optional<QString> wyrleId);
    // A wyrle's threads (none: whose they are is not known yet), with its
    // failed load cleared, told as one change: no observer reads one
    // wyrle's threads as another's.
    void showThreads(QList<Thread> threads, std::optional<QString> wyrleId);
    bool wyrlesLoadFailed() const { return m_wyrlesLoadFailed; }
    void setWyrlesLoadFailed(bool failed);
    // The start-up load finished; never goes back.
    bool didLoadInitialData() const { return m_didLoadInitialData; }
    void setDidLoadInitialData(bool loaded);

    bool showCreateWyrle() const { return m_showCreateWyrle; }
    void setShowCreateWyrle(bool show);
    AnalyticsEntryPoint createWyrleEntryPoint() const { return m_createWyrleEntryPoint; }
    void setCreateWyrleEntryPoint(AnalyticsEntryPoint entryPoint);

    // None until the first successful load.
    const std::optional<QList<ProviderAccount>> &providerAccounts() const { return m_providerAccounts; }
    void setProviderAccounts(std::optional<QList<ProviderAccount>> accounts);
    const std::optional<AddProviderKeyRequest> &addProviderKeyRequest() const { return m_addProviderKeyRequest; }
    void setAddProviderKeyRequest(std::optional<AddProviderKeyRequest> request);
    const std::optional<ProviderAccount> &editProviderKeyAccount() const { return m_editProviderKeyAccount; }
    void setEditProviderKeyAccount(std::optional<ProviderAccount> account);

    // Agents of the selected wyrle.
    const QList<Role> &roles() const { return m_roles; }
    void setRoles(QList<Role> roles);
    bool isLoadingRoles() const { return m_isLoadingRoles; }
    void setIsLoadingRoles(bool loading);

    bool showInspector() const { return m_showInspector; }
    void setShowInspector(bool show);
    const std::optional<WorkTraceTarget> &inspectedTrace() const { return m_inspectedTrace; }
    void setInspectedTrace(std::optional<WorkTraceTarget> target);
    SplitColumnVisibility columnVisibility() const { return m_columnVisibility; }
    void setColumnVisibility(SplitColumnVisibility visibility);
    bool sidebarSearchRequested() const { return m_sidebarSearchRequested; }
    void setSidebarSearchRequested(bool requested);
    // A thread action for the sidebar to carry out.
    const std::optional<ShellThreadAction> &sidebarThreadAction() const { return m_sidebarThreadAction; }
    void setSidebarThreadAction(std::optional<ShellThreadAction> action);
    bool newTaskRequested() const { return m_newTaskRequested; }
    void setNewTaskRequested(bool requested);
    // The failed-thread-action alert is up while this is set.
    const std::optional<QString> &threadActionFailureTitle() const { return m_threadActionFailureTitle; }
    void setThreadActionFailureTitle(std::optional<QString> title);

    // The asset the assets place of a wyrle is to open, and how it was asked for.
    const QHash<QString, QString> &pendingAssetOpenByWyrle() const { return m_pendingAssetOpenByWyrle; }
    const QHash<QString, AnalyticsEntryPoint> &pendingAssetEntryByWyrle() const { return m_pendingAssetEntryByWyrle; }
    void setPendingAsset(const QString &wyrleId, const QString &assetId, std::optional<AnalyticsEntryPoint> entryPoint);
    void removePendingAsset(const QString &wyrleId);

Q_SIGNALS:
    void changed(quorell::FieldSet<quorell::HomeState::Field> fields);

private:
    FieldNotifier<HomeState, Field> m_notifier{*this, &HomeState::changed, FieldSetDelivery::atOnceOrHeld};

    QList<Wyrle> m_wyrles;
    QList<Thread> m_wyrleThreads;
    std::optional<QString> m_loadedThreadsWyrleId;
    std::optional<QString> m_failedThreadsWyrleId;
    bool m_wyrlesLoadFailed = false;
    bool m_didLoadInitialData = false;
    bool m_showCreateWyrle = false;
    AnalyticsEntryPoint m_createWyrleEntryPoint;
    std::optional<QList<ProviderAccount>> m_providerAccounts;
    std::optional<AddProviderKeyRequest> m_addProviderKeyRequest;
    std::optional<ProviderAccount> m_editProviderKeyAccount;
    QList<Role> m_roles;
    bool m_isLoadingRoles = false;
    bool m_showInspector = false;
    std::optional<WorkTraceTarget> m_inspectedTrace;
    SplitColumnVisibility m_columnVisibility = SplitColumnVisibility::automatic;
    bool m_sidebarSearchRequested = false;
    std::optional<ShellThreadAction> m_sidebarThreadAction;
    bool m_newTaskRequested = false;
    std::optional<QString> m_threadActionFailureTitle;
    QHash<QString, QString> m_pendingAssetOpenByWyrle;
    QHash<QString, AnalyticsEntryPoint> m_pendingAssetEntryByWyrle;
};

} // namespace quorell
