/*
 * Gives the demo assets their surroundings: relations to other assets, external links and copies
 * in other apps, with routes to list each and to revoke a link. Only one asset record is created
 * here; the board and the brief are named by id alone. Relations sit in a map of their own, while
 * links and copies sit in DemoAssets. Revoking removes a link from the very list that the GET
 * route reads, so it is gone from the next answer.
 */
#include "tools/fakebackend/demo/AssetDetailDemoSeed.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

// Shared by the record, its files and its relations, so they cannot drift apart.
const QString demoDetailAssetId = QStringLiteral("a55e7c0d-0004-4e00-8000-000000000004");

// Each asset's relations, as "/assets/{id}/relations" lists them.
using DemoAssetRelations = QHash<QString, QJsonArray>;

// Always attaches the file to the one asset seeded here, so it cannot be reused for another asset
// as it stands.
QJsonObject demoDetailFile(const QString &fileId, const QString &name, const QString &mimeType, const QString &role,
    qint64 size, const QString &at)
{
    return QJsonObject{{QStringLiteral("id"), fileId}, {QStringLiteral("asset_id"), demoDetailAssetId},
        {QStringLiteral("file_name"), name}, {QStringLiteral("mime_type"), mimeType}, {QStringLiteral("role"), role},
        {QStringLiteral("size_bytes"), size}, {QStringLiteral("created_at"), at}};
}

// The flag for the viewer's own link also decides "allow_download": the viewer's link allows it,
// the other person's does not. Times are relative to `now`, so the links are still live whenever
// the backend starts: made two days before, opened five hours before, ending the given number of
// days after.
QJsonObject demoDetailShare(const QString &id, const QString &by, bool byYou, bool sourceChanged, const QDateTime &now,
    int expiresInDays)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("allow_download"), byYou},
        {QStringLiteral("file_count"), 2}, {QStringLiteral("created_at"), now.addDays(-2).toString(Qt::ISODate)},
        {QStringLiteral("expires_at"), now.addDays(expiresInDays).toString(Qt::ISODate)},
        {QStringLiteral("last_accessed_at"), now.addSecs(-5 * 3600).toString(Qt::ISODate)},
        {QStringLiteral("created_by_name"), by}, {QStringLiteral("created_by_you"), byYou},
        {QStringLiteral("can_revoke"), true}, {QStringLiteral("source_changed"), sourceChanged}};
}

// The creator is fixed and is never the viewer; only the app, address, time and staleness vary.
QJsonObject demoDetailCopy(const QString &id, const QString &app, const QString &url, bool sourceChanged,
    const QDateTime &at)
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("app"), app}, {QStringLiteral("external_url"), url},
        {QStringLiteral("created_at"), at.toString(Qt::ISODate)},
        {QStringLiteral("created_by_name"), QStringLiteral("Sam Rivera")}, {QStringLiteral("created_by_you"), false},
        {QStringLiteral("source_changed"), sourceChanged}, {QStringLiteral("disconnected"), false}};
}

