/*
 * Loads and holds the connections, model catalogues and Claude tool allowances that an agent
 * picker reads. Account, model and tool loads take a number when they start and compare it after
 * their awaits, so the late reply of an overtaken one changes nothing. Catalogues belong to
 * m_catalogSession: readModels() moves it to the current session and empties what was held, and
 * the readers compare it before they answer. Listeners hear of changes field by field through
 * m_notifier.
 */
#include "viewmodels/agents/AgentModelChoices.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "base/async/GuardedAwait.h"
#include "models/workspace/WyrleProviderAccounts.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <exception>
#include <utility>

namespace quorell {

namespace {

// Joins the pair into one key, "w1" and "a1" into "w1/a1", for both the allowances and their read
// counts.
QString agentChoicesToolsKey(const QString &wyrleId, const QString &accountId)
{
    return wyrleId + QLatin1Char('/') + accountId;
}

} // namespace

AgentModelChoices::AgentModelChoices(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_wyrleName(QStringLiteral("this wyrle"))
{
}

std::optional<AgentModelChoices::SessionIdentity> AgentModelChoices::currentSession() const
{
    return m_deps.currentSession();
}

std::optional<ProviderAccount> AgentModelChoices::account(const std::optional<QString> &accountId) const
{
    if (!accountId)
        return std::nullopt;
    return m_list.account(*accountId);
}

// Two empty sessions also compare equal. No catalogue is held then, because readModels() clears
// them when it takes on an empty session.
bool AgentModelChoices::holdsCatalogsOfCurrentSession() const
{
    return m_catalogSession == currentSession();
}

QList<ModelMetadata> AgentModelChoices::models(const std::optional<QString> &accountId) const
{
    if (!accountId || !holdsCatalogsOfCurrentSession())
        return {};
    // An account that was never read also gives an empty list; hasCatalog() tells the two cases
    // apart.
    return m_modelsByAccount.value(*accountId);
}

QList<ModelMetadata> AgentModelChoices::pickerModels(const std::optional<QString> &accountId,
    const std::optional<QString> &keeping) const
{
    QList<ModelMetadata> shown = models(accountId);
    // A model without the hidden flag is shown. With no id to keep, the comparison is true for
    // each model, so the hidden ones all go.
    shown.removeIf(
        [&](const ModelMetadata &model) { return model.pickerHidden.value_or(false) && model.id != keeping; });
    return shown;
}

bool AgentModelChoices::hasCatalog(const QString &accountId) const
{
    return holdsCatalogsOfCurrentSession() && m_modelsByAccount.contains(accountId);
}

std::optional<ModelMetadata> AgentModelChoices::modelMetadata(const std::optional<QString> &accountId,
    const QString &modelId) const
{
    const QList<ModelMetadata> catalogue = models(accountId);
    const auto found = std::find_if(catalogue.cbegin(), catalogue.cend(),
        [&](const ModelMetadata &model) { return model.id == modelId; });
    return found != catalogue.cend() ? std::optional<ModelMetadata>(*found) : std::nullopt;
}

std::optional<ClaudeToolsAllowance> AgentModelChoices::claudeToolsAllowance(const QString &wyrleId,
    const QString &accountId) const
{
    const auto found = m_claudeTools.constFind(agentChoicesToolsKey(wyrleId, accountId));
    if (found == m_claudeTools.constEnd())
        return std::nullopt;
    return *found;
}

QCoro::Task<void> AgentModelChoices::loadAccounts(QString wyrleId, CancellationToken token)
{
    // The object can be destroyed while this coroutine waits, so the pointer is tested before
    // members are used again.
    const QPointer<AgentModelChoices> self(this);
    const qint64 load = ++m_accountLoads;
    CancellationSource wyrleFetch(token);
    // Both start at once: a task runs from its first line when made.
    QCoro::Task<QList<ProviderAccount>> accountsFetch = m_deps.listAccounts(token);
    QCoro::Task<WyrleProviderAccounts> wyrleAccountsFetch = m_deps.fetchWyrleAccounts(wyrleId, wyrleFetch.token());

    Settled<QList<ProviderAccount>> accounts = co_await settled(std::move(accountsFetch));
    if (accounts.failure) {
        // The second fetch is cancelled and then awaited, so it has ended before the error leaves.
        // Its own failure is dropped, and the caller gets the error of the accounts fetch.
        wyrleFetch.cancel();
        co_await settled(std::move(wyrleAccountsFetch));
        std::rethrow_exception(accounts.failure);
    }
    const WyrleProviderAccounts here = co_await std::move(wyrleAccountsFetch);
    if (!self)
        throw Cancelled();
    // If load 2 starts while load 1 waits, load 1 finds the count at 2 and leaves the lists to
    // load 2.
    if (m_accountLoads != load)
        co_return;

    AgentAccountList loaded;
    loaded.accounts = std::move(*accounts.value);
    // Only connections that are on are kept, and an id that comes twice is added once.
    for (const WyrleProviderAccount &entry : here.accounts) {
        if (entry.on && !loaded.onHere.contains(entry.id))
            loaded.onHere.append(entry.id);
    }
    const QString name = m_deps.wyrleName(wyrleId).value_or(QStringLiteral("this wyrle"));
    // The three change together: nothing runs between these lines.
    m_notifier.assign(m_list, std::move(loaded), Field::list);
    m_notifier.assign(m_wyrleName, name, Field::wyrleName);
    m_notifier.assign(m_accountsLoaded, true, Field::accountsLoaded);
}

QCoro::Task<bool> AgentModelChoices::loadModels(QString accountId, CancellationToken token)
{
    return readModels(std::move(accountId), false, std::move(token));
}

QCoro::Task<bool> AgentModelChoices::refreshModels(QString accountId, CancellationToken token)
{
    return readModels(std::move(accountId), true, std::move(token));
}

// A read loses its standing through cancellation, a change of session or a newer read of the same
// account.
bool AgentModelChoices::isCurrentModelRead(const QString &accountId, qint64 read, const SessionIdentity &session,
    const CancellationToken &token) const
{
    return !token.isCancelled() && currentSession() == session && m_modelReads.value(accountId) == read;
}

QCoro::Task<bool> AgentModelChoices::readModels(QString accountId, bool refresh, CancellationToken token)
{
    const QPointer<AgentModelChoices> self(this);
    const std::optional<SessionIdentity> now = currentSession();
    if (m_catalogSession != now) {
        m_catalogSession = now;
        // Catalogues of another session are never shown again.
        if (!m_modelsByAccount.isEmpty()) {
            m_modelsByAccount.clear();
            m_notifier.notify(Field::modelsByAccount);
        }
        if (!m_verifiedCatalogs.isEmpty()) {
            m_verifiedCatalogs.clear();
            m_notifier.notify(Field::verifiedCatalogs);
        }
        // The recommendations go with the catalogues they came with; they have no field of their
        // own to notify.
        m_recommendedModels.clear();
    }
    if (token.isCancelled() || !m_catalogSession)
        co_return false;

    const SessionIdentity session = *m_catalogSession;
    // Counted per account, so reads of different accounts do not overtake each other. The counts
    // outlive a change of session, so an old number does not come up again.
    const qint64 read = ++m_modelReads[accountId];
    // Captured by value and tested for the object first, because the requests hold this check and
    // may call it after the object is gone.
    const auto isCurrent = [self, accountId, read, session, token] {
        return self && self->isCurrentModelRead(accountId, read, session, token);
    };
    ModelRead binding;
    binding.expectedUserId = session.firebaseUserID;
    binding.isCurrent = isCurrent;
    binding.token = token;

    if (refresh) {
        // A failed refresh is passed over: the status is still read, and whatever catalogue it
        // brings can be taken.
        co_await settled(m_deps.refreshCatalog(accountId, binding));
        if (!isCurrent())
            co_return false;
    }
    Settled<ProviderInitializationStatus> status = co_await settled(m_deps.initializationStatus(accountId, binding));
    if (!isCurrent())
        co_return false;
    // A failed status or one for another account leaves the held catalogue alone, yet the read
    // still returns true because it stayed current.
    if (status.value && status.value->providerAccountId == accountId)
        takeStatus(accountId, *status.value);
    co_return true;
}

void AgentModelChoices::takeStatus(const QString &accountId, const ProviderInitializationStatus &status)
{
    // The flag has three states. False keeps what is held, as does a missing flag with no models.
    // A missing flag with models stores them as unverified, and true stores even an empty list as
    // verified.
    const bool complete = status.modelCatalogComplete.value_or(false);
    if (status.modelCatalogComplete == false || (!status.modelCatalogComplete && status.modelMetadata.isEmpty()))
        return;
    // Set before the notifications below, so a listener that reacts to them already reads the
    // matching recommendation.
    if (status.recommendedModel)
        m_recommendedModels.insert(accountId, *status.recommendedModel);
    else
        m_recommendedModels.remove(accountId);
    if (complete != m_verifiedCatalogs.contains(accountId)) {
        if (complete)
            m_verifiedCatalogs.insert(accountId);
        else
            m_verifiedCatalogs.remove(accountId);
        m_notifier.notify(Field::verifiedCatalogs);
    }
    m_modelsByAccount.insert(accountId, status.modelMetadata);
    m_notifier.notify(Field::modelsByAccount);
}

QCoro::Task<void> AgentModelChoices::loadCatalogs(QStringList accountIds, std::optional<QString> skipping,
    bool onlyMissing, std::function<bool()> isCurrent, std::function<QCoro::Task<void>(QString accountId)> load,
    CancellationToken token)
{
    const QPointer<AgentModelChoices> self(this);
    const std::optional<SessionIdentity> started = currentSession();
    if (!started)
        co_return;
    for (const QString &accountId : accountIds) {
        if (accountId == skipping)
            continue;
        // Tested before each load, since the previous one may have outlasted the object, the
        // session or the caller's interest.
        if (!self || token.isCancelled() || currentSession() != started || !isCurrent())
            co_return;
        // Looked up only when the account's turn comes, so a catalogue that arrived during an
        // earlier load is not fetched again.
        if (onlyMissing && hasCatalog(accountId))
            continue;
        // The outcome is dropped, so one failing account does not keep the rest from loading.
        co_await settled(load(accountId));
    }
}

QCoro::Task<void> AgentModelChoices::loadClaudeTools(QString wyrleId, QString accountId)
{
    const QPointer<AgentModelChoices> self(this);
    const QString key = agentChoicesToolsKey(wyrleId, accountId);
    const qint64 read = ++m_claudeToolReads[key];
    Settled<ClaudeToolsAllowance> allowance = co_await settled(m_deps.readClaudeTools(wyrleId, accountId));
    if (!self || m_claudeToolReads.value(key) != read)
        co_return;
    // A 404 is stored as an answer, so claudeToolsAllowance() then returns the empty allowance
    // instead of none. Other failures return before the notification, as nothing changed.
    if (allowance.value)
        m_claudeTools.insert(key, std::move(*allowance.value));
    else if (isHTTPStatus(allowance.failure, 404))
        m_claudeTools.insert(key, ClaudeToolsAllowance::none());
    else
        co_return;
    m_notifier.notify(Field::claudeTools);
}

QCoro::Task<void> AgentModelChoices::turnOn(QString accountId, QString wyrleId)
{
    const QPointer<AgentModelChoices> self(this);
    // A failed request throws from here, before the list is touched.
    co_await m_deps.turnOn(wyrleId, accountId);
    if (!self)
        throw Cancelled();
    // An account load may have added the id during the wait; adding it again would put it in the
    // list twice.
    if (m_list.onHere.contains(accountId))
        co_return;
    m_list.onHere.append(accountId);
    m_notifier.notify(Field::list);
}

} // namespace quorell
