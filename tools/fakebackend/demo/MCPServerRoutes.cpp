/*
 * Serves a list of servers and, for each wyrle, which of them are on and with what access. One
 * state, filled from a fixture, is behind all the routes: creating adds to it, testing changes a
 * server's status and tools, removing also clears the wyrles' access, and both listings are worked
 * out from it at each request. Handlers look things up and refuse before they write, so a refused
 * request changes nothing.
 */
#include "tools/fakebackend/demo/MCPServerRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

namespace quorell::fake::demo {

namespace {

// The servers and the access table are linked by server id alone, so a server's removal has to
// clean wyrleAccess too. A server id present under a wyrle means on; its absence means off.
struct DemoMCPServers
{
    QJsonArray servers;
    // Wyrle id → server id → access mode, for the servers a wyrle has on.
    QJsonObject wyrleAccess;
    // Given to a server at a successful test if it has no tools yet.
    QJsonArray toolsFoundByTest;
    // Servers created so far; not lowered on removal, so a made id isn't given out twice.
    int made = 0;
};

// Gives -1 for an unknown id. The index holds only until the array next changes.
qsizetype demoMCPServerIndex(const QJsonArray &servers, const QString &id)
{
    for (qsizetype i = 0; i < servers.size(); ++i) {
        if (servers[i][QStringLiteral("id")].toString() == id)
            return i;
    }
    return -1;
}

// Each server is copied and its used_in worked out afresh from wyrleAccess, so the stored servers
// need no update when a wyrle turns one on or off. A server that no wyrle uses gets an empty
// array.
QJsonArray demoMCPServerList(const DemoMCPServers &state)
{
    QJsonArray listed;
    for (const QJsonValue &value : state.servers) {
        QJsonObject server = value.toObject();
        const QString id = server.value(QStringLiteral("id")).toString();
        QJsonArray usedIn;
        for (auto wyrle = state.wyrleAccess.begin(); wyrle != state.wyrleAccess.end(); ++wyrle) {
            if (wyrle.value().toObject().contains(id))
                usedIn.append(wyrle.key());
        }
        server.insert(QStringLiteral("used_in"), usedIn);
        listed.append(server);
    }
    return listed;
}

Reply createDemoMCPServer(DemoMCPServers &state, const Request &request)
{
    const QJsonObject body = request.json().object();
    const QString name = body.value(QStringLiteral("name")).toString();
    // Names are compared exactly, so "Files" and "files" can both exist. as_const keeps the loop
    // from detaching the shared array.
    for (const QJsonValue &server : std::as_const(state.servers)) {
        if (server[QStringLiteral("name")].toString() == name)
            return Reply::json(QJsonObject{{QStringLiteral("detail"),
                                   QJsonObject{{QStringLiteral("error"), QStringLiteral("mcp_server_name_taken")}}}},
                409);
    }
    // The first id made ends in 0101: made becomes 1, plus 100, padded to four digits, which keeps
    // the last group at the twelve digits of a UUID. A new server has no cached_tools, so it
    // counts zero tools until it is tested.
    const QJsonObject server{
        {QStringLiteral("id"),
            QStringLiteral("c0ffee00-0000-4000-8000-00005801%1").arg(++state.made + 100, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("name"), name},
        {QStringLiteral("server_url"), body.value(QStringLiteral("server_url"))},
        {QStringLiteral("transport"), body.value(QStringLiteral("transport"))},
        {QStringLiteral("auth_type"), body.value(QStringLiteral("auth_type"))},
        {QStringLiteral("status"), QStringLiteral("pending")},
        {QStringLiteral("created_at"), QStringLiteral("2026-12-30T12:00:00Z")},
    };
    state.servers.append(server);
    return Reply::json(server, 201);
}

// Nothing is contacted: the outcome depends on the host name alone, so "unreachable-box" fails and
// "tools-box" succeeds. An empty host, from a missing or relative URL, counts as reachable.
Reply testDemoMCPServer(DemoMCPServers &state, const Request &request)
{
    const qsizetype index = demoMCPServerIndex(state.servers, request.pathParams.value(QStringLiteral("id")));
    if (index < 0)
        return detail(QStringLiteral("MCP server not found"), 404);
    QJsonObject server = state.servers[index].toObject();
    const QString host = QUrl(server.value(QStringLiteral("server_url")).toString()).host();
    const bool reachable = !host.startsWith(QLatin1String("unreachable"));
    server.insert(QStringLiteral("status"), reachable ? QStringLiteral("connected") : QStringLiteral("error"));
    if (reachable && !server.contains(QStringLiteral("cached_tools")))
        server.insert(QStringLiteral("cached_tools"), state.toolsFoundByTest);
    // The changed copy has to be stored before either reply, so that the list shows "error" after
    // a failed test as well. A failed test leaves tools found earlier in place.
    state.servers[index] = server;
    if (!reachable)
        return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
            {QStringLiteral("error"), QStringLiteral("The server did not answer")}});
    QJsonArray tools;
    for (const QJsonValue &tool : server.value(QStringLiteral("cached_tools")).toArray())
        tools.append(tool[QStringLiteral("name")]);
    return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")},
        {QStringLiteral("tool_count"), tools.size()}, {QStringLiteral("tools"), tools}});
}

