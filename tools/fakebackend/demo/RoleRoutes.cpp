/*
 * Answers the role routes out of the store's role array: a wyrle's roles are listed and created,
 * and a single role is read, changed or deleted by its id. A change finds the role's position,
 * edits a copy of its JSON object and puts the copy back. The personal assistant is an ordinary
 * role whose id the store gives for the caller, so its two routes reuse readRole and updateRole.
 * Failed checks return their error reply before the role array is touched.
 */
#include "tools/fakebackend/demo/RoleRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

namespace quorell::fake::demo {

namespace {

const QString kRoleId = QStringLiteral("role_id");

// What a create or a change may set.
const std::initializer_list<QLatin1StringView> kRoleMembers{QLatin1StringView("name"), QLatin1StringView("icon_symbol"),
    QLatin1StringView("icon_tint"), QLatin1StringView("description"), QLatin1StringView("system_prompt"),
    QLatin1StringView("model"), QLatin1StringView("provider"), QLatin1StringView("provider_account_id"),
    QLatin1StringView("temperature"), QLatin1StringView("max_tokens"), QLatin1StringView("settings")};

// The index of the role in the store's list, or -1.
qsizetype roleIndex(const DemoStore &store, const QString &roleId)
{
    return indexOfId(store.roles(), roleId);
}

Reply roleNotFound()
{
    return detail(QStringLiteral("Role not found"), 404);
}

Reply readRole(const DemoStore &store, const QString &roleId)
{
    const qsizetype index = roleIndex(store, roleId);
    return index < 0 ? roleNotFound() : Reply::json(store.roles()[index].toObject());
}

// Applies the members of the body named in keys to the role; a name, when
// sent, may not be blank.
Reply updateRole(DemoStore &store, const QString &roleId, const QJsonObject &body,
    std::initializer_list<QLatin1StringView> keys)
{
    const qsizetype index = roleIndex(store, roleId);
    if (index < 0)
        return roleNotFound();
    // A change without "name" passes and keeps the old one. A name of spaces, a null or a number
    // reads as blank and gets 422. The trimming serves only this test; the name is stored as it
    // was sent.
    if (body.contains(QStringLiteral("name")) && body[QStringLiteral("name")].toString().trimmed().isEmpty())
        return detail(QStringLiteral("Invalid role request"), 422);
    // This is a copy, so edits reach the store only through the assignment back into the array
    // below.
    QJsonObject role = store.roles()[index].toObject();
    // Members outside keys are ignored, so a body carrying "id" or "created_by" cannot alter them.
    copyMembers(role, body, keys);
    role.insert(QStringLiteral("updated_at"), nowStamp());
    store.roles()[index] = role;
    return Reply::json(role);
}

Reply listRoles(const DemoStore &store, const Request &request)
{
    const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
    // Checked first because ofWyrle gives an empty list for an unknown wyrle just as for one
    // without roles.
    if (!store.hasWyrle(wyrleId))
        return detail(QStringLiteral("Wyrle not found"), 404);
    return Reply::json(ofWyrle(store.roles(), wyrleId));
}

Reply createRole(DemoStore &store, const Request &request)
{
    const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
    if (!store.hasWyrle(wyrleId))
        return detail(QStringLiteral("Wyrle not found"), 404);
    const QJsonObject body = request.json().object();
    if (body[QStringLiteral("name")].toString().trimmed().isEmpty())
        return detail(QStringLiteral("Invalid role request"), 422);
    // One stamp serves both times, so a new role has equal "created_at" and "updated_at".
    const QString now = nowStamp();
    QJsonObject role{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("wyrle_id"), wyrleId}, {QStringLiteral("created_by"), store.userId()},
        {QStringLiteral("created_at"), now}, {QStringLiteral("updated_at"), now}};
    // The members set above are not in kRoleMembers, so the body cannot replace them. Optional
    // members that the body leaves out stay absent from the role.
    copyMembers(role, body, kRoleMembers);
    store.roles().append(role);
    return Reply::json(role, 201);
}

// The caller's personal assistant moves to another connection: all three go together.
Reply updatePersonalOmbry(DemoStore &store, const Request &request)
{
    const QJsonObject body = request.json().object();
    for (const QLatin1StringView key :
        {QLatin1StringView("model"), QLatin1StringView("provider"), QLatin1StringView("provider_account_id")}) {
        // The check comes before the role lookup, so an incomplete change gets 422 whether or not
        // the assistant exists. A value that is not text reads as empty and is refused too.
        if (body[key].toString().isEmpty())
            return detail(QStringLiteral("Invalid assistant change"), 422);
    }
    // The narrower key list keeps this route from changing the prompt, the icon or other members
    // that the general role update accepts.
    return updateRole(store, store.personalOmbryId(signedInUid(store, request)), body,
        {QLatin1StringView("model"), QLatin1StringView("provider"), QLatin1StringView("provider_account_id")});
}

} // namespace

void serveRoleRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/roles").always(signedIn(store, [store](const Request &request) {
        return listRoles(*store, request);
    }));
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/roles").always(signedIn(store, [store](const Request &request) {
        return createRole(*store, request);
    }));
    // The exact path is matched before the pattern below.
    backend.on("GET", "/api/v1/roles/personal-ombry").always(signedIn(store, [store](const Request &request) {
        // The id comes from the signed-in caller rather than from the path; when no role has that
        // id, readRole answers 404.
        return readRole(*store, store->personalOmbryId(signedInUid(*store, request)));
    }));
    backend.on("PUT", "/api/v1/roles/personal-ombry").always(signedIn(store, [store](const Request &request) {
        return updatePersonalOmbry(*store, request);
    }));
    backend.on("GET", "/api/v1/roles/{role_id}").always(signedIn(store, [store](const Request &request) {
        return readRole(*store, request.pathParams.value(kRoleId));
    }));
    backend.on("PUT", "/api/v1/roles/{role_id}").always(signedIn(store, [store](const Request &request) {
        return updateRole(*store, request.pathParams.value(kRoleId), request.json().object(), kRoleMembers);
    }));
    backend.on("DELETE", "/api/v1/roles/{role_id}").always(signedIn(store, [store](const Request &request) {
        const qsizetype index = roleIndex(*store, request.pathParams.value(kRoleId));
        if (index < 0)
            return roleNotFound();
        // Removal shifts the roles behind it, so an index must not be kept across requests.
        // Deleting the same role again gets 404.
        store->roles().removeAt(index);
        return Reply::empty();
    }));
}

} // namespace quorell::fake::demo
