/*
 * Serves the activity summary and the acceptance of an invitation, both over one shared store.
 * Accepting first takes the pending invitation out by its token, since the steps after it read
 * their values from that record; it then adds the wyrle if the store lacks it and answers with the
 * accepted invitation.
 */
#include "tools/fakebackend/demo/ActivityRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

namespace quorell::fake::demo {

namespace {

Reply acceptActivityInvite(DemoStore &store, const Request &request)
{
    const QString token = QJsonDocument::fromJson(request.body)[QStringLiteral("token")].toString();
    // A body that isn't JSON or has no token reads as an empty string, which gets the 404 without
    // asking the store.
    const std::optional<QJsonObject> invite = token.isEmpty() ? std::nullopt : store.takePendingInvite(token);
    if (!invite)
        return detail(QStringLiteral("Invitation not found"), 404);
    const QString wyrleId = (*invite)[QStringLiteral("wyrle_id")].toString();
    // Taken once, so that accepted_at in the reply equals created_at of a wyrle added here.
    const QString now = nowStamp();
    // A wyrle the store already has is not added a second time; a new one starts with two members,
    // the inviter and the store's user.
    if (!store.hasWyrle(wyrleId)) {
        store.addWyrle(QJsonObject{{QStringLiteral("id"), wyrleId},
            {QStringLiteral("name"), (*invite)[QStringLiteral("wyrle_name")]},
            {QStringLiteral("wyrle_type"), QStringLiteral("shared")},
            {QStringLiteral("owner_id"), QStringLiteral("demo-inviter")},
            {QStringLiteral("member_ids"), QJsonArray{QStringLiteral("demo-inviter"), store.userId()}},
            {QStringLiteral("thread_count"), 0}, {QStringLiteral("is_default"), false},
            {QStringLiteral("created_at"), now}, {QStringLiteral("updated_at"), now}});
    }
    return Reply::json(QJsonObject{{QStringLiteral("id"), (*invite)[QStringLiteral("id")]},
        {QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("invitee_user_id"), store.userId()},
        {QStringLiteral("role"), (*invite)[QStringLiteral("role")]},
        {QStringLiteral("invited_by"), QStringLiteral("demo-inviter")},
        {QStringLiteral("expires_at"), (*invite)[QStringLiteral("expires_at")]}, {QStringLiteral("accepted_at"), now},
        {QStringLiteral("created_at"), now}});
}

} // namespace

void serveActivityRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    // An account with a workspace of its own has no activity yet.
    const QJsonObject none{{QStringLiteral("unread_agent_replies"), QJsonArray()},
        {QStringLiteral("recent_budget_alerts"), QJsonArray()}, {QStringLiteral("pending_wyrle_invites"), QJsonArray()},
        {QStringLiteral("pending_wyrle_invites_fingerprint"), QStringLiteral("demo-invites-0")}};
    // The empty reply is built once, when the route is registered, while the demo's activity is
    // read from the store at each request, so that it follows what was read or accepted in
    // between.
    backend.on("GET", "/api/v1/activity").always(signedInToTheDemo(store, Reply::json(none), [store](const Request &) {
        return Reply::json(store->activity());
    }));
    backend.on("POST", "/api/v1/wyrles/invites/accept").always(signedIn(store, [store](const Request &request) {
        return acceptActivityInvite(*store, request);
    }));
}

} // namespace quorell::fake::demo
