#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskHandle.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class HomeController;
struct Role;
struct Wyrle;

// The main content's loads: the wyrle list (snapshot, bootstrap, fallback
// list), the AI connections, the selected wyrle's agents and memory pages,
// and the selection they keep valid. Answers that arrive after a newer load
// began are dropped by generation. A part of HomeController.
class HomeLoading final
{
public:
    explicit HomeLoading(HomeController &home);

    // The snapshot on disk once per account, then the store's list.
    void readSnapshotIntoList();
    QCoro::Task<void> loadInitialData(CancellationToken token);
    void syncWyrlesFromStore();
    QCoro::Task<void> refreshBootstrapAndSync(CancellationToken token);
    QCoro::Task<void> loadWyrles(CancellationToken token);
    QCoro::Task<void> loadProviderAccounts(CancellationToken token);
    qint64 providerKeysLoadGeneration() const { return m_providerKeysLoadGeneration; }
    void ensureWyrleSelection(const QList<Wyrle> &wyrles);
    void wyrleCreated(const Wyrle &wyrle);

    QCoro::Task<void> loadSelectedWyrle(CancellationToken token);
    QCoro::Task<void> loadRoles(QString wyrleId, CancellationToken token);
    QCoro::Task<void> runBackgroundRoleRefresh(QString wyrleId, qint64 request, CancellationToken token);
    void refreshRolesInBackground(const QString &wyrleId);
    qint64 rolesRequest() const { return m_rolesRequest; }
    QCoro::Task<void> loadMemoryPages(CancellationToken token);
    QCoro::Task<void> loadWyrlesFallback(CancellationToken token);

private:
    // Shows an agents answer and keeps it in the store's cache.
    void applyRoles(const QList<Role> &roles, const QString &wyrleId);

    HomeController &m_home;
    qint64 m_providerKeysLoadGeneration = 0;
    qint64 m_rolesRequest = 0;
    // The newest foreground agents load; only it may end the loading flag.
    qint64 m_foregroundRolesRequest = 0;
    TaskHandle m_backgroundRolesRefreshTask;
};

} // namespace quorell
