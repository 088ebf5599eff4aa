/*
 * Keeps a table of fan-outs in memory and answers the start, read and cancel routes from it. A
 * start checks the asset, the repeat key and the body in that order, then adds a thread per role
 * to the store, files a record and logs an event in the target thread. Reads and cancels find that
 * record by its id and change it in place. The table is shared by the three handlers through one
 * pointer, so a change made by one is seen by the others. A record leaves "running" once, for
 * "completed" or "cancelled".
 */
#include "tools/fakebackend/demo/AssetFanoutRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

namespace quorell::fake::demo {

namespace {

// One fan-out: the JSON that the routes answer with, and the read count that decides when it
// finishes.
struct DemoFanout
{
    QJsonObject record;
    // Counts GETs only; starting, repeating a start and cancelling leave it alone. The first GET
    // makes it 1 and the record stays running, the second makes it 2 and the record is completed,
    // unless a cancel came between.
    int reads = 0;
};

struct DemoFanouts
{
    QHash<QString, DemoFanout> byId;
    // Points at the fan-out's id, not at a copy of its first answer, so a repeated start is
    // answered with the record as it stands now, which may already be completed or cancelled.
    QHash<QByteArray, QString> idByIdempotencyKey;
};

QString demoFanoutUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// UTC with milliseconds, so the stamp reads the same whatever the machine's time zone.
QString demoFanoutNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Every child in one status, which the batch then takes too.
void settleDemoFanout(QJsonObject &record, const QString &from, const QString &to)
{
    // toArray gives a separate array, so the edits below reach the record only through the insert
    // at the end.
    QJsonArray children = record.value(QStringLiteral("children")).toArray();
    for (QJsonValueRef value : children) {
        QJsonObject child = value.toObject();
        // An empty from matches every child. Otherwise a child in another status keeps it, while
        // the record itself takes the new status in either case.
        if (child.value(QStringLiteral("status")).toString() == from || from.isEmpty())
            child.insert(QStringLiteral("status"), to);
        // Writes the edited copy back through the reference; without this the array would keep the
        // old child.
        value = child;
    }
    record.insert(QStringLiteral("children"), children);
    record.insert(QStringLiteral("status"), to);
}

// Every refusal comes before the first change to the store or the table, so a request answered
// with 404, 409 or 422 leaves no thread, record or event behind.
Reply startDemoFanout(DemoStore &store, DemoAssets &assets, DemoFanouts &fanouts, const Request &request)
{
    const QString assetId = request.pathParams.value(QStringLiteral("id"));
    const auto asset = assets.byId.constFind(assetId);
    if (asset == assets.byId.cend())
        return detail(QStringLiteral("Asset not found"), 404);
    const QString status = asset->value(QStringLiteral("status")).toString();
    if (status != u"proposed" && status != u"approved")
        return detail(QStringLiteral("Only proposed or approved assets can be sent."), 409);
    const QByteArray key = request.header("Idempotency-Key");
    // Tested before the body is read, so a repeat adds no threads and no second event. An empty
    // key is never matched, so each start without the header makes a new fan-out.
    if (const auto earlier = fanouts.idByIdempotencyKey.constFind(key);
        !key.isEmpty() && earlier != fanouts.idByIdempotencyKey.cend())
        return Reply::json(fanouts.byId.value(*earlier).record);

    const QJsonObject body = request.json().object();
    const QString targetThreadId = body.value(QStringLiteral("target_thread_id")).toString();
    const QJsonArray roleIds = body.value(QStringLiteral("role_ids")).toArray();
    const QString wyrleId = asset->value(QStringLiteral("wyrle_id")).toString();
    // Takes 2 to 5 roles: 1 or 6 is refused with 422. A missing or non-array "role_ids" reads as
    // an empty array and is refused the same way.
    if (!store.hasThread(targetThreadId) || roleIds.size() < 2 || roleIds.size() > 5)
        return detail(QStringLiteral("An agent or the thread is no longer available."), 422);

    const QString fanoutId = demoFanoutUuid();
    const QString now = demoFanoutNow();
    QJsonArray children;
    // The same children without a status, for the event: the log tells what was sent out, while
    // the statuses in the record go on changing.
    QJsonArray dispatched;
    for (const QJsonValue &roleId : roleIds) {
        const QString threadId = demoFanoutUuid();
        const QString turnId = demoFanoutUuid();
        // The child thread belongs to the asset's wyrle, taken from the asset and not from the
        // request. Its id is made here so that the thread, the record and the event all name the
        // same one.
        store.addThread(QJsonObject{{QStringLiteral("id"), threadId}, {QStringLiteral("user_id"), store.userId()},
            {QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("title"), asset->value(QStringLiteral("title"))},
            {QStringLiteral("is_pinned"), false}, {QStringLiteral("is_archived"), false},
            {QStringLiteral("message_count"), 0}, {QStringLiteral("created_at"), now},
            {QStringLiteral("updated_at"), now}, {QStringLiteral("agent_handoffs"), false}});
        children.append(QJsonObject{{QStringLiteral("role_id"), roleId}, {QStringLiteral("thread_id"), threadId},
            {QStringLiteral("turn_id"), turnId}, {QStringLiteral("status"), QStringLiteral("running")}});
        dispatched.append(QJsonObject{{QStringLiteral("role_id"), roleId}, {QStringLiteral("thread_id"), threadId},
            {QStringLiteral("turn_id"), turnId}});
    }
    // Only an approved asset counts as reviewed; a proposed one is sent with false.
    const bool reviewed = status == u"approved";
    const QString briefId = demoFanoutUuid();
    QJsonObject record{{QStringLiteral("fanout_id"), fanoutId}, {QStringLiteral("source_asset_id"), assetId},
        {QStringLiteral("brief_asset_id"), briefId}, {QStringLiteral("source_status"), status},
        {QStringLiteral("source_reviewed"), reviewed}, {QStringLiteral("target_thread_id"), targetThreadId},
        {QStringLiteral("status"), QStringLiteral("running")}, {QStringLiteral("children"), children}};
    // Filed with no reads yet. The table holds its own value, so the local record answered below
    // does not follow later changes.
    fanouts.byId.insert(fanoutId, DemoFanout{record, 0});
    if (!key.isEmpty())
        fanouts.idByIdempotencyKey.insert(key, fanoutId);

    // Goes to the target thread, not to the new child threads. Its client event id is built from
    // the fan-out's id, so the two can be matched.
    store.appendThreadEvent(QJsonObject{{QStringLiteral("event_id"), demoFanoutUuid()},
        {QStringLiteral("thread_id"), targetThreadId},
        {QStringLiteral("event_type"), QStringLiteral("asset.handoff_fanout_dispatched")},
        {QStringLiteral("client_event_id"), QStringLiteral("asset-handoff-fanout-dispatched:") + fanoutId},
        {QStringLiteral("author_id"), store.userId()},
        {QStringLiteral("payload"),
            QJsonObject{{QStringLiteral("fanout_id"), fanoutId}, {QStringLiteral("source_asset_id"), assetId},
                {QStringLiteral("brief_asset_id"), briefId}, {QStringLiteral("source_status"), status},
                {QStringLiteral("source_reviewed"), reviewed}, {QStringLiteral("children"), dispatched}}},
        {QStringLiteral("created_at"), now}});
    return Reply::json(record);
}

} // namespace

// Appends without looking for an existing entry, so it is meant to run once per store. The ids and
// dates are fixed, which keeps the agent the same from run to run.
void seedDemoFanoutAgent(DemoStore &store)
{
    store.roles().append(QJsonObject{
        {QStringLiteral("id"), QStringLiteral("d4e5f6a7-0003-4b00-8000-000051000003")},
        {QStringLiteral("wyrle_id"), QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11")},
        {QStringLiteral("name"), QStringLiteral("Researcher")},
        {QStringLiteral("description"), QStringLiteral("Finds sources and checks claims.")},
        {QStringLiteral("model"), QStringLiteral("demo-model")},
        {QStringLiteral("provider"), QStringLiteral("demo")},
        {QStringLiteral("provider_account_id"), QStringLiteral("e7f8a9b0-0001-4c00-8000-000000000001")},
        {QStringLiteral("icon_symbol"), QStringLiteral("magnifyingglass")},
        {QStringLiteral("created_by"), store.userId()},
        {QStringLiteral("created_at"), QStringLiteral("2025-01-08T09:00:00Z")},
        {QStringLiteral("updated_at"), QStringLiteral("2025-01-08T09:00:00Z")},
    });
}

void serveAssetFanoutRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets)
{
    // Made once per call and captured by all three handlers, which keep it alive after this
    // function returns.
    const auto fanouts = std::make_shared<DemoFanouts>();
    backend.on("POST", "/api/v1/assets/{id}/actions/fan-out")
        .always(signedIn(store, [store, assets, fanouts](const Request &request) {
            return startDemoFanout(*store, *assets, *fanouts, request);
        }));
    backend.on("GET", "/api/v1/asset-fanouts/{id}").always(signedIn(store, [fanouts](const Request &request) {
        // A mutable find, because the read itself changes the entry: it raises the count and may
        // settle the record.
        const auto found = fanouts->byId.find(request.pathParams.value(QStringLiteral("id")));
        if (found == fanouts->byId.end())
            return detail(QStringLiteral("Fan-out not found"), 404);
        // The agents finish between the first read and the next.
        if (++found->reads > 1 && found->record.value(QStringLiteral("status")).toString() == u"running")
            settleDemoFanout(found->record, QStringLiteral("running"), QStringLiteral("completed"));
        return Reply::json(found->record);
    }));
    backend.on("POST", "/api/v1/asset-fanouts/{id}/cancel").always(signedIn(store, [fanouts](const Request &request) {
        const auto found = fanouts->byId.find(request.pathParams.value(QStringLiteral("id")));
        if (found == fanouts->byId.end())
            return detail(QStringLiteral("Fan-out not found"), 404);
        // Only a running fan-out is changed. One that has ended is answered with its record as it
        // is, not with an error, so cancelling twice gives the same answer, and a cancelled one is
        // not completed by later reads.
        if (found->record.value(QStringLiteral("status")).toString() == u"running")
            settleDemoFanout(found->record, QStringLiteral("running"), QStringLiteral("cancelled"));
        return Reply::json(found->record);
    }));
}

} // namespace quorell::fake::demo
