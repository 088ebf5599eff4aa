/*
 * Seeds one draft design asset with its files and announces it in a thread. The record, the file
 * list and the bodies go into DemoAssets, while the event goes to the DemoStore. The two sides are
 * tied by the asset id and the thread id, and the event repeats the type, title and status of the
 * record, so a change to one of these belongs in both places.
 */
#include "tools/fakebackend/demo/AssetDemoSeed.h"

#include "tools/fakebackend/demo/AssetBoardPicture.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/DemoStore.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

void seedDemoAsset(DemoStore &store, DemoAssets &assets, const QDateTime &now)
{
    // The detail seed uses this same id for the board's links, its copies and the relations that
    // point to it, so the texts must stay equal.
    const QString assetId = QStringLiteral("a55e7c0d-0001-4e00-8000-000000000001");
    const QString threadId = QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001");
    const QString wyrleId = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
    // One UTC time for the record, its files and the event, written in whole seconds with a
    // closing Z.
    const QString at = now.toUTC().toString(Qt::ISODate);
    // The "file_count" of 3 is typed by hand and has to follow the list of files below.
    assets.byId.insert(assetId,
        QJsonObject{
            {QStringLiteral("id"), assetId},
            {QStringLiteral("wyrle_id"), wyrleId},
            {QStringLiteral("thread_id"), threadId},
            {QStringLiteral("type"), QStringLiteral("design_mockup")},
            {QStringLiteral("title"), QStringLiteral("Planning board layout")},
            {QStringLiteral("status"), QStringLiteral("draft")},
            {QStringLiteral("custody"), QStringLiteral("server_readable")},
            {QStringLiteral("created_by_name"), QStringLiteral("Ombry")},
            {QStringLiteral("created_by_is_agent"), true},
            {QStringLiteral("version_number"), 2},
            {QStringLiteral("file_count"), 3},
            {QStringLiteral("created_at"), at},
            {QStringLiteral("updated_at"), at},
        });
    // Its files: the board's notes, which the library's search reads, a
    // rendering and its thumbnail; a file it serves is listed at its real size.
    const QByteArray picture = demoBoardPicture();
    const QByteArray notes = "# Planning board\n\nColumns: backlog, this week, done. Each owner keeps one "
                             "swimlane; blocked cards turn amber.\n";
    // Fills in the asset id and time that the three files share. It captures them by reference,
    // which holds because it is used only within this function.
    const auto file = [&assetId, &at](const char *id, const char *name, const char *mimeType, const char *role,
                          qint64 size) {
        return QJsonObject{{QStringLiteral("id"), QLatin1String(id)}, {QStringLiteral("asset_id"), assetId},
            {QStringLiteral("file_name"), QLatin1String(name)}, {QStringLiteral("mime_type"), QLatin1String(mimeType)},
            {QStringLiteral("role"), QLatin1String(role)}, {QStringLiteral("size_bytes"), size},
            {QStringLiteral("created_at"), at}};
    };
    assets.filesByAssetId.insert(assetId,
        QJsonArray{file("a55e7c0d-f001-4e00-8000-000000000001", "board-notes.md", "text/markdown", "source",
                       notes.size()),
            file("a55e7c0d-f002-4e00-8000-000000000002", "board.png", "image/png", "preview", picture.size()),
            file("a55e7c0d-f003-4e00-8000-000000000003", "board-thumb.png", "image/png", "thumbnail", 6'114)});
    // The notes and the preview get bodies under the ids used in the list above. The thumbnail
    // gets none here, which is why its size is a plain number.
    assets.bodyByFileId.insert(QStringLiteral("a55e7c0d-f001-4e00-8000-000000000001"), notes);
    assets.bodyByFileId.insert(QStringLiteral("a55e7c0d-f002-4e00-8000-000000000002"), picture);
    // After the thread's messages so far: the asset was made today.
    store.appendThreadEvent(QJsonObject{
        {QStringLiteral("event_id"), QStringLiteral("f1a2b3c4-9001-4d00-8000-000000009001")},
        {QStringLiteral("thread_id"), threadId},
        {QStringLiteral("event_type"), QStringLiteral("asset.created")},
        {QStringLiteral("payload"),
            QJsonObject{
                {QStringLiteral("asset_id"), assetId},
                {QStringLiteral("asset_type"), QStringLiteral("design_mockup")},
                {QStringLiteral("asset_title"), QStringLiteral("Planning board layout")},
                {QStringLiteral("asset_status"), QStringLiteral("draft")},
            }},
        {QStringLiteral("created_at"), at},
    });
}

} // namespace quorell::fake::demo
