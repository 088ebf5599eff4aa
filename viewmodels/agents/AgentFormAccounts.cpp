/*
 * Keeps the accounts' model lists fresh, moves the draft to another account and turns accounts on
 * for the wyrle. The background reads take the load generation and account id before they suspend
 * and compare both afterwards, so an overtaken answer leaves the draft alone. Results land in the
 * shared choices object; the draft itself changes through assignDraft, which calls
 * followOtherModelReads again when the account moved. Turn-ons hold the form by shared pointer,
 * while reads and refreshes hold it weakly and stop mattering once it has gone.
 */
#include "viewmodels/agents/AgentFormModel.h"

#include "base/async/GuardedAwait.h"
#include "models/workspace/ProviderAccount.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "viewmodels/agents/AgentModelChoices.h"

#include <QtCore/QPointer>

namespace quorell {

// Called wherever the key may have changed: the account list, the draft's account, the start and
// end of a load, and showing. An unchanged key returns early, so repeated calls do not restart a
// running read.
void AgentFormModel::followOtherModelReads()
{
    std::optional<OtherModelReads> key;
    // While a load runs the key stays empty. That cancels the reads at the load's start, and the
    // full key differs from it at the end, so they start anew.
    if (!m_loading) {
        QStringList accountIds;
        for (const ProviderAccount &account : m_choices->list().accounts)
            accountIds.append(account.id);
        key = OtherModelReads{.accounts = accountIds, .selected = m_draft.accountId};
    }
    if (key == m_otherReadsKey)
        return;
    // The key is stored even while the form is hidden; shown() resets it so that the reads still
    // start then.
    m_otherReadsKey = key;
    if (!m_shown)
        return;
    m_otherReads.cancel();
    if (!key)
        return;
    m_otherReads = startTaskNow([self = QPointer(this), choices = m_choices, selected = key->selected,
                                    generation = m_loadGeneration](CancellationToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->readOtherModels(selected, generation, true, std::move(token));
    });
}

// The generation alone is not enough: a running load can move the draft to another account without
// raising it, and the account comparison catches that.
bool AgentFormModel::isCurrentRead(qint64 generation, const std::optional<QString> &accountId) const
{
    return m_loadGeneration == generation && m_draft.accountId == accountId;
}

// Everything needed is copied to locals before the await, and nothing of the form is touched after
// it. The callbacks hold the choices by shared pointer and the form weakly, so the form may go
// while catalogues load.
QCoro::Task<void> AgentFormModel::readOtherModels(std::optional<QString> selected, qint64 generation, bool onlyMissing,
    CancellationToken token)
{
    QStringList accountIds;
    for (const ProviderAccount &account : m_choices->list().accounts)
        accountIds.append(account.id);
    const QPointer<AgentFormModel> self(this);
    const std::shared_ptr<AgentModelChoices> choices = m_choices;
    std::function<bool()> isCurrent = [self, generation, selected] {
        return self && self->isCurrentRead(generation, selected);
    };
    std::function<QCoro::Task<void>(QString)> load = [choices, token](QString accountId) -> QCoro::Task<void> {
        co_await choices->loadModels(std::move(accountId), token);
    };
    co_await choices->loadCatalogs(accountIds, selected, onlyMissing, std::move(isCurrent), std::move(load), token);
}

QCoro::Task<void> AgentFormModel::refreshChosenModels(QString accountId, qint64 generation, CancellationToken token)
{
    // The task may run later than the moment its generation was captured, so the check comes
    // before the request as well as after it.
    if (!isCurrentRead(generation, accountId))
        co_return;
    const QPointer<AgentFormModel> self(this);
    const std::shared_ptr<AgentModelChoices> choices = m_choices;
    const bool ok = co_await choices->refreshModels(accountId, std::move(token));
    // The pointer is tested first because isCurrentRead is a member call on a form that may have
    // gone during the await.
    if (!self || !ok || !isCurrentRead(generation, accountId))
        co_return;
    const auto models = choices->modelsByAccount().constFind(accountId);
    if (models == choices->modelsByAccount().cend())
        co_return;
    // The draft is copied only now, so text typed during the refresh survives. Without a reset, a
    // model missing from the list is kept and only a blank one is filled.
    AgentDraft draft = m_draft;
    reconcileModel(*models, false, recommendedModel(accountId), draft);
    assignDraft(draft);
}

QCoro::Task<void> AgentFormModel::menuOpenedWhileAlive(QPointer<AgentFormModel> form,
    std::optional<AuthService::SessionIdentity> session)
{
    // The method is static and tests the pointer before its first member call, so a row can call
    // it without a live form.
    if (!form)
        co_return;
    QCoro::Task<void> opened = form->menuOpened(std::move(session));
    co_await std::move(opened);
}

// Does nothing unless the given session is still the current one. Otherwise it reads the other
// accounts' catalogues, including those already held, alongside the refresh of the chosen account,
// and ends when both have.
QCoro::Task<void> AgentFormModel::menuOpened(std::optional<AuthService::SessionIdentity> session)
{
    if (!session || m_choices->currentSession() != session)
        co_return;
    const std::optional<QString> accountId = m_draft.accountId;
    const qint64 generation = m_loadGeneration;
    // Named before the call: GCC 12 destroys a capturing lambda made inside it twice.
    auto readOthers = [self = QPointer(this), choices = m_choices, accountId,
                          generation](CancellationToken token) -> QCoro::Task<void> {
        if (self)
            co_await self->readOtherModels(accountId, generation, false, std::move(token));
    };
    const TaskHandle others = startTaskNow(std::move(readOthers));
    // Listed with the other work so that the destructor can cancel it; the local handle is what
    // the last line waits on.
    m_work.append(others);
    const QPointer<AgentFormModel> self(this);
    if (accountId) {
        CancellationToken untied;
        co_await guarded(self, refreshChosenModels(*accountId, generation, std::move(untied)));
    }
    co_await others.finished();
}

void AgentFormModel::chooseAccount(const ProviderAccount &account, std::optional<QString> modelId)
{
    // Raised even when the same account is picked again, so refreshes and reads started before
    // this choice no longer count as current.
    ++m_loadGeneration;
    AgentDraft draft = m_draft;
    const bool accountChanged = draft.accountId != account.id;
    // A new account never keeps the old model. With provider "Hermes" and default model "m1" the
    // draft gets "hermes" and "m1"; a provider that does not pin gets an empty model, which the
    // refresh below may fill with the recommended one.
    if (accountChanged) {
        draft.provider = account.provider.toLower();
        draft.model = pinsModel(draft.provider) && account.defaultModel ? *account.defaultModel : QString();
        draft.accountId = account.id;
    }
    if (modelId)
        draft.model = *modelId;
    assignDraft(draft);
    // Picking a model on the same account needs no new list. Picking an account alone, or one with
    // a model on another account, goes on to refresh.
    if (modelId && !accountChanged)
        return;
    const std::optional<AuthService::SessionIdentity> session = m_choices->currentSession();
    if (!session)
        return;
    m_work.removeIf([](const TaskHandle &task) { return task.isFinished(); });
    // The session is captured here and compared again when the task runs, since it can change in
    // between.
    m_work.append(startTaskLater([self = QPointer(this), choices = m_choices, accountId = account.id, session,
                                     generation = m_loadGeneration](CancellationToken token) -> QCoro::Task<void> {
        if (self && choices->currentSession() == session)
            co_await self->refreshChosenModels(accountId, generation, std::move(token));
    }));
}

void AgentFormModel::turnOnChosenAccount()
{
    // turnOnChosen dereferences both values without testing them, so they must be checked here.
    if (!m_draft.accountId || !m_wyrleId)
        return;
    m_work.removeIf([](const TaskHandle &task) { return task.isFinished(); });
    m_work.append(startTaskNow([keep = shared_from_this()](CancellationToken) { return keep->turnOnChosen(); }));
}

QCoro::Task<void> AgentFormModel::turnOnChosen()
{
    // Both ids are copied before the await, so the failure text or announcement names the account
    // that was asked for even if another is chosen meanwhile.
    const QString accountId = *m_draft.accountId;
    const QString wyrleId = *m_wyrleId;
    m_notifier.assign(m_actionError, std::nullopt, Field::actionError);
    m_notifier.assign(m_turningOn, true, Field::turningOn);
    // A failure comes back as a value, not as an exception, so the line that ends the turning-on
    // state is reached either way.
    const Settled<void> turnedOn = co_await settled(m_choices->turnOn(accountId, wyrleId));
    if (turnedOn.failure)
        m_notifier.assign(m_actionError, turnOnFailureMessage(accountId), Field::actionError);
    else
        announceTurnedOn(accountId);
    m_notifier.assign(m_turningOn, false, Field::turningOn);
}

void AgentFormModel::announceTurnedOn(const QString &accountId)
{
    const std::optional<ProviderAccount> account = m_choices->account(accountId);
    announceForAccessibility(m_deps.announcer,
        (account ? account->displayName : QStringLiteral("The account")) + QStringLiteral(" is on in ")
            + m_choices->wyrleName() + QLatin1Char('.'));
}

void AgentFormModel::accountAdded(const QString &accountId)
{
    // selectAddedAccount dereferences this id untested, so without a wyrle nothing is started.
    if (!m_wyrleId)
        return;
    m_work.removeIf([](const TaskHandle &task) { return task.isFinished(); });
    m_work.append(startTaskNow(
        [keep = shared_from_this(), accountId](CancellationToken) { return keep->selectAddedAccount(accountId); }));
}

QCoro::Task<void> AgentFormModel::selectAddedAccount(QString accountId)
{
    const QString wyrleId = *m_wyrleId;
    // Each run records itself as the newest. If A and then B are added, A's run finds B here after
    // its awaits and chooses nothing.
    m_newestAddedAccountId = accountId;
    const qint64 choicesBefore = m_accountChoices;
    const qint64 generation = m_loadGeneration;
    // Neither result is looked at: the account is chosen if the list holds it afterwards, even
    // when the turn-on or the reload failed.
    co_await settled(m_choices->turnOn(accountId, wyrleId));
    co_await settled(m_choices->loadAccounts(wyrleId));
    // Nothing is chosen once the person created another connection, picked
    // one or the form reloaded meanwhile.
    if (m_newestAddedAccountId != accountId || m_accountChoices != choicesBefore || m_loadGeneration != generation)
        co_return;
    if (const std::optional<ProviderAccount> account = m_choices->account(accountId))
        chooseAccount(*account, std::nullopt);
}

} // namespace quorell
