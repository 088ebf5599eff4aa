/*
 * Plays the access keys of a workspace and the tool calls that wait for approval, all kept in
 * memory. One state object is seeded when the routes are set up and shared by every handler, so a
 * change made by one request shows in the next listing. Keys are minted, revoked and given or
 * denied scopes; a tool call is approved or rejected once. Entries are never removed, only changed
 * in place, and since QJsonArray hands out copies of its objects, each change is made on a copy
 * that is then written back.
 */
#include "tools/fakebackend/demo/WorkspaceMCPRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

namespace quorell::fake::demo {

namespace {

// Shared by the seeded entries and every minted key, so "created_at" is the same on each run; only
// the expiry and revocation times follow the clock.
const QString kDemoMCPCreatedAt = QStringLiteral("2026-12-01T09:00:00Z");

// Held through a shared_ptr that the handlers capture, so it lives as long as any of them does.
struct DemoWorkspaceMCP
{
    // Newest first, as a mint puts its key in front. Revoked keys stay in the list.
    QJsonArray tokens;
    QJsonArray toolCalls;
    // Only ever grows, so no two minted keys get the same id.
    int minted = 0;
};

// The index of the first item with this "id", or -1 when there is none; callers must check for
// that before they index the array.
qsizetype demoMCPIndexOf(const QJsonArray &items, const QString &id)
{
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i][QStringLiteral("id")].toString() == id)
            return i;
    }
    return -1;
}

// The fields that seeded and minted keys have in common; a new key is always "active".
QJsonObject demoMCPKey(const QString &id, const QString &wyrleId, const QString &label, const QJsonArray &scopes)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("label"), label},
        {QStringLiteral("scopes"), scopes}, {QStringLiteral("status"), QStringLiteral("active")},
        {QStringLiteral("created_at"), kDemoMCPCreatedAt}};
}

// The key a mint makes: its name, the grants the body turns on as their
// scopes, its tool scopes and its expiry from "ttl_hours".
QJsonObject demoMintedKey(const QJsonObject &body, const QString &wyrleId, int sequence)
{
    QJsonArray scopes;
    const std::pair<const char *, const char *> grants[] = {{"enable_task_writes", "write:tasks"},
        {"enable_asset_writes", "write:assets"}, {"enable_person_messages", "write:messages"}};
    for (const auto &grant : grants) {
        // A grant that is absent or not a boolean reads as false and adds no scope. With
        // "enable_task_writes" true and "tool_scopes" holding "tools:github:read", the key gets
        // "write:tasks", then "tools:github:read".
        if (body[QLatin1String(grant.first)].toBool())
            scopes.append(QLatin1String(grant.second));
    }
    for (const QJsonValue &scope : body[QStringLiteral("tool_scopes")].toArray())
        scopes.append(scope);
    // The number has eight digits, which fills the last group of the id to twelve: the first mint,
    // sequence 0, ends in 000058040001.
    const QString id = QStringLiteral("00000000-0000-4000-8000-0000%1").arg(58040001 + sequence);
    QJsonObject key = demoMCPKey(id, wyrleId, body[QStringLiteral("label")].toString(), scopes);
    // Without "ttl_hours" the key has no "expires_at" at all, which the mint route tests for. A
    // value of 24 gives an expiry 86400 seconds from now.
    if (body.contains(QStringLiteral("ttl_hours")))
        key.insert(QStringLiteral("expires_at"),
            QDateTime::currentDateTimeUtc()
                .addSecs(body[QStringLiteral("ttl_hours")].toInteger() * 3600)
                .toString(Qt::ISODate));
    if (body.contains(QStringLiteral("agent_id")))
        key.insert(QStringLiteral("agent_id"), body[QStringLiteral("agent_id")]);
    return key;
}

