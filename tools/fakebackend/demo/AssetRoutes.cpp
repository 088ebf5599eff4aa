/*
 * Serves the asset records, their files and their status changes straight from the shared
 * DemoAssets. Reads look the records up afresh on each request, so changes made by the proposal
 * routes, which hold the same object, show here at once. An action maps its verb to a status and
 * writes that into the stored record, which the listing then filters and sorts by.
 */
#include "tools/fakebackend/demo/AssetRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <algorithm>

namespace quorell::fake::demo {

namespace {

// The status each verb leaves an asset in.
QString assetRoutesStatusAfter(const QString &verb)
{
    // An empty result marks a verb that is not known, which the action route turns into a 404.
    if (verb == u"propose")
        return QStringLiteral("proposed");
    if (verb == u"approve")
        return QStringLiteral("approved");
    if (verb == u"reopen" || verb == u"unarchive")
        return QStringLiteral("draft");
    if (verb == u"archive")
        return QStringLiteral("archived");
    return {};
}

Reply assetRoutesNotFound()
{
    return detail(QStringLiteral("Asset not found"), 404);
}

// The decoded value of one query parameter, empty when absent.
QString assetRoutesQueryValue(const Request &request, const QString &name)
{
    // The raw query is still percent-encoded, so Latin-1 loses nothing and the decoding happens
    // here. QUrlQuery leaves a "+" as it is and does not read it as a space.
    return QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(name, QUrl::FullyDecoded);
}

// A wyrle's listing: its assets by the filters the library sends, newest first.
Reply assetRoutesListing(const DemoAssets &assets, const Request &request)
{
    const QString wyrleId = request.pathParams.value(QStringLiteral("id"));
    const QString status = assetRoutesQueryValue(request, QStringLiteral("status"));
    const QString type = assetRoutesQueryValue(request, QStringLiteral("type"));
    // Only the exact text "true" counts; "1" or "True" leaves archived assets out.
    const bool includeArchived = assetRoutesQueryValue(request, QStringLiteral("include_archived")) == u"true";
    QList<QJsonObject> listed;
    for (const QJsonObject &asset : assets.byId) {
        const QString assetStatus = asset.value(QStringLiteral("status")).toString();
        // An empty filter lets everything through. Archived assets are hidden only when no status
        // is asked for, so "status=archived" finds them without "include_archived".
        if (asset.value(QStringLiteral("wyrle_id")).toString() != wyrleId
            || (!status.isEmpty() && assetStatus != status)
            || (!type.isEmpty() && asset.value(QStringLiteral("type")).toString() != type)
            || (status.isEmpty() && !includeArchived && assetStatus == u"archived"))
            continue;
        listed.append(asset);
    }
    // Compares the times as text, which gives time order as long as they share one UTC ISO form.
    // Times go to the second, and assets with equal ones come in no fixed order.
    std::sort(listed.begin(), listed.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("updated_at")).toString() > b.value(QStringLiteral("updated_at")).toString();
    });
    QJsonArray array;
    for (const QJsonObject &asset : listed)
        array.append(asset);
    return Reply::json(array);
}

} // namespace

void serveAssetRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets)
{
    backend.on("GET", "/api/v1/assets/{id}").always(signedIn(store, [assets](const Request &request) {
        const auto found = assets->byId.constFind(request.pathParams.value(QStringLiteral("id")));
        return found == assets->byId.constEnd() ? assetRoutesNotFound() : Reply::json(*found);
    }));
    backend.on("GET", "/api/v1/wyrles/{id}/assets").always(signedIn(store, [assets](const Request &request) {
        return assetRoutesListing(*assets, request);
    }));
    backend.on("GET", "/api/v1/assets/{id}/files").always(signedIn(store, [assets](const Request &request) {
        const QString assetId = request.pathParams.value(QStringLiteral("id"));
        if (!assets->byId.contains(assetId))
            return assetRoutesNotFound();
        // An asset without file records gets an empty list, since value() falls back to an empty
        // array.
        return Reply::json(assets->filesByAssetId.value(assetId));
    }));
    backend.on("GET", "/api/v1/assets/{id}/download").always(signedIn(store, [assets](const Request &request) {
        // A missing "file_id" is looked up as an empty id. Unknown asset and unknown file share
        // one 404.
        const auto body = assets->bodyByFileId.constFind(assetRoutesQueryValue(request, QStringLiteral("file_id")));
        if (!assets->byId.contains(request.pathParams.value(QStringLiteral("id")))
            || body == assets->bodyByFileId.constEnd())
            return detail(QStringLiteral("File not found"), 404);
        return Reply::text(*body, "application/octet-stream");
    }));
    backend.on("POST", "/api/v1/assets/{id}/actions/{verb}").always(signedIn(store, [assets](const Request &request) {
        const auto found = assets->byId.find(request.pathParams.value(QStringLiteral("id")));
        if (found == assets->byId.end())
            return assetRoutesNotFound();
        // Checked before anything is written, so an unknown verb leaves the asset as it was.
        const QString status = assetRoutesStatusAfter(request.pathParams.value(QStringLiteral("verb")));
        if (status.isEmpty())
            return detail(QStringLiteral("Unknown asset action"), 404);
        found->insert(QStringLiteral("status"), status);
        found->insert(QStringLiteral("updated_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        // Keeps "archived_at" present only while the asset is archived: archiving copies the
        // "updated_at" written just above, and any other verb, such as unarchive, removes it.
        if (status == u"archived")
            found->insert(QStringLiteral("archived_at"), found->value(QStringLiteral("updated_at")));
        else
            found->remove(QStringLiteral("archived_at"));
        return Reply::json(*found);
    }));
}

} // namespace quorell::fake::demo
