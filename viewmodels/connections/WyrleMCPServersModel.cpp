/*
 * Keeps the list of MCP servers a wyrle may use, and shows a change at once while its write is
 * still running. A change edits the shown row, then save() runs the write, restores the row if it
 * failed, and reads the list again. Loads and saves share one generation counter, so a reply that
 * has been overtaken is dropped. Rows being saved refuse further changes until the reload that
 * follows their write has ended. A newly added server is turned on through the same save, then
 * tested.
 */
#include "viewmodels/connections/WyrleMCPServersModel.h"

#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "models/workspace/MCPServer.h"
#include "services/mcpservers/MCPServerManager.h"
#include "services/wyrles/WyrleMCPServerUse.h"

#include <QtCore/QPointer>

#include <algorithm>

namespace quorell {

std::shared_ptr<WyrleMCPServersModel> WyrleMCPServersModel::make(QString wyrleId, QString wyrleName,
    Dependencies dependencies)
{
    // The object must be owned by a shared_ptr from the start, because the changes call
    // shared_from_this() to keep the model alive for their tasks.
    return std::shared_ptr<WyrleMCPServersModel>(
        new WyrleMCPServersModel(std::move(wyrleId), std::move(wyrleName), dependencies));
}

WyrleMCPServersModel::WyrleMCPServersModel(QString wyrleId, QString wyrleName, Dependencies dependencies)
    : m_wyrleId(std::move(wyrleId))
    , m_wyrleName(std::move(wyrleName))
    , m_deps(dependencies)
{
}

WyrleMCPServersModel::~WyrleMCPServersModel() = default;

QString WyrleMCPServersModel::statusLine(const WyrleMCPServer &server)
{
    // An error hides the tool count, whatever it is.
    if (server.status == QLatin1String("error"))
        return QStringLiteral("Can't connect. Test it in Settings.");
    if (server.toolCount == 1)
        return QStringLiteral("1 tool");
    return QString::number(server.toolCount) + QStringLiteral(" tools");
}

QString WyrleMCPServersModel::footerFirstLine() const
{
    if (m_list && m_list->keptFromBefore)
        return m_wyrleName
            + QStringLiteral(" kept the servers it was already using. Turn off any that don't belong here.");
    return QStringLiteral("Agents in ") + m_wyrleName + QStringLiteral(" can use only the servers turned on here.");
}

std::optional<QString> WyrleMCPServersModel::footerSecondLine() const
{
    // Looks at access modes rather than at the on flag. Since setOn() fills in the mode
    // immediately, this line can appear before the write has finished.
    const bool anyMode = m_list
        && std::any_of(m_list->servers.begin(), m_list->servers.end(),
            [](const WyrleMCPServer &s) { return s.accessMode.has_value(); });
    if (!anyMode)
        return std::nullopt;
    return QStringLiteral("With Read, agents can use only the tools a server marks as read-only. "
                          "A server that marks none offers no tools.");
}

void WyrleMCPServersModel::load()
{
    // Dropped with the page: a load is worth nothing once nobody shows it.
    startTaskNow([self = QPointer(this)](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->performLoad();
    });
}

QCoro::Task<void> WyrleMCPServersModel::performLoad()
{
    // The model may be destroyed during the await, so self is tested before any member is touched
    // again, m_generation included.
    const QPointer<WyrleMCPServersModel> self(this);
    const quint64 generation = ++m_generation;
    std::optional<WyrleMCPServers> read;
    try {
        QString wyrleId = m_wyrleId;
        read = co_await m_deps.wyrleServers.servers(std::move(wyrleId));
    } catch (...) {
    }
    if (!self || generation != m_generation)
        co_return;
    if (read) {
        m_notifier.assign(m_list, std::move(read), Field::list);
        m_notifier.assign(m_loadFailed, false, Field::loadFailed);
    } else {
        // A failed read keeps the list already shown and reports failure only when there is none,
        // so a failed refresh never replaces rows with an error.
        m_notifier.assign(m_loadFailed, !m_list.has_value(), Field::loadFailed);
    }
}

WyrleMCPServersModel::Write WyrleMCPServersModel::turnOnWrite(const QString &serverId) const
{
    // Captures the service and copies of the ids, not the model, so the service must outlive the
    // write. The closure itself must last until the write ends, since its coroutine reads the
    // captures; save() ensures that by taking it by value.
    return [use = &m_deps.wyrleServers, wyrleId = m_wyrleId, serverId]() -> QCoro::Task<void> {
        QString wyrle = wyrleId;
        QString server = serverId;
        co_await use->turnOn(std::move(wyrle), std::move(server));
    };
}

WyrleMCPServersModel::Write WyrleMCPServersModel::turnOffWrite(const QString &serverId) const
{
    return [use = &m_deps.wyrleServers, wyrleId = m_wyrleId, serverId]() -> QCoro::Task<void> {
        QString wyrle = wyrleId;
        QString server = serverId;
        co_await use->turnOff(std::move(wyrle), std::move(server));
    };
}

WyrleMCPServersModel::Write WyrleMCPServersModel::accessWrite(const QString &serverId, WyrleAppAccessMode mode) const
{
    return [use = &m_deps.wyrleServers, wyrleId = m_wyrleId, serverId, mode]() -> QCoro::Task<void> {
        QString wyrle = wyrleId;
        QString server = serverId;
        co_await use->setAccess(std::move(wyrle), std::move(server), mode);
    };
}

const WyrleMCPServer *WyrleMCPServersModel::server(const QString &serverId) const
{
    // The cast only shares the search, which changes nothing. The returned pointer leads into
    // m_list and goes stale once a load replaces the list; it is null for an unknown id or before
    // the first load.
    return const_cast<WyrleMCPServersModel *>(this)->shownServer(serverId);
}

WyrleMCPServer *WyrleMCPServersModel::shownServer(const QString &serverId)
{
    if (!m_list)
        return nullptr;
    const auto found = std::find_if(m_list->servers.begin(), m_list->servers.end(),
        [&serverId](const WyrleMCPServer &s) { return s.id == serverId; });
    return found == m_list->servers.end() ? nullptr : &*found;
}

void WyrleMCPServersModel::changeShown(const QString &serverId, const std::function<void(WyrleMCPServer &)> &change)
{
    if (WyrleMCPServer *shown = shownServer(serverId)) {
        change(*shown);
        m_notifier.notify(Field::list);
    }
}

void WyrleMCPServersModel::setOn(const WyrleMCPServer &server, bool on)
{
    if (isSaving(server.id))
        return;
    // A copy: server may be the very row the change rewrites.
    const WyrleMCPServer previous = server;
    // Turning on shows read-only access and turning off clears the mode. The write sends no mode,
    // so the reload after it brings the one the service holds.
    changeShown(server.id, [on](WyrleMCPServer &s) {
        s.on = on;
        s.accessMode = on ? std::optional(WyrleAppAccessMode::readOnly) : std::nullopt;
    });
    Write write = on ? turnOnWrite(previous.id) : turnOffWrite(previous.id);
    startTaskNow([self = shared_from_this(), previous, write = std::move(write)](CancellationToken) {
        return self->save(previous.id, previous, write);
    });
}

void WyrleMCPServersModel::setAccessMode(const WyrleMCPServer &server, WyrleAppAccessMode mode)
{
    if (server.accessMode == mode || isSaving(server.id))
        return;
    const WyrleMCPServer previous = server;
    changeShown(server.id, [mode](WyrleMCPServer &s) { s.accessMode = mode; });
    startTaskNow([self = shared_from_this(), previous, write = accessWrite(previous.id, mode)](CancellationToken) {
        return self->save(previous.id, previous, write);
    });
}

QCoro::Task<void> WyrleMCPServersModel::save(QString serverId, std::optional<WyrleMCPServer> previous, Write write)
{
    // The reply of any load still in flight would undo what is shown now.
    ++m_generation;
    // Marked per server, so other rows stay changeable meanwhile.
    m_savingServerIds.insert(serverId);
    m_notifier.notify(Field::saving);
    bool written = true;
    try {
        co_await write();
    } catch (...) {
        written = false;
    }
    if (!written) {
        // The row goes back before the reload, because a reload that fails too would leave the
        // unsaved change on screen. A server just added has no previous row to restore.
        if (previous)
            changeShown(serverId, [&previous](WyrleMCPServer &s) { s = *previous; });
        m_notifier.assign(m_errorMessage, QStringLiteral("That couldn't be changed. Try again later."),
            Field::errorMessage);
    }
    // The server stays marked as saving through this reload, so its row can't be changed again
    // while the list is being read.
    co_await performLoad();
    m_savingServerIds.remove(serverId);
    m_notifier.notify(Field::saving);
}

void WyrleMCPServersModel::serverAdded(const MCPServer &server)
{
    // Copies the id and name, so the task doesn't depend on the caller's record.
    startTaskNow([self = shared_from_this(), id = server.id, name = server.name](CancellationToken) {
        return self->performServerAdded(id, name);
    });
}

QCoro::Task<void> WyrleMCPServersModel::performServerAdded(QString serverId, QString serverName)
{
    co_await save(serverId, std::nullopt, turnOnWrite(serverId));
    // Taken after save() has finished its own counting, as the mark for spotting other loads or
    // saves from here on.
    const quint64 remembered = m_generation;
    bool tested = true;
    try {
        QString id = serverId;
        co_await m_deps.servers.test(std::move(id), {});
    } catch (...) {
        tested = false;
    }
    co_await performLoad();
    // The reload above adds one. With 5 remembered, 6 means nothing else started and the failed
    // check is reported; if another load or save began during the test or the reload, the counter
    // is at least 7 and the message is dropped.
    if (!tested && m_generation == remembered + 1)
        m_notifier.assign(m_errorMessage,
            QStringLiteral("\u201C") + serverName + QStringLiteral("\u201D couldn't be checked. Test it in Settings."),
            Field::errorMessage);
}

void WyrleMCPServersModel::alertClosed()
{
    m_notifier.assign(m_errorMessage, std::nullopt, Field::errorMessage);
}

} // namespace quorell
