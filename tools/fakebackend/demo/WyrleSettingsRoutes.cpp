/*
 * Stores, serves and deletes wyrle pictures, and deletes wyrles. The picture bytes live in a table
 * shared by the three handlers, while the wyrle record in the store carries only the avatar id. An
 * upload writes that id to both places, and a read must name it as the version. Deleting a wyrle
 * therefore has to clear both.
 */
#include "tools/fakebackend/demo/WyrleSettingsRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/MultipartFilePart.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QHash>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>

namespace quorell::fake::demo {

namespace {

const QString kWyrleSettingsPathParam = QStringLiteral("wyrle_id");

// The uploaded pictures by wyrle id, with the avatar id each was stored under.
struct WyrleSettingsPictures
{
    struct Picture
    {
        QString avatar;
        QByteArray bytes;
    };
    QHash<QString, Picture> byWyrle;
};

// Nothing is stored until the wyrle and the part have been checked. The content type is compared
// exactly as declared, so "image/png" gets a 422, and the bytes themselves are not examined.
Reply uploadWyrleAvatar(DemoStore &store, WyrleSettingsPictures &pictures, const Request &request)
{
    std::optional<QJsonObject> wyrle = store.wyrle(request.pathParams.value(kWyrleSettingsPathParam));
    if (!wyrle)
        return wyrleNotFound();
    const std::optional<UploadedPart> part = uploadedFilePart(request);
    if (!part || part->bytes.isEmpty() || part->contentType != "image/jpeg")
        return detail(QStringLiteral("Invalid avatar upload"), 422);
    // A fresh id for each upload gives the picture a new version, even when the same bytes are
    // sent again.
    const QString avatar = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Replaces the wyrle's earlier picture, so one is kept per wyrle and the old version answers
    // 404 from here on.
    pictures.byWyrle.insert(wyrle->value(QStringLiteral("id")).toString(), {avatar, part->bytes});
    wyrle->insert(QStringLiteral("avatar"), avatar);
    wyrle->insert(QStringLiteral("updated_at"), nowStamp());
    store.replaceWyrle(*wyrle);
    return Reply::json(*wyrle);
}

Reply wyrleAvatar(const DemoStore &store, const WyrleSettingsPictures &pictures, const Request &request)
{
    const QString wyrleId = request.pathParams.value(kWyrleSettingsPathParam);
    if (!store.wyrle(wyrleId))
        return wyrleNotFound();
    const QString version =
        QUrlQuery(QString::fromUtf8(request.query())).queryItemValue(QStringLiteral("v"), QUrl::FullyDecoded);
    // The end check must come first, since the iterator can't be read when the wyrle has no
    // picture. A missing "v" reads as an empty string, which matches no generated id and gives 404
    // too.
    const auto picture = pictures.byWyrle.constFind(wyrleId);
    if (picture == pictures.byWyrle.cend() || picture->avatar != version)
        return detail(QStringLiteral("Avatar not found"), 404);
    return Reply::text(picture->bytes, QByteArrayLiteral("image/jpeg"));
}

Reply deleteDemoWyrle(DemoStore &store, WyrleSettingsPictures &pictures, const Request &request)
{
    const QString wyrleId = request.pathParams.value(kWyrleSettingsPathParam);
    const std::optional<QJsonObject> wyrle = store.wyrle(wyrleId);
    if (!wyrle)
        return wyrleNotFound();
    // Refused before anything is removed, so the default wyrle keeps its record and its picture.
    if (wyrle->value(QStringLiteral("is_default")).toBool())
        return detail(QStringLiteral("The default wyrle cannot be deleted"), 400);
    store.removeWyrle(wyrleId);
    // The store knows nothing of this table, so the bytes would otherwise stay for the rest of the
    // run.
    pictures.byWyrle.remove(wyrleId);
    return Reply::empty();
}

} // namespace

void serveWyrleSettingsRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    // Captured by each handler, which keeps the pictures alive as long as the routes.
    auto pictures = std::make_shared<WyrleSettingsPictures>();
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/avatar")
        .always(signedIn(store,
            [store, pictures](const Request &request) { return uploadWyrleAvatar(*store, *pictures, request); }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/avatar")
        .always(signedIn(store,
            [store, pictures](const Request &request) { return wyrleAvatar(*store, *pictures, request); }));
    backend.on("DELETE", "/api/v1/wyrles/{wyrle_id}").always(signedIn(store, [store, pictures](const Request &request) {
        return deleteDemoWyrle(*store, *pictures, request);
    }));
}

} // namespace quorell::fake::demo
