/*
 * Serves the wyrles themselves, their member lists and their invitations, with the store holding
 * all state. The handlers validate a body first and write to the store only once it passes. Wyrles
 * come out of the store as copies, so a change is made on the copy and put back with replaceWyrle,
 * while invitations are edited in place through the store's own array. Listing the wyrles can also
 * create one, because the caller's personal wyrle is made on that request.
 */
#include "tools/fakebackend/demo/WyrleRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

namespace quorell::fake::demo {

namespace {

const QString kWyrlePathParam = QStringLiteral("wyrle_id");

// What a create or a change may set besides the name; the kind is set once.
const std::initializer_list<QLatin1StringView> kWyrleMembers{QLatin1StringView("name"), QLatin1StringView("avatar"),
    QLatin1StringView("settings"), QLatin1StringView("icon_symbol"), QLatin1StringView("icon_tint"),
    QLatin1StringView("model_context")};

// The server-side fields are set here and the body adds only the members in kWyrleMembers, so a
// sent id, owner_id or member_ids is ignored. A name made only of spaces counts as missing, and a
// kind other than "personal" or "shared" is refused with 422.
Reply createWyrle(DemoStore &store, const Request &request)
{
    const QJsonObject body = request.json().object();
    const QString type = body[QStringLiteral("wyrle_type")].toString();
    if (body[QStringLiteral("name")].toString().trimmed().isEmpty()
        || (type != QLatin1String("personal") && type != QLatin1String("shared")))
        return detail(QStringLiteral("Invalid wyrle request"), 422);
    const QString now = nowStamp();
    // A signed-up account's wyrle is its own; every other account works in the demo user's.
    const QString uid = signedInUid(store, request);
    // This id becomes both the owner and the sole first member, so the two have to come from the
    // same choice.
    const QString owner = store.hasOwnWorkspace(uid) ? uid : store.userId();
    QJsonObject created{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("wyrle_type"), type}, {QStringLiteral("owner_id"), owner},
        {QStringLiteral("member_ids"), QJsonArray{owner}}, {QStringLiteral("thread_count"), 0},
        {QStringLiteral("is_default"), false}, {QStringLiteral("created_at"), now},
        {QStringLiteral("updated_at"), now}};
    copyMembers(created, body, kWyrleMembers);
    store.addWyrle(created);
    return Reply::json(created, 201);
}

// A change may leave the name out, but a name that is sent must not be blank. A wyrle_type in the
// body has no effect, as it isn't among the copied members. The reply carries the whole updated
// record.
Reply updateWyrle(DemoStore &store, const Request &request)
{
    std::optional<QJsonObject> wyrle = store.wyrle(request.pathParams.value(kWyrlePathParam));
    if (!wyrle)
        return wyrleNotFound();
    const QJsonObject body = request.json().object();
    if (body.contains(QStringLiteral("name")) && body[QStringLiteral("name")].toString().trimmed().isEmpty())
        return detail(QStringLiteral("Invalid wyrle request"), 422);
    // A copy of the body in which "settings" can be swapped for the merged object before the
    // members are copied over.
    QJsonObject changes = body;
    // A key left out of "settings" keeps its value, as on the server.
    if (body[QStringLiteral("settings")].isObject()) {
        // Starts from the stored settings and lays the sent keys over them. With
        // auto_route_enabled true and some budget_caps stored, a body of {"settings":
        // {"auto_route_enabled": false}} changes the first and keeps the second. Keys outside the
        // list below are dropped.
        QJsonObject settings = wyrle->value(QStringLiteral("settings")).toObject();
        copyMembers(settings, body[QStringLiteral("settings")].toObject(),
            {QLatin1StringView("notification_privacy"), QLatin1StringView("default_memory_policy"),
                QLatin1StringView("budget_caps"), QLatin1StringView("auto_route_enabled"),
                QLatin1StringView("preferred_surfaces")});
        // Without this the copy below would put the partial object in place of the stored settings
        // and lose the keys that were not sent.
        changes.insert(QStringLiteral("settings"), settings);
    }
    copyMembers(*wyrle, changes, kWyrleMembers);
    wyrle->insert(QStringLiteral("updated_at"), nowStamp());
    // The lookup gave a copy, so until this call the store still holds the old record.
    store.replaceWyrle(*wyrle);
    return Reply::json(*wyrle);
}

// The records of a list that belong to the wyrle of the path.
Reply ofPathWyrle(const DemoStore &store, const Request &request, const QJsonArray &records)
{
    // The wyrle is checked first so that an unknown one gives 404, while a known one without
    // records gives an empty array.
    const QString wyrleId = request.pathParams.value(kWyrlePathParam);
    if (!store.hasWyrle(wyrleId))
        return wyrleNotFound();
    return Reply::json(ofWyrle(records, wyrleId));
}

// A pending invitation for a week. The demo sends no mail and keeps no token.
Reply createInvite(DemoStore &store, const Request &request)
{
    const QString wyrleId = request.pathParams.value(kWyrlePathParam);
    if (!store.hasWyrle(wyrleId))
        return wyrleNotFound();
    const QJsonObject body = request.json().object();
    const QString email = body[QStringLiteral("invitee_email")].toString();
    const QString role = body[QStringLiteral("role")].toString();
    if (!email.contains(QLatin1Char('@')) || role.isEmpty())
        return detail(QStringLiteral("Invalid invitation request"), 422);
    // Read once, so the expiry lies exactly seven days after the creation time.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QJsonObject invite{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("invitee_email"), email}, {QStringLiteral("role"), role},
        {QStringLiteral("invited_by"), store.userId()},
        {QStringLiteral("expires_at"), now.addDays(7).toString(Qt::ISODateWithMs)},
        {QStringLiteral("created_at"), now.toString(Qt::ISODateWithMs)}};
    // Appends to the store's own array, which is how the invitation list sees it on the next
    // request.
    store.invites().append(invite);
    return Reply::json(invite, 201);
}

