/*
 * Fills the form by one of two paths: a new agent gets accounts, a default account and an unused
 * tint, an existing one its role and then that role's accounts. Both end by refreshing the chosen
 * account's models and reconciling the draft's model with them. Each load with a session takes a
 * new generation, and stillCurrent, asked after awaits, tells whether the form, the session and
 * that generation still hold. Steps that find themselves overtaken stop without writing further.
 */
#include "viewmodels/agents/AgentFormModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "models/workspace/IconTint.h"
#include "services/roles/RoleService.h"
#include "viewmodels/agents/AgentModelChoices.h"

#include <QtCore/QPointer>

namespace quorell {

void AgentFormModel::shown()
{
    m_shown = true;
    if (!m_loaded)
        startLoad();
    // hidden() cancelled the reads but left their key. Without this reset an equal key would
    // return early and they would not restart. If a load is running, its end starts them instead.
    m_otherReadsKey.reset();
    followOtherModelReads();
}

void AgentFormModel::hidden()
{
    // Cleared so that followOtherModelReads starts nothing while hidden. The tasks in m_work are
    // left alone, so saves and deletes go on.
    m_shown = false;
    m_load.cancel();
    m_otherReads.cancel();
}

void AgentFormModel::retryLoad()
{
    startLoad();
}

// Cancels the previous load first, so a retry replaces it. The task holds the form weakly and does
// not prolong its life.
void AgentFormModel::startLoad()
{
    m_load.cancel();
    m_load = startTaskNow([self = QPointer(this)](CancellationToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->load(std::move(token));
    });
}

QCoro::Task<void> AgentFormModel::load(CancellationToken token)
{
    const std::optional<AuthService::SessionIdentity> session = m_choices->currentSession();
    if (!session)
        co_return;
    const qint64 generation = ++m_loadGeneration;
    m_notifier.assign(m_loading, true, Field::loading);
    m_notifier.assign(m_loadFailed, false, Field::loadFailed);
    // Loading is on by now, so this call produces an empty key and cancels the catalogue reads.
    followOtherModelReads();
    const QPointer<AgentFormModel> self(this);
    std::function<bool()> stillCurrent = [self, session, generation] {
        // The pointer test must stay first, since the other two conditions read through it.
        return self && self->m_choices->currentSession() == session && self->m_loadGeneration == generation;
    };
    bool goOn = false;
    // The mode has a wyrle id only when adding, so this optional picks the path.
    if (const std::optional<QString> wyrleId = m_mode.wyrleId()) {
        co_await loadAdded(*wyrleId, stillCurrent, token);
        // loadAdded returns nothing, so m_loaded tells whether the accounts arrived.
        // stillCurrent() comes first because the form may have gone.
        goOn = stillCurrent() && m_loaded;
    } else {
        goOn = co_await loadEdited(m_mode.id, *session, stillCurrent, token);
    }
    if (goOn)
        co_await reconcileChosenModels(m_mode.isAdd(), stillCurrent, token);
    // An overtaken load leaves loading to the newest one.
    if (self && m_loadGeneration == generation && !token.isCancelled()) {
        // Loading must go off before the next call, which would otherwise build an empty key and
        // start no reads.
        m_notifier.assign(m_loading, false, Field::loading);
        followOtherModelReads();
    }
}

QCoro::Task<void> AgentFormModel::loadAdded(QString wyrleId, std::function<bool()> stillCurrent,
    CancellationToken token)
{
    const QPointer<AgentFormModel> self(this);
    m_notifier.assign(m_wyrleId, wyrleId, Field::wyrleId);
    const Settled<void> accounts = co_await guarded(self, settled(m_choices->loadAccounts(wyrleId, token)));
    if (!stillCurrent() || token.isCancelled())
        co_return;
    if (accounts.failure) {
        m_notifier.assign(m_loadFailed, true, Field::loadFailed);
        co_return;
    }
    // The accounts alone make the form loaded. The default account and the tint that follow are
    // extras: failing to get them leaves the draft without them but raises no load failure.
    m_notifier.assign(m_loaded, true, Field::loaded);

    // The default agent's account is only a suggestion; the list decides which account, if any, is
    // taken.
    const std::optional<QString> defaultAccountId = co_await guarded(self, defaultAgentAccountId(token));
    if (!stillCurrent() || token.isCancelled())
        co_return;
    if (const std::optional<ProviderAccount> account = m_choices->list().onHereAccount(defaultAccountId))
        takeDefaultAccount(*account);

    const Settled<QList<Role>> listed = co_await guarded(self, settled(m_deps.roles.loadRoles(wyrleId, false, token)));
    if (!stillCurrent() || token.isCancelled())
        co_return;
    // A failed listing falls back to the roles held in the workspace. With neither, the tint stays
    // as it was.
    if (listed.value)
        takeNextTint(*listed.value);
    else if (const std::optional<QList<Role>> cached = m_deps.cachedRoles(wyrleId))
        takeNextTint(*cached);
}

// Sets the same three fields as chooseAccount but leaves the generation alone, as raising it would
// make the running load overtake itself.
void AgentFormModel::takeDefaultAccount(const ProviderAccount &account)
{
    AgentDraft draft = m_draft;
    draft.provider = account.provider.toLower();
    draft.model = pinsModel(draft.provider) && account.defaultModel ? *account.defaultModel : QString();
    draft.accountId = account.id;
    assignDraft(draft);
}

void AgentFormModel::takeNextTint(const QList<Role> &roles)
{
    QList<std::optional<QString>> tints;
    for (const Role &role : roles)
        tints.append(role.iconTint);
    // Copied from the current draft, so the account taken just before and anything typed during
    // the load stay.
    AgentDraft draft = m_draft;
    draft.iconTint = iconTint::nextUnused(tints);
    assignDraft(draft);
}

// Returns true only when the draft was filled. The role must come first, because the accounts are
// loaded for the wyrle it names.
QCoro::Task<bool> AgentFormModel::loadEdited(QString roleId, AuthService::SessionIdentity session,
    std::function<bool()> stillCurrent, CancellationToken token)
{
    const QPointer<AgentFormModel> self(this);
    std::optional<QString> expectedUserId = session.firebaseUserID;
    const Settled<Role> fetched =
        co_await guarded(self, settled(m_deps.roles.fetchRole(roleId, std::move(expectedUserId), token)));
    if (!stillCurrent() || token.isCancelled())
        co_return false;
    if (!fetched.value) {
        m_notifier.assign(m_loadFailed, true, Field::loadFailed);
        co_return false;
    }
    const Role role = *fetched.value;
    m_notifier.assign(m_wyrleId, role.wyrleId, Field::wyrleId);
    m_notifier.assign(m_savedName, role.name, Field::savedName);
    // A failure here does not fail the load. The draft then keeps the role's account id, because
    // the id is dropped only when a loaded list lacks it.
    co_await guarded(self, settled(m_choices->loadAccounts(role.wyrleId, token)));
    if (!stillCurrent() || token.isCancelled())
        co_return false;
    AgentDraft draft = AgentDraft::fromRole(role);
    // The agent's connection was removed meanwhile: a new one must be chosen.
    if (m_choices->accountsLoaded() && !m_choices->account(draft.accountId))
        draft.accountId.reset();
    // Takes the role's own account id, so it still names the stored account when the draft's was
    // just reset.
    m_notifier.assign(m_savedAccountId, role.providerAccountId, Field::savedAccountId);
    assignDraft(draft);
    m_notifier.assign(m_loaded, true, Field::loaded);
    co_return true;
}

// Shared last step of both paths. A new agent passes reset as true and may lose a model the list
// lacks; a stored agent keeps its own.
QCoro::Task<void> AgentFormModel::reconcileChosenModels(bool reset, std::function<bool()> stillCurrent,
    CancellationToken token)
{
    if (!m_draft.accountId)
        co_return;
    const QString accountId = *m_draft.accountId;
    const QPointer<AgentFormModel> self(this);
    const bool ok = co_await guarded(self, m_choices->refreshModels(accountId, token));
    // A failed refresh leaves the model as it is, as does an account that changed during the
    // await.
    if (!ok || !stillCurrent() || m_draft.accountId != accountId)
        co_return;
    const auto models = m_choices->modelsByAccount().constFind(accountId);
    if (models == m_choices->modelsByAccount().cend())
        co_return;
    AgentDraft draft = m_draft;
    reconcileModel(*models, reset, recommendedModel(accountId), draft);
    assignDraft(draft);
}

// Gives the account of the first role marked default in the user's default wyrle. A role without
// the mark counts as not default, and a failed listing gives none, so callers need no error path.
QCoro::Task<std::optional<QString>> AgentFormModel::defaultAgentAccountId(CancellationToken token)
{
    const std::optional<QString> wyrleId = m_deps.defaultWyrleId();
    if (!wyrleId)
        co_return std::nullopt;
    const Settled<QList<Role>> listed = co_await settled(m_deps.roles.loadRoles(*wyrleId, false, std::move(token)));
    if (!listed.value)
        co_return std::nullopt;
    for (const Role &role : *listed.value) {
        if (role.isDefault.value_or(false))
            co_return role.providerAccountId;
    }
    co_return std::nullopt;
}

} // namespace quorell
