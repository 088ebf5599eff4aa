/*
 * Loads the AI connections one wyrle may use and turns single ones on or off. A change is put into
 * the published list first and then sent to the manager. It ends in a reload when the manager took
 * it, and otherwise in the old flag being put back. Loads and changes both raise
 * m_accountsGeneration, which makes replies of loads started earlier stale.
 */
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include "base/async/GuardedAwait.h"
#include "services/wyrles/WyrleConnectedAppsManaging.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <utility>

namespace quorell {

QCoro::Task<WyrleConnectedAppsModel::LoadResult> WyrleConnectedAppsModel::loadProviderAccounts()
{
    const QPointer<WyrleConnectedAppsModel> self(this);
    // Taken before the await and compared after it: if loads 4 and 5 overlap, the reply of 4 finds
    // 5 in the member and is dropped, whichever arrives first.
    const quint64 generation = ++m_accountsGeneration;
    Settled<WyrleProviderAccounts> reply =
        co_await guarded(self, settled([this] { return m_deps.manager.providerAccounts(m_wyrleId, {}); }));
    if (const std::optional<LoadResult> unapplied = unappliedLoad(generation == m_accountsGeneration, reply.failure,
            m_providerAccountsLoadFailed, Field::providerAccountsLoadFailed))
        co_return *unapplied;
    m_notifier.assign(m_providerAccounts, std::move(reply.value), Field::providerAccounts);
    m_notifier.assign(m_providerAccountsLoadFailed, false, Field::providerAccountsLoadFailed);
    co_return LoadResult::applied;
}

std::optional<bool> WyrleConnectedAppsModel::setAccountOn(const QString &accountId, bool on)
{
    if (!m_providerAccounts)
        return std::nullopt;
    QList<WyrleProviderAccount> &accounts = m_providerAccounts->accounts;
    const auto found = std::find_if(accounts.begin(), accounts.end(),
        [&accountId](const WyrleProviderAccount &account) { return account.id == accountId; });
    if (found == accounts.end())
        return std::nullopt;
    const bool previous = std::exchange(found->on, on);
    if (previous != on)
        m_notifier.notify(Field::providerAccounts);
    return previous;
}

QCoro::Task<bool> WyrleConnectedAppsModel::setProviderAccount(QString accountId, bool on)
{
    if (m_changingAccounts.contains(accountId))
        co_return false;
    m_changingAccounts.insert(accountId);
    m_notifier.notify(Field::changingAccounts);
    // A load already in flight must not undo the change shown below.
    ++m_accountsGeneration;
    // Empty when the list is not loaded or has no such id. A refusal then has no old flag to
    // restore, so the list is loaded again instead.
    const std::optional<bool> previous = setAccountOn(accountId, on);

    const QPointer<WyrleConnectedAppsModel> self(this);
    const Settled<void> sent = co_await guarded(self, settled([&] {
        return on ? m_deps.manager.addProviderAccount(m_wyrleId, accountId, {})
                  : m_deps.manager.removeProviderAccount(m_wyrleId, accountId, {});
    }));
    bool result = false;
    if (!sent.failure) {
        if (m_providerAccounts && m_providerAccounts->keptFromBefore) {
            m_providerAccounts->keptFromBefore = false;
            m_notifier.notify(Field::providerAccounts);
        }
        // A superseded reload still counts as held, as the change itself went through; a failed
        // one gives false.
        result = co_await loadProviderAccounts() != LoadResult::failed;
    } else if (previous) {
        setAccountOn(accountId, *previous);
    } else {
        co_await loadProviderAccounts();
    }
    if (m_changingAccounts.remove(accountId))
        m_notifier.notify(Field::changingAccounts);
    co_return result;
}

} // namespace quorell