Reply revokeInvite(DemoStore &store, const Request &request)
{
    // Has to stay a reference: on a copy the removal would be lost.
    QJsonArray &invites = store.invites();
    for (qsizetype i = 0; i < invites.size(); ++i) {
        // Both ids must match, so an invitation can't be revoked through another wyrle's path. An
        // unknown wyrle ends in the same "Invitation not found".
        if (invites[i][QStringLiteral("id")].toString() == request.pathParams.value(QStringLiteral("invite_id"))
            && invites[i][QStringLiteral("wyrle_id")].toString() == request.pathParams.value(kWyrlePathParam)) {
            // Removing shifts the later entries down, which does no harm because the loop is left
            // at once.
            invites.removeAt(i);
            return Reply::empty();
        }
    }
    return detail(QStringLiteral("Invitation not found"), 404);
}

} // namespace

void serveWyrleRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/wyrles").always(signedIn(store, [store](const Request &request) {
        const QString uid = signedInUid(*store, request);
        // Must come before the list is read, or the first request of an account would miss its
        // personal wyrle.
        store->makePersonalWyrleOnce(uid);
        return Reply::json(store->wyrlesOf(uid));
    }));
    backend.on("POST", "/api/v1/wyrles").always(signedIn(store, [store](const Request &request) {
        return createWyrle(*store, request);
    }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}").always(signedIn(store, [store](const Request &request) {
        const std::optional<QJsonObject> wyrle = store->wyrle(request.pathParams.value(kWyrlePathParam));
        return wyrle ? Reply::json(*wyrle) : wyrleNotFound();
    }));
    backend.on("PUT", "/api/v1/wyrles/{wyrle_id}").always(signedIn(store, [store](const Request &request) {
        return updateWyrle(*store, request);
    }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/members").always(signedIn(store, [store](const Request &request) {
        return ofPathWyrle(*store, request, store->members());
    }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/invites").always(signedIn(store, [store](const Request &request) {
        return ofPathWyrle(*store, request, store->invites());
    }));
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/invites").always(signedIn(store, [store](const Request &request) {
        return createInvite(*store, request);
    }));
    backend.on("DELETE", "/api/v1/wyrles/{wyrle_id}/invites/{invite_id}")
        .always(signedIn(store, [store](const Request &request) { return revokeInvite(*store, request); }));
}

} // namespace quorell::fake::demo
