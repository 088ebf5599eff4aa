/*
 * Runs the tests and removals of MCP servers and keeps a phase for each, by server id, in two
 * separate hashes. A request sets its phase to working at once, then a task calls the management
 * model and flashes the result through a binding to the same hash. A removal that succeeds skips
 * the flash and either closes the detail page or reads the list again. phaseChanged carries just
 * the server id, so a listener has to read both phases.
 */
#include "viewmodels/mcp/MCPServerListModel.h"

#include "base/async/TaskHandle.h"
#include "models/workspace/MCPServer.h"
#include "models/workspace/Wyrle.h"
#include "services/mcpservers/MCPServerManager.h"
#include "viewmodels/mcpservers/MCPServerManagementViewModel.h"

#include <QtCore/QPointer>

namespace quorell {

std::shared_ptr<MCPServerListModel> MCPServerListModel::make(Dependencies dependencies)
{
    // The constructor is private, so std::make_shared cannot call it. The model must be owned by a
    // shared_ptr, because test(), added() and remove() call shared_from_this().
    return std::shared_ptr<MCPServerListModel>(new MCPServerListModel(std::move(dependencies)));
}

// m_deps is declared before m_servers and so is initialised first; the management model is built
// from the moved-in m_deps, not from the emptied parameter.
MCPServerListModel::MCPServerListModel(Dependencies dependencies)
    : m_deps(std::move(dependencies))
    , m_servers(std::make_unique<MCPServerManagementViewModel>(m_deps.servers))
{
}

// Defaulted here, where MCPServerManagementViewModel is a complete type, as the unique_ptr needs
// to delete it.
MCPServerListModel::~MCPServerListModel() = default;

QList<Wyrle> MCPServerListModel::wyrles() const
{
    return m_deps.wyrles ? m_deps.wyrles() : QList<Wyrle>();
}

void MCPServerListModel::shown()
{
    startTaskNow([self = QPointer(this)](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->m_servers->load();
    });
}

void MCPServerListModel::test(const MCPServer &server)
{
    if (testPhase(server.id) != ActionPhase::idle)
        return;
    // Set before the task starts, so a second call for this server returns at the check above.
    // Other servers can be tested meanwhile.
    setPhase(m_testPhases, server.id, ActionPhase::working);
    startTaskNow([self = shared_from_this(), server](CancellationToken) { return self->performTest(server); });
}

void MCPServerListModel::added(const MCPServer &server)
{
    startTaskNow([self = shared_from_this(), server](CancellationToken) { return self->m_servers->didAdd(server); });
}

void MCPServerListModel::remove(const MCPServer &server, std::function<bool()> dismissIfShown)
{
    if (removePhase(server.id) != ActionPhase::idle)
        return;
    setPhase(m_removePhases, server.id, ActionPhase::working);
    startTaskNow([self = shared_from_this(), server, dismissIfShown = std::move(dismissIfShown)](CancellationToken) {
        return self->performRemove(server, dismissIfShown);
    });
}

void MCPServerListModel::setPhase(QHash<QString, ActionPhase> &phases, const QString &serverId, ActionPhase phase)
{
    if (phases.value(serverId, ActionPhase::idle) == phase)
        return;
    // Idle is stored as no entry, so the hash holds just the servers with something to show and
    // does not grow with each test.
    if (phase == ActionPhase::idle)
        phases.remove(serverId);
    else
        phases.insert(serverId, phase);
    Q_EMIT phaseChanged(serverId);
}

// The hash is named by a member pointer and looked up through self at each use. A plain reference
// to it would dangle if the model went away before the binding.
Binding<ActionPhase> MCPServerListModel::phaseBinding(QHash<QString, ActionPhase> MCPServerListModel::*phases,
    QString serverId)
{
    const QPointer<MCPServerListModel> self(this);
    return {
        .get = [self, phases,
                   serverId] { return self ? (self->*phases).value(serverId, ActionPhase::idle) : ActionPhase::idle; },
        .set =
            [self, phases, serverId](const ActionPhase &phase) {
                if (self)
                    self->setPhase(self->*phases, serverId, phase);
            },
    };
}

QCoro::Task<void> MCPServerListModel::performTest(MCPServer server)
{
    const bool passed = co_await m_servers->test(server);
    co_await flashActionPhase(phaseBinding(&MCPServerListModel::m_testPhases, server.id),
        passed ? ActionPhase::succeeded : ActionPhase::failed, m_deps.clock);
}

QCoro::Task<void> MCPServerListModel::performRemove(MCPServer server, std::function<bool()> dismissIfShown)
{
    const bool removed = co_await m_servers->remove(server);
    if (removed) {
        // The phase stays working: the page closes, or has closed.
        if (!dismissIfShown || !dismissIfShown())
            co_await m_servers->load();
        setPhase(m_removePhases, server.id, ActionPhase::idle);
        co_return;
    }
    co_await flashActionPhase(phaseBinding(&MCPServerListModel::m_removePhases, server.id), ActionPhase::failed,
        m_deps.clock);
}

} // namespace quorell