// Expects `now` in UTC, since the times are formatted without converting them; a local time would
// be written without its offset.
void seedDemoDetailAsset(DemoAssets &assets, DemoAssetRelations &relations, const QDateTime &now)
{
    // The last change, an hour before `now`, is also the time of both files; the asset itself is
    // four days old.
    const QString at = now.addSecs(-3600).toString(Qt::ISODate);
    // The "file_count" of 2 matches the list below, and the version number equals the version
    // count, so the record stands at its newest version.
    assets.byId.insert(demoDetailAssetId,
        QJsonObject{
            {QStringLiteral("id"), demoDetailAssetId},
            {QStringLiteral("wyrle_id"), QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22")},
            {QStringLiteral("thread_id"), QStringLiteral("c1d2e3f4-0003-4a00-8000-000000000003")},
            {QStringLiteral("thread_title"), QStringLiteral("Launch checklist")},
            {QStringLiteral("type"), QStringLiteral("social_creative")},
            {QStringLiteral("title"), QStringLiteral("Spring campaign hero")},
            {QStringLiteral("description"),
                QStringLiteral("The hero image of the spring campaign, in the launch palette.")},
            {QStringLiteral("status"), QStringLiteral("draft")},
            {QStringLiteral("custody"), QStringLiteral("server_readable")},
            {QStringLiteral("created_by_name"), QStringLiteral("Demo User")},
            {QStringLiteral("created_by_user_id"), QStringLiteral("6f1c2a5e-1b8e-4c8a-9a55-0d3f3c1e7a01")},
            {QStringLiteral("version_number"), 3},
            {QStringLiteral("version_count"), 3},
            {QStringLiteral("file_count"), 2},
            {QStringLiteral("created_at"), now.addDays(-4).toString(Qt::ISODate)},
            {QStringLiteral("updated_at"), at},
        });
    // A single 640 by 480 rectangle as SVG text, enough for a picture that can be shown without
    // any encoding.
    const QByteArray artwork = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" height=\"480\">"
                               "<rect width=\"640\" height=\"480\" fill=\"#d9a441\"/></svg>\n";
    const QString previewId = QStringLiteral("a55e7c0d-f009-4e00-8000-000000000009");
    const QString sourceId = QStringLiteral("a55e7c0d-f010-4e00-8000-000000000010");
    // Two roles for the same drawing: the preview is there to be shown, the source to be kept.
    // Both sizes come from the bytes stored below.
    assets.filesByAssetId.insert(demoDetailAssetId,
        QJsonArray{demoDetailFile(previewId, QStringLiteral("spring-hero.svg"), QStringLiteral("image/svg+xml"),
                       QStringLiteral("preview"), artwork.size(), at),
            demoDetailFile(sourceId, QStringLiteral("spring-hero-layers.svg"), QStringLiteral("image/svg+xml"),
                QStringLiteral("source"), artwork.size(), at)});
    assets.bodyByFileId.insert(previewId, artwork);
    assets.bodyByFileId.insert(sourceId, artwork);

    // Covers two cases: the viewer's own link, up to date with six days left, and another
    // person's, made from an older state of the asset with two days left.
    assets.sharesByAssetId.insert(demoDetailAssetId,
        QJsonArray{demoDetailShare(QStringLiteral("5a4e0001-0001-4c00-8000-000000000001"), QStringLiteral("You"), true,
                       false, now, 6),
            demoDetailShare(QStringLiteral("5a4e0001-0002-4c00-8000-000000000002"), QStringLiteral("Sam Rivera"), false,
                true, now, 2)});
    // One copy is a day old and current, the other three days old and behind its source.
    assets.appExportsByAssetId.insert(demoDetailAssetId,
        QJsonArray{demoDetailCopy(QStringLiteral("c0b1e5a0-0001-4d00-8000-000000000001"), QStringLiteral("notion"),
                       QStringLiteral("https://www.notion.so/demo/spring-campaign-hero"), false, now.addDays(-1)),
            demoDetailCopy(QStringLiteral("c0b1e5a0-0002-4d00-8000-000000000002"), QStringLiteral("slack"),
                QStringLiteral("https://demo.slack.com/archives/C0LAUNCH/p1700000000"), true, now.addDays(-3))});
    // Relations read from this asset to the other: it is derived from the board and refers to the
    // checklist. The titles are plain copies, not looked up, so renaming a seeded asset means
    // changing them here too.
    relations.insert(demoDetailAssetId,
        QJsonArray{
            QJsonObject{{QStringLiteral("id"), QStringLiteral("7e1a0001-0001-4a00-8000-000000000001")},
                {QStringLiteral("from_asset_id"), demoDetailAssetId},
                {QStringLiteral("to_asset_id"), QStringLiteral("a55e7c0d-0001-4e00-8000-000000000001")},
                {QStringLiteral("relation"), QStringLiteral("derived_from")},
                {QStringLiteral("related_title"), QStringLiteral("Planning board layout")}},
            QJsonObject{{QStringLiteral("id"), QStringLiteral("7e1a0001-0002-4a00-8000-000000000002")},
                {QStringLiteral("from_asset_id"), demoDetailAssetId},
                {QStringLiteral("to_asset_id"), QStringLiteral("a55e7c0d-0002-4e00-8000-000000000002")},
                {QStringLiteral("relation"), QStringLiteral("references")},
                {QStringLiteral("related_title"), QStringLiteral("Launch checklist")}},
        });
}

// The planning board went outside its wyrle once: a link the viewer made a
// day ago, not yet opened and out of date, and its current copy in Notion.
void seedDemoBoardOutsideCopies(DemoAssets &assets, const QDateTime &now)
{
    // The id that seedDemoAsset gives the planning board; a different text would leave these
    // entries attached to no asset.
    const QString boardId = QStringLiteral("a55e7c0d-0001-4e00-8000-000000000001");
    const QString madeAt = now.addDays(-1).toString(Qt::ISODate);
    // Written out rather than made by demoDetailShare, which always sets "last_accessed_at". Here
    // that key is absent, as the link has not been opened.
    assets.sharesByAssetId.insert(boardId,
        QJsonArray{QJsonObject{
            {QStringLiteral("id"), QStringLiteral("5a4e11c0-0001-4c00-8000-000000000001")},
            {QStringLiteral("allow_download"), true},
            {QStringLiteral("file_count"), 2},
            {QStringLiteral("created_at"), madeAt},
            {QStringLiteral("expires_at"), now.addDays(6).toString(Qt::ISODate)},
            {QStringLiteral("created_by_name"), QStringLiteral("Demo User")},
            {QStringLiteral("created_by_you"), true},
            {QStringLiteral("can_revoke"), true},
            {QStringLiteral("source_changed"), true},
        }});
    // Also written out, because demoDetailCopy fixes another creator. It shares its time with the
    // link above.
    assets.appExportsByAssetId.insert(boardId,
        QJsonArray{QJsonObject{
            {QStringLiteral("id"), QStringLiteral("e4a0c0de-0001-4d00-8000-000000000001")},
            {QStringLiteral("app"), QStringLiteral("notion")},
            {QStringLiteral("external_url"), QStringLiteral("https://www.notion.so/planning-board-layout")},
            {QStringLiteral("created_at"), madeAt},
            {QStringLiteral("created_by_name"), QStringLiteral("Ombry")},
            {QStringLiteral("created_by_you"), false},
            {QStringLiteral("source_changed"), false},
            {QStringLiteral("disconnected"), false},
        }});
}

// The demo brief was derived from the planning board.
void seedDemoBriefLineage(DemoAssetRelations &relations)
{
    const QString briefId = QStringLiteral("a55e7c0d-0008-4e00-8000-000000000008");
    // The derived asset is "from" and its origin is "to". The relation is stored under the brief
    // only, so the board's own list does not show it.
    relations.insert(briefId,
        QJsonArray{QJsonObject{
            {QStringLiteral("id"), QStringLiteral("5e1a7100-0001-4e00-8000-000000000001")},
            {QStringLiteral("from_asset_id"), briefId},
            {QStringLiteral("to_asset_id"), QStringLiteral("a55e7c0d-0001-4e00-8000-000000000001")},
            {QStringLiteral("relation"), QStringLiteral("derived_from")},
            {QStringLiteral("related_title"), QStringLiteral("Planning board layout")},
        }});
}

} // namespace

