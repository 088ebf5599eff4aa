/*
 * Holds the choices of the create-key form, loads the agents of the chosen wyrle and turns the
 * choices into one mint request. appeared() picks the starting wyrle; that step and each later
 * change of wyrle start a fresh agent load, which cancels the one before. createNow() moves the
 * phase from idle to working, mints through the shared keys model, records the new key there and
 * then flashes the outcome. Tasks reach the form through a QPointer, since it may be destroyed
 * while they wait, and changed() tells the view to read the state again.
 */
#include "viewmodels/mcp/CreateKeyFormModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "models/common/EnumCases.h"
#include "viewmodels/mcpservers/WorkspaceMCPManagementViewModel.h"

#include <algorithm>

namespace quorell {

// With the label " CI ", task writes on and all else off, the request carries the label "CI" and
// enableTaskWrites true, while the other permissions, the agent and the tool scopes stay unset. A
// label of nothing but spaces is left unset too.
WorkspaceMCPAPI::MintRequest CreateKeyChoices::mintRequest() const
{
    const auto onlyTrue = [](bool on) { return on ? std::optional(true) : std::nullopt; };
    WorkspaceMCPAPI::MintRequest request;
    request.wyrleId = wyrleId;
    const QString trimmed = label.trimmed();
    if (!trimmed.isEmpty())
        request.label = trimmed;
    request.ttlHours = ttlHours(lifetime);
    request.neverExpires = neverExpires(lifetime);
    request.enableMemoryProposals = onlyTrue(enableMemoryProposals);
    request.enableTaskWrites = onlyTrue(enableTaskWrites);
    request.enableAssetWrites = onlyTrue(enableAssetWrites);
    request.enablePersonMessages = onlyTrue(enablePersonMessages);
    // Turning person messages off leaves the chosen agent in the choices, so this check is what
    // keeps it out of the request.
    if (enablePersonMessages && !agentId.isEmpty())
        request.agentId = agentId;
    QStringList scopes;
    // A QSet has no dependable order, so the loop walks the enum's cases and asks the set about
    // each; the same choices then give the same list every time.
    for (const WorkspaceMCPToolAccess access : allCases<WorkspaceMCPToolAccess>()) {
        if (toolAccess.contains(access))
            scopes.append(json::rawValue(access));
    }
    if (!scopes.isEmpty())
        request.toolScopes = scopes;
    return request;
}

CreateKeyFormModel::CreateKeyFormModel(Inputs inputs, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_clock(clock)
{
    // The keys model is shared and may outlive the form; with this as the context object, Qt drops
    // the connection when the form is destroyed.
    connect(m_inputs.model.get(), &WorkspaceMCPManagementViewModel::changed, this,
        [this](WorkspaceMCPManagementViewModel::Field field) {
            if (field == WorkspaceMCPManagementViewModel::Field::wyrles) {
                Q_EMIT wyrlesChanged();
                Q_EMIT changed();
            }
        });
}

CreateKeyFormModel::~CreateKeyFormModel()
{
    // Stops the phase flash and the agent load. A running mint is untouched, because createNow()
    // hands it a token of its own that nothing cancels.
    m_lifetime.cancel();
    if (m_agentLoad)
        m_agentLoad->cancel();
}

QList<Wyrle> CreateKeyFormModel::wyrleChoices() const
{
    QList<Wyrle> choices = m_inputs.model->wyrles();
    // On a locked page this leaves one wyrle, or none when the model does not hold it;
    // lockedWyrleName() and defaultWyrleId() both build on that empty case.
    if (m_inputs.wyrleId)
        choices.removeIf([this](const Wyrle &w) { return w.id != *m_inputs.wyrleId; });
    return choices;
}

QString CreateKeyFormModel::lockedWyrleName() const
{
    const QList<Wyrle> choices = wyrleChoices();
    return choices.isEmpty() ? QStringLiteral("Unavailable") : choices.first().name;
}

std::optional<QString> CreateKeyFormModel::defaultWyrleId() const
{
    // A locked wyrle the model does not hold gives no default. appeared() then finds no choices to
    // fall back on either, the id stays empty and canCreate() is false.
    if (m_inputs.wyrleId) {
        const QList<Wyrle> choices = wyrleChoices();
        return choices.isEmpty() ? std::nullopt : std::optional(choices.first().id);
    }
    return m_inputs.model->defaultWyrleId();
}

std::optional<QString> CreateKeyFormModel::expiryWarning() const
{
    if (m_choices.lifetime != WorkspaceMCPTokenLifetime::never)
        return std::nullopt;
    if (m_choices.toolAccess.isEmpty())
        return QStringLiteral("This key never expires. Anyone who has it can read this wyrle's memory and assets "
                              "through Quorell until you revoke it here. Store it like a password.");
    return QStringLiteral("This key never expires. Anyone who has it can read this wyrle's memory and assets and use "
                          "the tool access below through Quorell until you revoke it here. Store it like a password.");
}

QString CreateKeyFormModel::messagesFooter() const
{
    const QString base = QStringLiteral(
        "Agents using the key can send you messages and ask you questions, up to 10 an hour and 40 a day, and Quorell "
        "notifies you. You answer in Quorell, and the agent reads your answer with the key.");
    if (!m_choices.enablePersonMessages)
        return base;
    return base
        + QStringLiteral(" If one of this wyrle's agents uses this key, choose it: your answer is then also sent to "
                         "that agent in the thread, unless it is already working there.");
}

void CreateKeyFormModel::appeared()
{
    // Showing the form again must not run the rest: loadAgentChoices() would clear the agent the
    // user has already picked.
    if (m_appeared)
        return;
    m_appeared = true;
    if (m_choices.wyrleId.isEmpty()) {
        const QList<Wyrle> choices = wyrleChoices();
        m_choices.wyrleId = defaultWyrleId().value_or(choices.isEmpty() ? QString() : choices.first().id);
    }
    loadAgentChoices();
    Q_EMIT changed();
}

void CreateKeyFormModel::selectWyrle(const QString &wyrleId)
{
    if (m_choices.wyrleId == wyrleId)
        return;
    m_choices.wyrleId = wyrleId;
    loadAgentChoices();
    Q_EMIT changed();
}

// Shared by the plain setters; member must refer to a field of this model. Writing the value
// already held emits nothing, so a view that writes back what it has just read does not set off
// another round of changed().
template <typename T>
void CreateKeyFormModel::set(T &member, T value)
{
    if (member == value)
        return;
    member = std::move(value);
    Q_EMIT changed();
}

void CreateKeyFormModel::setLabel(const QString &label)
{
    set(m_choices.label, label);
}
void CreateKeyFormModel::setLifetime(WorkspaceMCPTokenLifetime lifetime)
{
    set(m_choices.lifetime, lifetime);
}
void CreateKeyFormModel::setMemoryProposals(bool on)
{
    set(m_choices.enableMemoryProposals, on);
}
void CreateKeyFormModel::setTaskWrites(bool on)
{
    set(m_choices.enableTaskWrites, on);
}
void CreateKeyFormModel::setAssetWrites(bool on)
{
    set(m_choices.enableAssetWrites, on);
}
void CreateKeyFormModel::setPersonMessages(bool on)
{
    set(m_choices.enablePersonMessages, on);
}
void CreateKeyFormModel::setAgentId(const QString &agentId)
{
    set(m_choices.agentId, agentId);
}

void CreateKeyFormModel::setToolAccess(WorkspaceMCPToolAccess access, bool on)
{
    // Covers both cases that change nothing: switching on an access already in the set, and
    // switching off one that is not in it.
    if (m_choices.toolAccess.contains(access) == on)
        return;
    if (on)
        m_choices.toolAccess.insert(access);
    else
        m_choices.toolAccess.remove(access);
    Q_EMIT changed();
}

void CreateKeyFormModel::loadAgentChoices()
{
    if (m_agentLoad)
        m_agentLoad->cancel();
    // An agent belongs to one wyrle, so the old pick and list go before the new load starts, and
    // also when there is no wyrle to load for. Nothing is emitted here for the clearing; both
    // callers emit changed() afterwards.
    m_choices.agentId.clear();
    m_agents.clear();
    m_agentsFailed = false;
    const QString wyrleId = m_choices.wyrleId;
    if (wyrleId.isEmpty())
        return;
    m_agentLoad = std::make_unique<CancellationSource>();
    startTaskNow(
        [self = QPointer(this), wyrleId, token = m_agentLoad->token()](CancellationToken) -> QCoro::Task<void> {
            if (!self)
                co_return;
            const std::shared_ptr<WorkspaceMCPManagementViewModel> model = self->m_inputs.model;
            std::optional<QList<Role>> agents;
            try {
                agents = co_await guarded(self, model->loadAgents(wyrleId, token));
            } catch (...) {
                // Cancellation is passed on and ends the task. Any other error leaves agents
                // unset, which below becomes an empty list with agentsFailed true; a reply holding
                // no agents gives an empty list with agentsFailed false.
                if (isCancellationError(std::current_exception()))
                    throw;
            }
            // A newer choice of wyrle owns the list now.
            if (token.isCancelled() || self->m_choices.wyrleId != wyrleId)
                co_return;
            self->m_agents = agents.value_or(QList<Role>{});
            self->m_agentsFailed = !agents.has_value();
            Q_EMIT self->changed();
        });
}

void CreateKeyFormModel::create()
{
    startTaskNow([self = QPointer(this)](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->createNow();
    });
}

QCoro::Task<void> CreateKeyFormModel::createNow()
{
    if (!canCreate())
        co_return;
    const QPointer<CreateKeyFormModel> self(this);
    // The phase leaves idle before the first co_await, so a second press during the mint fails
    // canCreate() and sends no second request.
    setCreatePhase(ActionPhase::working);
    m_failed = false;
    Q_EMIT changed();
    // The coroutine keeps its own share of the model, because the lines after the mint use it
    // before they know whether the form still exists.
    const std::shared_ptr<WorkspaceMCPManagementViewModel> model = m_inputs.model;
    const QList<Wyrle> wyrles = wyrleChoices();
    bool succeeded = false;
    // The chosen wyrle may have left the model's list since it was picked. In that case no request
    // is sent and the attempt ends as failed.
    if (std::any_of(wyrles.cbegin(), wyrles.cend(), [this](const Wyrle &w) { return w.id == m_choices.wyrleId; })) {
        const WorkspaceMCPAPI::MintRequest request = m_choices.mintRequest();
        // Closing the form does not end the mint: a key the server made is
        // listed on the keys page all the same, only its text is not shown.
        const Settled<MintWorkspaceMCPTokenResponse> minted =
            co_await settled(model->mint(request, CancellationToken{}));
        // The shared model's error text is cleared whatever the outcome; this form reports a
        // failure through m_failed. Recording the key must stay ahead of the check on self, or a
        // key minted after the form closed would not be recorded. Members of the form may be
        // touched only after that check.
        model->setErrorMessage(std::nullopt);
        if (minted.value)
            model->recordCreatedToken(minted.value->metadata);
        if (!self)
            co_return;
        if (minted.value) {
            if (m_inputs.onMinted)
                m_inputs.onMinted(*minted.value);
            succeeded = true;
        }
    }
    if (!succeeded) {
        m_failed = true;
        Q_EMIT changed();
    }
    // The flash may still hold this binding when the form is gone. Reading then gives idle and
    // writing does nothing, so neither lambda reaches a destroyed object.
    const Binding<ActionPhase> phase{
        .get = [self] { return self ? self->m_createPhase : ActionPhase::idle; },
        .set =
            [self](const ActionPhase &value) {
                if (self)
                    self->setCreatePhase(value);
            },
    };
    co_await flashActionPhase(phase, succeeded ? ActionPhase::succeeded : ActionPhase::failed, m_clock,
        m_lifetime.token());
}

void CreateKeyFormModel::setCreatePhase(ActionPhase phase)
{
    if (m_createPhase == phase)
        return;
    m_createPhase = phase;
    Q_EMIT changed();
}

} // namespace quorell
