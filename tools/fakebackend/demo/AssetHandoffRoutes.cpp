/*
 * Answers the route that hands an asset to one agent. The handler looks for an earlier answer
 * under the same key, checks the asset, thread and role, then builds a reply whose turn id comes
 * from startTurn. The thread's event is made from that finished reply, so both name the same turn
 * and brief. Last, the reply is kept under its key for repeats.
 */
#include "tools/fakebackend/demo/AssetHandoffRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

#include <utility>

namespace quorell::fake::demo {

namespace {

QString newHandoffId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The hand-off as the thread's events record it: the row the thread shows
// for it, before the agent's answer.
QJsonObject handoffDispatchedEvent(const QString &threadId, const QString &userId, const QJsonObject &answer)
{
    // Stands twice in the event, beside the thread id and again in the payload.
    const QString turnId = answer.value(QStringLiteral("turn_id")).toString();
    // Copies its values from the reply rather than making new ones; the reply's "role_id" appears
    // here as "destination_role_id". The event id and the client event id are two separate fresh
    // UUIDs.
    return QJsonObject{
        {QStringLiteral("event_id"), newHandoffId()},
        {QStringLiteral("thread_id"), threadId},
        {QStringLiteral("event_type"), QStringLiteral("asset.handoff_dispatched")},
        {QStringLiteral("turn_id"), turnId},
        {QStringLiteral("client_event_id"), QStringLiteral("asset-handoff-dispatched:") + newHandoffId()},
        {QStringLiteral("actor_user_id"), userId},
        {QStringLiteral("payload"),
            QJsonObject{
                {QStringLiteral("turn_id"), turnId},
                {QStringLiteral("source_asset_id"), answer.value(QStringLiteral("source_asset_id"))},
                {QStringLiteral("brief_asset_id"), answer.value(QStringLiteral("brief_asset_id"))},
                {QStringLiteral("source_status"), answer.value(QStringLiteral("source_status"))},
                {QStringLiteral("source_reviewed"), answer.value(QStringLiteral("source_reviewed"))},
                {QStringLiteral("destination_role_id"), answer.value(QStringLiteral("role_id"))},
            }},
        {QStringLiteral("created_at"), nowStamp()},
    };
}

} // namespace

void serveAssetHandoffRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets, StartAgentTurn startTurn)
{
    // Replies by idempotency key. It is held by pointer because the handler's own captures are
    // const, yet it must add to the table and find the entries on the next request.
    const auto answered = std::make_shared<QHash<QByteArray, QJsonObject>>();
    backend.on("POST", "/api/v1/assets/{id}/actions/send-to-agent")
        .always(signedIn(store, [store, assets, answered, startTurn = std::move(startTurn)](const Request &request) {
            const QByteArray key = request.header("idempotency-key");
            // Comes ahead of all other checks, so a repeat gets its first answer even if the
            // asset's status has changed since. An empty key never matches.
            if (const auto again = answered->constFind(key); !key.isEmpty() && again != answered->constEnd())
                return Reply::json(*again);
            const auto found = assets->byId.constFind(request.pathParams.value(QStringLiteral("id")));
            if (found == assets->byId.constEnd())
                return detail(QStringLiteral("Asset not found"), 404);
            const QString status = found->value(QStringLiteral("status")).toString();
            if (status != u"proposed" && status != u"approved")
                return detail(QStringLiteral("Only proposed or approved assets can be sent."), 409);
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            const QString threadId = body.value(QStringLiteral("target_thread_id")).toString();
            if (!store->hasThread(threadId))
                return detail(QStringLiteral("Thread not found"), 404);
            // Kept as a JSON value so that a missing field, a number or an empty string can all be
            // refused with 422.
            const QJsonValue roleId = body.value(QStringLiteral("role_id"));
            if (!roleId.isString() || roleId.toString().isEmpty())
                return detail(QStringLiteral("Choose an agent"), 422);
            // Building this object starts the turn, through the startTurn call inside it, so it
            // must stay below every check: a refused request then starts nothing.
            const QJsonObject reply{
                {QStringLiteral("source_asset_id"), found.key()},
                {QStringLiteral("brief_asset_id"), newHandoffId()},
                {QStringLiteral("source_status"), status},
                {QStringLiteral("source_reviewed"), status == u"approved"},
                {QStringLiteral("target_thread_id"), threadId},
                {QStringLiteral("role_id"), roleId},
                {QStringLiteral("turn_id"), startTurn(threadId, roleId.toString())},
                {QStringLiteral("turn_status"), QStringLiteral("running")},
            };
            // Has to follow the reply, since the event needs the turn id that startTurn returned.
            store->appendThreadEvent(handoffDispatchedEvent(threadId, store->userId(), reply));
            // Only successful replies are kept, so a request that was refused can be sent again
            // with the same key and is checked afresh.
            if (!key.isEmpty())
                answered->insert(key, reply);
            return Reply::json(reply);
        }));
}

} // namespace quorell::fake::demo