// Seeds first and then registers the routes. The insertions replace whatever the maps held for
// these assets, so links activated later are added to the seeded lists, not lost under them.
void serveDemoAssetDetail(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets, const QDateTime &now)
{
    // Held by a shared pointer because the relations handler runs long after this function has
    // returned.
    const auto relations = std::make_shared<DemoAssetRelations>();
    // Converted to UTC here, once for each seed, because the helpers format the time as they get
    // it.
    seedDemoDetailAsset(*assets, *relations, now.toUTC());
    seedDemoBoardOutsideCopies(*assets, now.toUTC());
    seedDemoBriefLineage(*relations);
    // An asset without relations, or an unknown id, gets an empty list rather than a 404.
    backend.on("GET", "/api/v1/assets/{id}/relations").always(signedIn(store, [relations](const Request &request) {
        return Reply::json(relations->value(request.pathParams.value(QStringLiteral("id"))));
    }));
    // Reads the same map that activating a share appends to, so a new link shows up here at once.
    // Using value() leaves the map without an empty entry for an asset that has no links.
    backend.on("GET", "/api/v1/assets/{id}/external-shares").always(signedIn(store, [assets](const Request &request) {
        return Reply::json(assets->sharesByAssetId.value(request.pathParams.value(QStringLiteral("id"))));
    }));
    backend.on("GET", "/api/v1/assets/{id}/app-exports").always(signedIn(store, [assets](const Request &request) {
        return Reply::json(assets->appExportsByAssetId.value(request.pathParams.value(QStringLiteral("id"))));
    }));
    // The path names the link but not its asset, so every asset's list is searched. The first
    // match is the one removed, which relies on link ids being unique across all assets.
    backend.on("POST", "/api/v1/external-shares/{id}/revoke").always(signedIn(store, [assets](const Request &request) {
        const QString shareId = request.pathParams.value(QStringLiteral("id"));
        // By reference, so the removal changes the stored list and not a copy.
        for (QJsonArray &shares : assets->sharesByAssetId) {
            for (qsizetype i = 0; i < shares.size(); ++i) {
                if (shares.at(i).toObject().value(QStringLiteral("id")).toString() == shareId) {
                    // The return follows directly, so the loop never goes on with an index that
                    // the removal has shifted.
                    shares.removeAt(i);
                    return Reply::json(QJsonObject{{QStringLiteral("id"), shareId},
                        {QStringLiteral("state"), QStringLiteral("revoked")}});
                }
            }
        }
        // Reached by an unknown id, by a second revoke of the same link, and by a share still in
        // draft, since only activated shares are in these lists.
        return detail(QStringLiteral("Link not found"), 404);
    }));
}

} // namespace quorell::fake::demo
