/*
 * Keeps the connected apps last loaded for one wyrle, answers lookups on them and loads them anew.
 * The lookups read m_apps and give empty or false answers until a first load was applied. Loads
 * are numbered, and unappliedLoad() decides for both kinds of load whether a reply may be
 * published.
 */
#include "viewmodels/connections/WyrleConnectedAppsModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "services/wyrles/WyrleConnectedAppsManaging.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

WyrleConnectedAppsModel::WyrleConnectedAppsModel(QString wyrleId, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_wyrleId(std::move(wyrleId))
    , m_deps(dependencies)
{
}

WyrleConnectedAppsModel::~WyrleConnectedAppsModel() = default;

std::optional<WyrleAppBinding> WyrleConnectedAppsModel::binding(const QString &provider) const
{
    if (!m_apps)
        return std::nullopt;
    // Gives a copy, so a caller can keep it across a reload that replaces m_apps.
    const auto found = std::find_if(m_apps->bindings.cbegin(), m_apps->bindings.cend(),
        [&provider](const WyrleAppBinding &binding) { return binding.provider == provider; });
    return found == m_apps->bindings.cend() ? std::nullopt : std::optional(*found);
}

QList<ConnectedAccountChoice> WyrleConnectedAppsModel::accounts(const QString &provider) const
{
    QList<ConnectedAccountChoice> matching;
    if (m_apps) {
        std::copy_if(m_apps->accounts.cbegin(), m_apps->accounts.cend(), std::back_inserter(matching),
            [&provider](const ConnectedAccountChoice &account) { return account.provider == provider; });
    }
    return matching;
}

bool WyrleConnectedAppsModel::isConnectedWithToken(const WyrleAppBinding &binding) const
{
    if (!m_apps)
        return false;
    const auto found = std::find_if(m_apps->accounts.cbegin(), m_apps->accounts.cend(),
        [&binding](const ConnectedAccountChoice &account) { return account.id == binding.connectedAccountId; });
    // An account missing from the list counts as not connected with a token.
    return found != m_apps->accounts.cend() && found->connectedWithToken;
}

std::optional<WyrleConnectedAppsModel::LoadResult> WyrleConnectedAppsModel::unappliedLoad(bool newest,
    const std::exception_ptr &failure, bool &failedFlag, Field failedField)
{
    // Checked before the failure, so that an error of an older load cannot raise the flag over a
    // newer one.
    if (!newest || (failure && isCancellationError(failure)))
        return LoadResult::superseded;
    if (!failure)
        return std::nullopt;
    m_notifier.assign(failedFlag, true, failedField);
    return LoadResult::failed;
}

// The pointer is taken by value: the copy in the coroutine's frame keeps the model alive until
// load() ends, even if the page lets go of it.
QCoro::Task<void> WyrleConnectedAppsModel::loadHolding(std::shared_ptr<WyrleConnectedAppsModel> apps)
{
    co_await apps->load();
}

QCoro::Task<WyrleConnectedAppsModel::LoadResult> WyrleConnectedAppsModel::load()
{
    const QPointer<WyrleConnectedAppsModel> self(this);
    const quint64 generation = ++m_loadGeneration;
    Settled<WyrleConnectedApps> reply =
        co_await guarded(self, settled([this] { return m_deps.manager.connectedApps(m_wyrleId, {}); }));
    if (const std::optional<LoadResult> unapplied =
            unappliedLoad(generation == m_loadGeneration, reply.failure, m_loadFailed, Field::loadFailed))
        co_return *unapplied;
    // The apps go first, so whoever reacts to loadFailed being cleared already reads the new ones.
    // A failed load does not get here and leaves the previous apps shown.
    m_notifier.assign(m_apps, std::move(reply.value), Field::apps);
    m_notifier.assign(m_loadFailed, false, Field::loadFailed);
    co_return LoadResult::applied;
}

} // namespace quorell
