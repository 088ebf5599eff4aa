#include "tools/fakebackend/demo/WorkspaceMCPRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

namespace quorell::fake::demo {

namespace {

const QString kDemoMCPCreatedAt = QStringLiteral("2026-12-01T09:00:00Z");

struct DemoWorkspaceMCP
{
    QJsonArray tokens;
    QJsonArray toolCalls;
};

qsizetype demoMCPIndexOf(const QJsonArray &items, const QString &id)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i][QStringLiteral("id")].toString() == id)
            return i;
    }
    return -1;
}

QJsonObject demoMCPKey(const QString &id, const QString &wyrleId, const QString &label, const QJsonArray &scopes)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("label"), label},
        {QStringLiteral("scopes"), scopes}, {QStringLiteral("status"), QStringLiteral("active")},
        {QStringLiteral("created_at"), kDemoMCPCreatedAt}};
}

std::shared_ptr<DemoWorkspaceMCP> seededWorkspaceMCP(const DemoStore &store)
{
    auto state = std::make_shared<DemoWorkspaceMCP>();
    const QString wyrleId = store.wyrles().at(0)[QStringLiteral("id")].toString();
    state->tokens.append(demoMCPKey(QStringLiteral("demo-mcp-key"), wyrleId, QStringLiteral("Editor"),
        QJsonArray{QStringLiteral("write:tasks"), QStringLiteral("tools:github:read")}));
    state->toolCalls.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("demo-tool-call")},
        {QStringLiteral("token_id"), QStringLiteral("demo-mcp-key")}, {QStringLiteral("token_label"), QStringLiteral("Editor")},
        {QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("tool"), QStringLiteral("github.create_issue")},
        {QStringLiteral("status"), QStringLiteral("approval_pending")},
        {QStringLiteral("argument_names"), QJsonArray{QStringLiteral("title")}},
        {QStringLiteral("created_at"), kDemoMCPCreatedAt}});
    return state;
}

Reply answerDemoToolCall(DemoWorkspaceMCP &state, const QString &id, const QString &status)
{
    const qsizetype index = demoMCPIndexOf(state.toolCalls, id);
    if (index < 0)
        return detail(QStringLiteral("Tool call not found"), 404);
    QJsonObject call = state.toolCalls[index].toObject();
    if (call[QStringLiteral("status")].toString() != QLatin1String("approval_pending"))
        return detail(QStringLiteral("This tool call is no longer waiting"), 409);
    call.insert(QStringLiteral("status"), status);
    state.toolCalls[index] = call;
    return Reply::empty();
}

} // namespace

void serveWorkspaceMCPRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    const std::shared_ptr<DemoWorkspaceMCP> state = seededWorkspaceMCP(*store);
    backend.on("GET", "/api/v1/mcp/workspace/tokens").always(signedIn(store, [state](const Request &) {
        return Reply::json(state->tokens);
    }));
    backend.on("POST", "/api/v1/mcp/workspace/tokens").always(signedIn(store, [state, store](const Request &request) {
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QString wyrleId = body[QStringLiteral("wyrle_id")].toString();
        if (!store->hasWyrle(wyrleId))
            return wyrleNotFound();
        const QJsonObject key = demoMCPKey(QUuid::createUuid().toString(QUuid::WithoutBraces), wyrleId,
            body[QStringLiteral("label")].toString(), body[QStringLiteral("tool_scopes")].toArray());
        state->tokens.prepend(key);
        return Reply::json(QJsonObject{{QStringLiteral("token"),
                                           QStringLiteral("wmcp_demo_") + QUuid::createUuid().toString(QUuid::Id128)},
            {QStringLiteral("server_url"), QStringLiteral("http://127.0.0.1/mcp")}, {QStringLiteral("metadata"), key}});
    }));
    backend.on("DELETE", "/api/v1/mcp/workspace/tokens/{id}").always(signedIn(store, [state](const Request &request) {
        const qsizetype index = demoMCPIndexOf(state->tokens, request.pathParams.value(QStringLiteral("id")));
        if (index < 0)
            return detail(QStringLiteral("Token not found"), 404);
        state->tokens.removeAt(index);
        return Reply::empty();
    }));
    backend.on("PUT", "/api/v1/mcp/workspace/tokens/{id}/access").always(signedIn(store, [state](const Request &request) {
        const qsizetype index = demoMCPIndexOf(state->tokens, request.pathParams.value(QStringLiteral("id")));
        if (index < 0)
            return detail(QStringLiteral("Token not found"), 404);
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        const QJsonValue scope = body[QStringLiteral("scope")];
        if (!scope.isString() || !body[QStringLiteral("enabled")].isBool())
            return detail(QStringLiteral("scope and enabled are required"), 422);
        QJsonObject key = state->tokens[index].toObject();
        QJsonArray scopes;
        for (const QJsonValue &held : key[QStringLiteral("scopes")].toArray()) {
            if (held != scope)
                scopes.append(held);
        }
        if (body[QStringLiteral("enabled")].toBool())
            scopes.append(scope);
        key.insert(QStringLiteral("scopes"), scopes);
        state->tokens[index] = key;
        return Reply::empty();
    }));
    backend.on("GET", "/api/v1/mcp/workspace/tool-calls").always(signedIn(store, [state](const Request &) {
        return Reply::json(state->toolCalls);
    }));
    backend.on("POST", "/api/v1/mcp/workspace/tool-calls/{id}/approve")
        .always(signedIn(store, [state](const Request &request) {
            return answerDemoToolCall(*state, request.pathParams.value(QStringLiteral("id")), QStringLiteral("approved"));
        }));
    backend.on("POST", "/api/v1/mcp/workspace/tool-calls/{id}/reject")
        .always(signedIn(store, [state](const Request &request) {
            return answerDemoToolCall(*state, request.pathParams.value(QStringLiteral("id")), QStringLiteral("rejected"));
        }));
}

} // namespace quorell::fake::demo
