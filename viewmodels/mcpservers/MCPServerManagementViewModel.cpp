/*
 * Keeps the server list, loading flag and error sentence in step with a backend whose replies may
 * arrive out of order. Requests go through the manager with the shared cancellation token, and
 * each settles into a value or a failure that is turned into state here. Testing and adding end in
 * a reload, while removal edits the list in place. Two counters tell a load whether its reply is
 * still current.
 */
#include "viewmodels/mcpservers/MCPServerManagementViewModel.h"

#include "base/async/GuardedAwait.h"
#include "services/mcpservers/MCPServerManaging.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

QString mcpServersLoadFailedText()
{
    return QStringLiteral("MCP servers couldn't load. Try again later.");
}

QString mcpServerCheckFailedText(const QString &serverName)
{
    return QStringLiteral("\u201C") + serverName + QStringLiteral("\u201D couldn't be checked. Test it again later.");
}

QString mcpServerRemoveFailedText()
{
    return QStringLiteral("The server couldn't be removed. Try again later.");
}

} // namespace

MCPServerManagementViewModel::MCPServerManagementViewModel(MCPServerManaging &manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
}

MCPServerManagementViewModel::~MCPServerManagementViewModel()
{
    m_requests.cancel();
}

void MCPServerManagementViewModel::clearErrorMessage()
{
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
}

QCoro::Task<void> MCPServerManagementViewModel::load()
{
    const QPointer<MCPServerManagementViewModel> self(this);
    m_notifier.assign(m_isLoading, true, Field::isLoading);
    ++m_loadsInFlight;
    const qint64 generation = ++m_loadGeneration;
    const qint64 listMutation = m_listMutationGeneration;

    // The lines after this await use members without testing self, so they rely on guarded() to
    // resume only while the model lives.
    const Settled<QList<MCPServer>> reply =
        co_await guarded(self, settled([&] { return m_manager.list(m_requests.token()); }));

    // With loads 1 and 2 running, reply 1 is dropped whenever it comes, success or failure. A
    // removal since the start also drops the reply, which might still list the removed server.
    if (generation == m_loadGeneration && listMutation == m_listMutationGeneration) {
        if (reply.value) {
            m_notifier.assign(m_servers, *reply.value, Field::servers);
            m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
        } else {
            // The servers already listed stay in place.
            m_notifier.assign(m_errorMessage, mcpServersLoadFailedText(), Field::errorMessage);
        }
    }
    // Counted down for dropped replies too, or the spinner would stay on. With two loads, the
    // first to end leaves 1 and the second clears the flag.
    if (--m_loadsInFlight == 0)
        m_notifier.assign(m_isLoading, false, Field::isLoading);
}

QCoro::Task<bool> MCPServerManagementViewModel::test(MCPServer server)
{
    const QPointer<MCPServerManagementViewModel> self(this);
    const Settled<MCPTestResult> reply =
        co_await guarded(self, settled([&] { return m_manager.test(server.id, m_requests.token()); }));
    // A request that failed counts as not passed, just like a status other than "ok".
    const bool passed = reply.value && reply.value->status == QLatin1String("ok");
    co_await load();
    co_return passed;
}

QCoro::Task<void> MCPServerManagementViewModel::didAdd(MCPServer server)
{
    const QPointer<MCPServerManagementViewModel> self(this);
    co_await load();
    // Read after the first load, so that the reload below accounts for exactly one step: from 5 it
    // gives 6, and a 7 means another load has started.
    const qint64 generationBeforeCheck = m_loadGeneration;
    const Settled<MCPTestResult> check =
        co_await guarded(self, settled([&] { return m_manager.test(server.id, m_requests.token()); }));
    co_await load();
    // Set after the reload, which would clear it; left out when another load
    // ran meanwhile, whose outcome the page shows instead.
    if (check.failure && m_loadGeneration == generationBeforeCheck + 1)
        m_notifier.assign(m_errorMessage, mcpServerCheckFailedText(server.name), Field::errorMessage);
}

QCoro::Task<bool> MCPServerManagementViewModel::remove(MCPServer server)
{
    const QPointer<MCPServerManagementViewModel> self(this);
    const Settled<void> outcome =
        co_await guarded(self, settled([&] { return m_manager.remove(server.id, m_requests.token()); }));
    if (outcome.failure) {
        m_notifier.assign(m_errorMessage, mcpServerRemoveFailedText(), Field::errorMessage);
        co_return false;
    }
    // Raised before the row is dropped and without a suspension between, so no load can publish in
    // the middle.
    ++m_listMutationGeneration;
    // A load during the request may have dropped the row already; then nothing changed and no
    // signal is sent.
    if (m_servers.removeIf([&](const MCPServer &listed) { return listed.id == server.id; }) > 0)
        m_notifier.notify(Field::servers);
    co_return true;
}

} // namespace quorell
