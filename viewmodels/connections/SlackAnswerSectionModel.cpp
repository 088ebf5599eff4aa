/*
 * Joins two sources for one wyrle: the answers state, read from the shared store on every call,
 * and the list of agents, fetched and kept here. shown() starts refresh(), which loads the store
 * first and then, in a wyrle that isn't shared, the agents; retryAgents() runs the second step
 * alone. Store changes come out as answersChanged(), changes of the model's own fields as
 * changed(). hidden() cancels the loads and forgets the key, so the next shown() starts over.
 */
#include "viewmodels/connections/SlackAnswerSectionModel.h"

#include "api/slack/SlackAnswersAPI.h"
#include "base/async/GuardedAwait.h"
#include "base/json/RawValue.h"
#include "models/tasks/AutomationGrant.h"
#include "services/slack/SlackAnswersStore.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

SlackAnswerSectionModel::Dependencies SlackAnswerSectionModel::live(SlackAnswersStore &store, APIClient &api,
    QString accountId)
{
    // The store and the API client are held by reference, so both must outlive the model made from
    // this.
    return {.store = store,
        .listAgents =
            [&api](QString id, QString userId, CancellationToken token) {
                return SlackAnswersAPI::listSlackAnswerAgents(std::move(id), std::move(userId), api, std::move(token));
            },
        .accountId = std::move(accountId)};
}

SlackAnswerSectionModel::SlackAnswerSectionModel(Wyrle wyrle, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_wyrle(std::move(wyrle))
    , m_deps(std::move(dependencies))
{
    // The signal carries no value: listeners read answers(), isChanging() and answersLoadFailed()
    // again.
    connect(&m_deps.store, &SlackAnswersStore::changed, this, [this](SlackAnswersStore::Field field) {
        if (field != SlackAnswersStore::Field::answeringWyrles
            && field != SlackAnswersStore::Field::answeringLoadFailed)
            Q_EMIT answersChanged();
    });
}

SlackAnswerSectionModel::~SlackAnswerSectionModel()
{
    m_refresh.cancel();
    m_agentsRetry.cancel();
}

std::optional<SlackAnswers> SlackAnswerSectionModel::answers() const
{
    const auto found = m_deps.store.answers().constFind(m_wyrle.id);
    return found == m_deps.store.answers().cend() ? std::nullopt : std::optional<SlackAnswers>(*found);
}

bool SlackAnswerSectionModel::isChanging() const
{
    return m_deps.store.changingWyrleIds().contains(m_wyrle.id);
}

bool SlackAnswerSectionModel::switchEnabled() const
{
    // answers() is tested for being loaded, not for being on; until then there is no state to
    // switch from.
    return isPersonal() && answers() && !isChanging();
}

bool SlackAnswerSectionModel::answersLoadFailed() const
{
    // A reload that fails after answers once arrived is not reported here, as the earlier answers
    // still show.
    return !answers() && m_deps.store.loadFailedWyrleIds().contains(m_wyrle.id);
}

void SlackAnswerSectionModel::shown(const QString &accountId)
{
    // Wyrle w1 and account a2 give the key w1|a2; the same key again returns early while its load
    // was not cancelled. The account passed in only decides whether to load: the agents are listed
    // for m_deps.accountId.
    const QString key = m_wyrle.id + u'|' + accountId;
    if (m_key == key && !m_refresh.isCancelled())
        return;
    m_key = key;
    m_refresh.cancel();
    m_refresh = startTaskNow([this](CancellationToken token) { return refresh(std::move(token)); });
}

void SlackAnswerSectionModel::hidden()
{
    m_refresh.cancel();
    m_agentsRetry.cancel();
    m_key.reset();
}

QCoro::Task<void> SlackAnswerSectionModel::refresh(CancellationToken token)
{
    const QPointer<SlackAnswerSectionModel> self(this);
    co_await guarded(self, m_deps.store.load(m_wyrle.id));
    // hidden() may have cancelled during the store's load, and a shared wyrle lists no agents.
    if (token.isCancelled() || !isPersonal())
        co_return;
    co_await loadAnswerAgents(token);
}

void SlackAnswerSectionModel::setAnswering(bool on)
{
    // The switch waits for the store: it shows what the backend confirmed.
    startTaskNow([self = QPointer(this), store = &m_deps.store, wyrleId = m_wyrle.id,
                     on](CancellationToken) -> QCoro::Task<void> {
        const bool applied = co_await store->setAnswering(wyrleId, on);
        // The model may have gone during the await, hence the captured store and id. A success
        // also clears the failure of an earlier try.
        if (self)
            self->m_notifier.assign(self->m_answersFailed, !applied, Field::answersFailed);
    });
}

void SlackAnswerSectionModel::retryAnswers()
{
    startTaskNow([store = &m_deps.store, wyrleId = m_wyrle.id](CancellationToken) { return store->load(wyrleId); });
}

void SlackAnswerSectionModel::retryAgents()
{
    m_agentsRetry.cancel();
    m_agentsRetry = startTaskNow([this](CancellationToken token) { return loadAnswerAgents(std::move(token)); });
}

QCoro::Task<void> SlackAnswerSectionModel::loadAnswerAgents(CancellationToken token)
{
    if (token.isCancelled())
        co_return;
    // A refresh and a retry have separate handles and may overlap, so cancelling one doesn't stop
    // the other. If the refresh took 1 and the retry 2, the refresh's reply finds 2 here and is
    // dropped, whichever ends first.
    const quint64 generation = ++m_answerAgentsGeneration;
    m_notifier.assign(m_answerAgentsFailed, false, Field::answerAgentsFailed);
    const QPointer<SlackAnswerSectionModel> self(this);
    // The lambda refers to the token in this coroutine's frame, which lives until the await ends.
    // A failure arrives as a missing value, and the agents listed before stay.
    const Settled<QList<SlackAnswerAgent>> loaded =
        co_await guarded(self, settled([&] { return m_deps.listAgents(m_wyrle.id, m_deps.accountId, token); }));
    if (token.isCancelled() || generation != m_answerAgentsGeneration)
        co_return;
    if (loaded.value)
        m_notifier.assign(m_answerAgents, std::optional<QList<SlackAnswerAgent>>(*loaded.value), Field::answerAgents);
    else
        m_notifier.assign(m_answerAgentsFailed, true, Field::answerAgentsFailed);
}

QCoro::Task<std::optional<QString>> SlackAnswerSectionModel::changeHoldWhileAlive(
    QPointer<SlackAnswerSectionModel> model, GrantItemKind kind, GrantItem item, bool addBack)
{
    if (!model)
        co_return QStringLiteral("Couldn't remove it. Try again.");
    co_return co_await model->changeHold(kind, std::move(item), addBack);
}

QCoro::Task<std::optional<QString>> SlackAnswerSectionModel::changeHold(GrantItemKind kind, GrantItem item,
    bool addBack)
{
    const QString failure = addBack
        ? QStringLiteral("Couldn't add it back. Check that it's turned on in this wyrle, then try again.")
        : QStringLiteral("Couldn't remove it. Try again.");
    // The store announces either way and reloads the holdings after a failure.
    const SlackAnswersStore::HoldItem hold{QString(json::rawValue(kind)), item.id, item.name};
    // After this await only locals are used. Keep it so: changeHoldWhileAlive() checks the model
    // before the call, not after it, and the model may go while the store works.
    const bool applied = co_await m_deps.store.changeHold(m_wyrle.id, hold, addBack);
    co_return applied ? std::nullopt : std::optional<QString>(failure);
}

} // namespace quorell