// Starts with one key and one pending call, both in the first wyrle the store lists. The call
// names the key by "token_id", so the two ids must stay the same.
std::shared_ptr<DemoWorkspaceMCP> seededWorkspaceMCP(const DemoStore &store)
{
    auto state = std::make_shared<DemoWorkspaceMCP>();
    const QString wyrleId = store.wyrles().at(0)[QStringLiteral("id")].toString();
    state->tokens.append(demoMCPKey(QStringLiteral("demo-mcp-key"), wyrleId, QStringLiteral("Editor"),
        QJsonArray{QStringLiteral("write:tasks"), QStringLiteral("tools:github:read")}));
    // "approval_pending" is the one status answerDemoToolCall accepts an answer in. The arguments
    // are JSON kept as text, not as an object.
    state->toolCalls.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("demo-tool-call")},
        {QStringLiteral("token_id"), QStringLiteral("demo-mcp-key")},
        {QStringLiteral("token_label"), QStringLiteral("Editor")}, {QStringLiteral("wyrle_id"), wyrleId},
        {QStringLiteral("tool"), QStringLiteral("github.create_issue")},
        {QStringLiteral("status"), QStringLiteral("approval_pending")},
        {QStringLiteral("arguments"), QStringLiteral("{\n  \"title\": \"Fix the launch checklist\"\n}")},
        {QStringLiteral("argument_names"), QJsonArray{QStringLiteral("title")}},
        {QStringLiteral("created_at"), kDemoMCPCreatedAt}});
    return state;
}

// Sets the answer on a call that still waits; nothing is run. The first answer stands: a reject
// after an approve gets 409 and the call stays "approved".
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
        // Checked before the mint, so a refused request neither adds a key nor uses up a sequence
        // number.
        if (!store->hasWyrle(wyrleId))
            return wyrleNotFound();
        const QJsonObject key = demoMintedKey(body, wyrleId, state->minted++);
        state->tokens.prepend(key);
        // The token is random and goes out in this reply only: the state keeps just the metadata,
        // so the listing cannot show it again.
        QJsonObject reply{{QStringLiteral("token"),
                              QStringLiteral("wmcp_demo_") + QUuid::createUuid().toString(QUuid::Id128)},
            {QStringLiteral("server_url"), QStringLiteral("http://127.0.0.1/mcp")}, {QStringLiteral("metadata"), key}};
        if (key.contains(QStringLiteral("expires_at")))
            reply.insert(QStringLiteral("expires_at"), key[QStringLiteral("expires_at")]);
        return Reply::json(reply);
    }));
    backend.on("DELETE", "/api/v1/mcp/workspace/tokens/{id}").always(signedIn(store, [state](const Request &request) {
        const qsizetype index = demoMCPIndexOf(state->tokens, request.pathParams.value(QStringLiteral("id")));
        if (index < 0)
            return detail(QStringLiteral("Token not found"), 404);
        QJsonObject key = state->tokens[index].toObject();
        // The key is marked rather than taken out, so it is still listed. Deleting it again
        // succeeds too and renews "revoked_at".
        key.insert(QStringLiteral("status"), QStringLiteral("revoked"));
        key.insert(QStringLiteral("revoked_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        state->tokens[index] = key;
        return Reply::empty();
    }));
    backend.on("PUT", "/api/v1/mcp/workspace/tokens/{id}/access")
        .always(signedIn(store, [state](const Request &request) {
            const qsizetype index = demoMCPIndexOf(state->tokens, request.pathParams.value(QStringLiteral("id")));
            if (index < 0)
                return detail(QStringLiteral("Token not found"), 404);
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            const QJsonValue scope = body[QStringLiteral("scope")];
            // A body that is not a JSON object reads as an empty one and ends here as well, before
            // the key is touched.
            if (!scope.isString() || !body[QStringLiteral("enabled")].isBool())
                return detail(QStringLiteral("scope and enabled are required"), 422);
            QJsonObject key = state->tokens[index].toObject();
            QJsonArray scopes;
            // Drops the scope first and adds it back only when enabled, so enabling twice never
            // lists it twice. From "write:tasks", "tools:github:read", enabling "write:tasks"
            // moves it to the end; disabling it leaves "tools:github:read" alone.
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
    // Lists answered calls along with the waiting ones; their "status" tells them apart.
    backend.on("GET", "/api/v1/mcp/workspace/tool-calls").always(signedIn(store, [state](const Request &) {
        return Reply::json(state->toolCalls);
    }));
    backend.on("POST", "/api/v1/mcp/workspace/tool-calls/{id}/approve")
        .always(signedIn(store, [state](const Request &request) {
            return answerDemoToolCall(*state, request.pathParams.value(QStringLiteral("id")),
                QStringLiteral("approved"));
        }));
    backend.on("POST", "/api/v1/mcp/workspace/tool-calls/{id}/reject")
        .always(signedIn(store, [state](const Request &request) {
            return answerDemoToolCall(*state, request.pathParams.value(QStringLiteral("id")),
                QStringLiteral("rejected"));
        }));
}

} // namespace quorell::fake::demo
