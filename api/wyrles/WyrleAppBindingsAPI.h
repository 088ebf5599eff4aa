#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct WyrleAppChoice;
struct WyrleConnectedApps;
struct WyrleMCPServers;
enum class WyrleAppAccessMode;

// The apps and MCP servers a wyrle may reach: its app bindings (each through
// one of the user's connected-app accounts) and the access it grants each
// MCP server. Every request needs the ID token and nothing else: no account
// key, no extra headers. Ids go into paths as one encoded segment each (an id
// that cannot throws invalidPathSegment). Nothing here posts a notification:
// whoever binds or unbinds an app announces it (WyrleConnectedAppsManager).
namespace WyrleConnectedAppsAPI {

// "/wyrles/" + encoded wyrle id + "/connected-apps"; the send-apps cache
// builds its own GET on it.
QString connectedAppsPath(const QString &wyrleId);

// PUT ".../connected-apps/" + encoded provider with a WyrleAppChoice; binds
// the app the first time, and changes the account, access mode or resources
// of a binding after. An empty reply is success.
APIRequestSpec bindAppSpec(const QString &wyrleId, const QString &provider);
QCoro::Task<void> bindApp(QString wyrleId, QString provider, WyrleAppChoice choice, APIClient &client,
    CancellationToken token = {});
// DELETE on the same path; an empty reply is success.
APIRequestSpec unbindAppSpec(const QString &wyrleId, const QString &provider);
QCoro::Task<void> unbindApp(QString wyrleId, QString provider, APIClient &client, CancellationToken token = {});
// PUT ".../mcp-servers/" + encoded server id with a WyrleMCPServerAccess; an
// empty reply is success.
APIRequestSpec setMCPServerAccessSpec(const QString &wyrleId, const QString &serverId);
// DELETE on the same path; an empty reply is success.
APIRequestSpec turnOffMCPServerSpec(const QString &wyrleId, const QString &serverId);

// The wyrle's bindings and the accounts they may use.
QCoro::Task<WyrleConnectedApps> fetchConnectedApps(QString wyrleId, APIClient &client, CancellationToken token = {});
// Every MCP server of the user, as the wyrle sees them.
QCoro::Task<WyrleMCPServers> fetchMCPServers(QString wyrleId, APIClient &client, CancellationToken token = {});
// Lets the wyrle use the server read-only; read and write is granted after,
// through setMCPServerAccess.
QCoro::Task<void> turnOnMCPServer(QString wyrleId, QString serverId, APIClient &client, CancellationToken token = {});
QCoro::Task<void> setMCPServerAccess(QString wyrleId, QString serverId, WyrleAppAccessMode mode, APIClient &client,
    CancellationToken token = {});
QCoro::Task<void> turnOffMCPServer(QString wyrleId, QString serverId, APIClient &client, CancellationToken token = {});

} // namespace WyrleConnectedAppsAPI

} // namespace quorell
