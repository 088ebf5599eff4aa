/*
 * Presents one key, found by its id in the keys model's lists, and runs the user's two actions on
 * it as coroutines. Both actions take the same path: look the key up, return unless their phase is
 * idle, set working, then hand copies to a static coroutine that awaits the model and flashes the
 * outcome. Each action has its own phase, so a revoke need not wait for an access change. The
 * agent's name comes from a separate, cancellable load that restarts when the key's agent changes.
 */
#include "viewmodels/mcp/WorkspaceMCPKeyDetailModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "models/workspace/Role.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "viewmodels/mcpservers/WorkspaceMCPManagementViewModel.h"

#include <QtCore/QPointer>

namespace quorell {

WorkspaceMCPKeyDetailModel::WorkspaceMCPKeyDetailModel(QString tokenId, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_tokenId(std::move(tokenId))
    , m_deps(std::move(dependencies))
{
    connect(m_deps.model.get(), &WorkspaceMCPManagementViewModel::changed, this,
        [this](WorkspaceMCPManagementViewModel::Field field) {
            using F = WorkspaceMCPManagementViewModel::Field;
            if (field != F::tokens && field != F::toolCalls && field != F::wyrles)
                return;
            // A change of tokens can give the key another agent; the name, once loaded, is
            // reported by a changed() of its own.
            if (field == F::tokens)
                followAgent();
            Q_EMIT changed();
        });
    followAgent();
}

WorkspaceMCPKeyDetailModel::~WorkspaceMCPKeyDetailModel()
{
    if (m_agentLoad)
        m_agentLoad->cancel();
}

std::optional<WorkspaceMCPTokenMetadata> WorkspaceMCPKeyDetailModel::token() const
{
    for (const WorkspaceMCPTokenMetadata &token : m_deps.model->tokens()) {
        if (token.id == m_tokenId)
            return token;
    }
    return std::nullopt;
}

QString WorkspaceMCPKeyDetailModel::wyrleName() const
{
    const std::optional<WorkspaceMCPTokenMetadata> shown = token();
    return m_deps.model->wyrleName(shown ? shown->wyrleId : QString());
}

QList<WorkspaceMCPToolCall> WorkspaceMCPKeyDetailModel::latestToolCalls() const
{
    QList<WorkspaceMCPToolCall> calls;
    for (const WorkspaceMCPToolCall &call : m_deps.model->toolCalls()) {
        // Takes the first matches in the model's order, so "latest" rests on how the model orders
        // its calls: of 12 matches, the last two are left out.
        if (call.tokenId == m_tokenId && calls.size() < latestToolCallCount)
            calls.append(call);
    }
    return calls;
}

bool WorkspaceMCPKeyDetailModel::accessValue(const QString &scope) const
{
    // The value being saved hides the model's for this one scope, so a switch keeps the user's
    // choice while the request runs.
    if (m_accessScope == scope && m_savingValue)
        return *m_savingValue;
    const std::optional<WorkspaceMCPTokenMetadata> shown = token();
    return shown && shown->scopes.contains(scope);
}

std::optional<QString> WorkspaceMCPKeyDetailModel::accessStatusText(const QStringList &scopes) const
{
    // m_accessScope is kept after the save because the failure text still needs it; the phase
    // decides whether a text shows.
    if (!m_accessScope || !scopes.contains(*m_accessScope))
        return std::nullopt;
    if (m_accessPhase == ActionPhase::working)
        return QStringLiteral("Saving\u2026");
    if (m_accessPhase == ActionPhase::failed)
        return accessFailedText;
    return std::nullopt;
}

void WorkspaceMCPKeyDetailModel::changeAccess(const QString &scope, bool enabled)
{
    const std::optional<WorkspaceMCPTokenMetadata> shown = token();
    // One change at a time across all scopes, since m_accessScope and m_savingValue hold a single
    // change.
    if (!shown || m_accessPhase != ActionPhase::idle)
        return;
    // Scope and value go in before the phase, because setAccessPhase() emits changed() and
    // listeners then read all three.
    m_accessScope = scope;
    m_savingValue = enabled;
    setAccessPhase(ActionPhase::working);
    // The coroutine takes its parameters by value, so the model and the key stay in its frame
    // after this object has gone.
    startTaskNow([self = QPointer(this), deps = m_deps, key = *shown, scope, enabled](CancellationToken) {
        return runAccessChange(self, deps, key, scope, enabled);
    });
}

QCoro::Task<void> WorkspaceMCPKeyDetailModel::runAccessChange(QPointer<WorkspaceMCPKeyDetailModel> self,
    Dependencies deps, WorkspaceMCPTokenMetadata token, QString scope, bool enabled)
{
    const bool ok = co_await deps.model->setAccess(std::move(token), std::move(scope), enabled);
    // Comes before the test of self, so a failure is spoken even when the page has gone.
    if (!ok)
        deps.announcer.announce(accessFailedText);
    if (!self)
        co_return;
    // Cleared before the phase moves on, so listeners then read the scopes the key really holds:
    // after a failed change the switch shows the key's own value again.
    self->m_savingValue.reset();
    const Binding<ActionPhase> phase{
        .get = [self] { return self ? self->m_accessPhase : ActionPhase::idle; },
        .set =
            [self](const ActionPhase &value) {
                if (self)
                    self->setAccessPhase(value);
            },
    };
    co_await flashActionPhase(phase, ok ? ActionPhase::succeeded : ActionPhase::failed, deps.clock);
}

void WorkspaceMCPKeyDetailModel::revokeKey()
{
    const std::optional<WorkspaceMCPTokenMetadata> shown = token();
    if (!shown || m_revokePhase != ActionPhase::idle)
        return;
    setRevokePhase(ActionPhase::working);
    startTaskNow(
        [self = QPointer(this), deps = m_deps, key = *shown](CancellationToken) { return runRevoke(self, deps, key); });
}

QCoro::Task<void> WorkspaceMCPKeyDetailModel::runRevoke(QPointer<WorkspaceMCPKeyDetailModel> self, Dependencies deps,
    WorkspaceMCPTokenMetadata token)
{
    const bool ok = co_await deps.model->revoke(std::move(token));
    if (!self)
        co_return;
    // The page can go while the flash is running, so both functions test self again; a missing
    // page reads as idle.
    const Binding<ActionPhase> phase{
        .get = [self] { return self ? self->m_revokePhase : ActionPhase::idle; },
        .set =
            [self](const ActionPhase &value) {
                if (self)
                    self->setRevokePhase(value);
            },
    };
    co_await flashActionPhase(phase, ok ? ActionPhase::succeeded : ActionPhase::failed, deps.clock);
}

void WorkspaceMCPKeyDetailModel::followAgent()
{
    const std::optional<WorkspaceMCPTokenMetadata> shown = token();
    const std::optional<QString> agentId = shown ? shown->agentId : std::nullopt;
    // Tokens can change without touching this key's agent, and then the running load or loaded
    // name stays. Before the first request both sides are empty, so a key without an agent loads
    // nothing.
    if (agentId == m_agentAsked)
        return;
    m_agentAsked = agentId;
    if (m_agentLoad)
        m_agentLoad->cancel();
    if (!agentId)
        return;
    m_agentLoad = std::make_unique<CancellationSource>();
    // Passes on m_agentLoad's token and ignores the task's own, so that a later followAgent() or
    // the destructor cancels this load.
    startTaskNow([self = QPointer(this), wyrleId = shown->wyrleId, agent = *agentId,
                     token = m_agentLoad->token()](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->loadAgentName(wyrleId, agent, token);
    });
}

QCoro::Task<void> WorkspaceMCPKeyDetailModel::loadAgentName(QString wyrleId, QString agentId, CancellationToken token)
{
    const std::shared_ptr<WorkspaceMCPManagementViewModel> model = m_deps.model;
    std::optional<QList<Role>> agents;
    try {
        agents = co_await guarded(this, model->loadAgents(wyrleId, token));
    } catch (...) {
        // Cancellation is passed on; after another error agents stays empty and the name ends up
        // as none.
        if (isCancellationError(std::current_exception()))
            throw;
    }
    // A reply may still arrive for a cancelled load; without this test the former agent's name
    // could replace the newer one.
    if (token.isCancelled())
        co_return;
    std::optional<QString> name;
    for (const Role &agent : agents.value_or(QList<Role>{})) {
        if (agent.id == agentId) {
            name = agent.name;
            break;
        }
    }
    m_agentName = name;
    Q_EMIT changed();
}

void WorkspaceMCPKeyDetailModel::setAccessPhase(ActionPhase phase)
{
    if (m_accessPhase == phase)
        return;
    m_accessPhase = phase;
    Q_EMIT changed();
}

void WorkspaceMCPKeyDetailModel::setRevokePhase(ActionPhase phase)
{
    if (m_revokePhase == phase)
        return;
    m_revokePhase = phase;
    Q_EMIT changed();
}

} // namespace quorell