Reply removeDemoMCPServer(DemoMCPServers &state, const Request &request)
{
    const QString id = request.pathParams.value(QStringLiteral("id"));
    const qsizetype index = demoMCPServerIndex(state.servers, id);
    if (index < 0)
        return detail(QStringLiteral("MCP server not found"), 404);
    state.servers.removeAt(index);
    // Without this a wyrle would keep an access entry for a server that is gone. toObject() gives
    // a copy, so the trimmed object is assigned back through the iterator.
    for (auto wyrle = state.wyrleAccess.begin(); wyrle != state.wyrleAccess.end(); ++wyrle) {
        QJsonObject access = wyrle.value().toObject();
        access.remove(id);
        wyrle.value() = access;
    }
    return Reply::empty(204);
}

Reply demoWyrleMCPServers(const DemoMCPServers &state, const DemoStore &store, const Request &request)
{
    const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
    if (!store.hasWyrle(wyrleId))
        return wyrleNotFound();
    // A wyrle with nothing stored gives an empty object, so its servers show as off. They are
    // listed all the same; access_mode is present only for those that are on.
    const QJsonObject access = state.wyrleAccess.value(wyrleId).toObject();
    QJsonArray servers;
    for (const QJsonValue &value : state.servers) {
        const QJsonObject server = value.toObject();
        const QString id = server.value(QStringLiteral("id")).toString();
        QJsonObject seen{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), server.value(QStringLiteral("name"))},
            {QStringLiteral("status"), server.value(QStringLiteral("status"))},
            {QStringLiteral("tool_count"), server.value(QStringLiteral("cached_tools")).toArray().size()},
            {QStringLiteral("on"), access.contains(id)},
        };
        if (access.contains(id))
            seen.insert(QStringLiteral("access_mode"), access.value(id));
        servers.append(seen);
    }
    return Reply::json(QJsonObject{{QStringLiteral("servers"), servers}, {QStringLiteral("kept_from_before"), false}});
}

// Backs both the PUT (on) and the DELETE (off). Turning on a server that is on already replaces
// its mode, and turning off one that is off succeeds without effect.
Reply changeDemoWyrleMCPServer(DemoMCPServers &state, const DemoStore &store, const Request &request, bool on)
{
    const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
    const QString serverId = request.pathParams.value(QStringLiteral("server_id"));
    if (!store.hasWyrle(wyrleId))
        return wyrleNotFound();
    if (demoMCPServerIndex(state.servers, serverId) < 0)
        return detail(QStringLiteral("MCP server not found"), 404);
    QJsonObject access = state.wyrleAccess.value(wyrleId).toObject();
    if (on) {
        // A missing mode reads as an empty string and is refused like an unknown one, before
        // anything is stored.
        const QString mode = request.json().object().value(QStringLiteral("access_mode")).toString();
        if (mode != QLatin1String("read_only") && mode != QLatin1String("read_write"))
            return detail(QStringLiteral("Unknown access mode"), 422);
        access.insert(serverId, mode);
    } else {
        access.remove(serverId);
    }
    state.wyrleAccess.insert(wyrleId, access);
    return Reply::empty(204);
}

} // namespace

void serveMCPServerRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    const QJsonObject seed = fixture(QStringLiteral("demo/mcp_servers.json")).object();
    // Shared ownership keeps the state alive after this call returns, as long as a handler holds
    // it.
    auto state = std::make_shared<DemoMCPServers>(DemoMCPServers{
        .servers = seed.value(QStringLiteral("servers")).toArray(),
        .wyrleAccess = seed.value(QStringLiteral("wyrle_access")).toObject(),
        .toolsFoundByTest = seed.value(QStringLiteral("tools_found_by_test")).toArray(),
    });
    backend.on("GET", "/api/v1/mcp-servers").always(signedIn(store, [state](const Request &) {
        return Reply::json(demoMCPServerList(*state));
    }));
    backend.on("POST", "/api/v1/mcp-servers").always(signedIn(store, [state](const Request &request) {
        return createDemoMCPServer(*state, request);
    }));
    backend.on("POST", "/api/v1/mcp-servers/{id}/test").always(signedIn(store, [state](const Request &request) {
        return testDemoMCPServer(*state, request);
    }));
    backend.on("DELETE", "/api/v1/mcp-servers/{id}").always(signedIn(store, [state](const Request &request) {
        return removeDemoMCPServer(*state, request);
    }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/mcp-servers")
        .always(signedIn(store,
            [state, store](const Request &request) { return demoWyrleMCPServers(*state, *store, request); }));
    backend.on("PUT", "/api/v1/wyrles/{wyrle_id}/mcp-servers/{server_id}")
        .always(signedIn(store, [state, store](const Request &request) {
            return changeDemoWyrleMCPServer(*state, *store, request, true);
        }));
    backend.on("DELETE", "/api/v1/wyrles/{wyrle_id}/mcp-servers/{server_id}")
        .always(signedIn(store, [state, store](const Request &request) {
            return changeDemoWyrleMCPServer(*state, *store, request, false);
        }));
}

} // namespace quorell::fake::demo
