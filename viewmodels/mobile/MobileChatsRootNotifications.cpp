/*
 * Subscribes the chats tab to the notification bus and the workspace store, so that changes made
 * elsewhere reach its view model. Handlers that load something queue the work on m_tasks, whose
 * cancellation token goes into the load, while adopting, refreshing or removing a thread is called
 * directly from the handler. Archived and listed threads matter only for the selected wyrle, and
 * deletions only for this account.
 */
#include "viewmodels/mobile/MobileChatsRootModel.h"

#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "base/async/GuardedAwait.h"
#include "base/notify/NotificationBus.h"
#include "services/roles/RoleNotifications.h"
#include "services/threads/ThreadNotifications.h"
#include "services/workspace/WorkspaceStore.h"

namespace quorell {

// The handlers hold a plain reference to the view model, so m_viewModel must be set before this
// runs and must not be replaced while they are subscribed.
void MobileChatsRootModel::connectNotifications()
{
    NotificationBus &bus = m_deps.notifications;
    MobileChatsViewModel &chats = *m_viewModel;
    bus.observe<ProviderAccountsDidChange>(this, [this, &chats](const ProviderAccountsDidChange &) {
        m_tasks.startLater([&chats](CancellationToken token) { return chats.loadProviderAccounts(std::move(token)); });
    });
    bus.observe<DidUpdateWyrle>(this, [this, &chats](const DidUpdateWyrle &n) {
        // listLoaded is worked out while the notification is still there, because the task starts
        // later and must not refer to n.
        m_tasks.startLater([&chats, listLoaded = wyrleListLoaded(n)](CancellationToken token) -> QCoro::Task<void> {
            // A failed refresh keeps the list there was.
            co_await settled(chats.reloadWyrles(listLoaded, std::move(token)));
        });
    });
    bus.observe<WyrleAgentsDidChange>(this, [this](const WyrleAgentsDidChange &) {
        m_tasks.startLater([this](CancellationToken token) { return reloadWyrleRoles(std::move(token)); });
    });
    bus.observe<DidUpdateThread>(this, [&chats](const DidUpdateThread &n) { chats.adoptThread(n.thread); });
    bus.observe<ThreadListShouldRefresh>(this, [&chats](const ThreadListShouldRefresh &n) {
        // The selection is read as each notification arrives, not when connecting, so the filter
        // follows the person from wyrle to wyrle.
        const std::optional<QString> &selected = chats.selectedWyrleId();
        if (!selected || !matchesWyrle(n, *selected))
            return;
        if (isCommitted(n))
            chats.applyStoreThreads(*selected);
        else
            chats.threadListDidChange(*selected);
    });
    // Qt tells changes only: the list current now is not one.
    connect(&m_deps.store, &WorkspaceStore::changed, this, [this, &chats](WorkspaceStore::Field field) {
        // Other store fields are ignored. The check is queued instead of running inside the
        // store's own signal.
        if (field == WorkspaceStore::Field::recentThreads)
            m_tasks.startLater([&chats](CancellationToken) -> QCoro::Task<void> {
                chats.revalidateAgainstStore();
                co_return;
            });
    });
    bus.observe<ArchivedThreadsShouldRefresh>(this, [this, &chats](const ArchivedThreadsShouldRefresh &n) {
        const std::optional<QString> &selected = chats.selectedWyrleId();
        if (selected && matchesWyrle(n, *selected))
            m_tasks.startLater(
                [&chats](CancellationToken token) { return chats.loadArchivedThreads(std::move(token)); });
    });
    bus.observe<DidDeleteThread>(this, [this, &chats](const DidDeleteThread &n) {
        if (!concernsThisAccount(n.firebaseUserId) || n.threadId.isEmpty())
            return;
        // The thread's state goes first, then its selection, and its row last, so the list isn't
        // cut while the deleted thread is still selected.
        m_deps.chats.discardThreadState(n.threadId);
        chats.clearSelection(n.threadId);
        chats.removeThreadLocally(n.threadId);
    });
    bus.observe<DidDeleteWyrle>(this, [this, &chats](const DidDeleteWyrle &n) {
        if (!concernsThisAccount(n.firebaseUserId) || n.wyrleId.isEmpty())
            return;
        // The id is copied into the task, which can outlive the notification.
        m_tasks.startLater([&chats, wyrleId = n.wyrleId](CancellationToken token) {
            return chats.wyrleRemoved(wyrleId, std::move(token));
        });
    });
}

bool MobileChatsRootModel::concernsThisAccount(const QString &firebaseUserId) const
{
    return concernsSignedInUser(firebaseUserId, m_deps.isIdentityConfigured(), m_deps.accountId);
}

} // namespace quorell
