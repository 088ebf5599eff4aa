/*
 * Creates library assets and attaches files to them, keeping everything in the DemoAssets it is
 * handed. A request with a title becomes a draft under a fresh id, and files then join that id
 * either in one form post or through the upload sessions. Both ways end in the same helper, which
 * keeps the asset's file list and its stored count in step. The handlers hold the shared pointer
 * by value, so the data stays alive after the registering call returns.
 */
#include "tools/fakebackend/demo/AssetCreationRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/UploadSessionRoutes.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/MultipartFilePart.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>

namespace quorell::fake::demo {

namespace {

// A qint64, so the sizes built from it are 64-bit: 10 of them make 10,485,760 bytes.
constexpr qint64 assetCreationMebibyte = 1024 * 1024;

QString assetCreationNewId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A new draft of the request's fields, as the backend answers it.
QJsonObject assetCreationDraft(const QString &wyrleId, const QJsonObject &fields)
{
    // Read once, so that a new draft has equal creation and update times.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    QJsonObject asset{
        {QStringLiteral("id"), assetCreationNewId()},
        {QStringLiteral("wyrle_id"), wyrleId},
        {QStringLiteral("type"), fields.value(QStringLiteral("type"))},
        {QStringLiteral("title"), fields.value(QStringLiteral("title"))},
        {QStringLiteral("status"), QStringLiteral("draft")},
        {QStringLiteral("custody"), fields.value(QStringLiteral("custody"))},
        {QStringLiteral("created_by_name"), QStringLiteral("You")},
        {QStringLiteral("file_count"), 0},
        {QStringLiteral("created_at"), now},
        {QStringLiteral("updated_at"), now},
    };
    // Copied only when the request has the key, so a draft made outside a thread carries no
    // "thread_id" at all.
    for (const char *optional : {"thread_id", "description"}) {
        const QString key = QString::fromLatin1(optional);
        if (fields.contains(key))
            asset.insert(key, fields.value(key));
    }
    return asset;
}

// The file joins its asset's files and count, posted whole or uploaded in chunks.
void addAssetCreationFile(DemoAssets &assets, const QJsonObject &file)
{
    // The file object must carry its "asset_id"; that is the only link from the file to its asset
    // here.
    const QString assetId = file.value(QStringLiteral("asset_id")).toString();
    // An asset without files yields an empty array here, so the first file needs no special case.
    // The array is a copy and has to be put back after the append.
    QJsonArray files = assets.filesByAssetId.value(assetId);
    files.append(file);
    assets.filesByAssetId.insert(assetId, files);
    // The count comes from the list itself: a second file makes it 2. If no record has this id,
    // the file is still listed and no record is made for it.
    if (const auto asset = assets.byId.find(assetId); asset != assets.byId.end())
        asset->insert(QStringLiteral("file_count"), files.size());
}

} // namespace

void serveAssetCreationRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets)
{
    backend.on("GET", "/api/v1/asset-upload-capabilities").always(signedIn(store, [](const Request &) {
        return Reply::json(QJsonObject{{QStringLiteral("single_upload_max_bytes"), 10 * assetCreationMebibyte},
            {QStringLiteral("large_files_enabled"), true},
            {QStringLiteral("max_file_bytes"), 100 * assetCreationMebibyte}});
    }));
    backend.on("POST", "/api/v1/wyrles/{id}/assets").always(signedIn(store, [assets](const Request &request) {
        const QJsonObject fields = request.json().object();
        // A missing title, one that is not a string and one of spaces alone all end up empty here
        // and get 422. An accepted title is stored as sent, without the trimming.
        if (fields.value(QStringLiteral("title")).toString().trimmed().isEmpty())
            return detail(QStringLiteral("A title is required"), 422);
        const QJsonObject asset = assetCreationDraft(request.pathParams.value(QStringLiteral("id")), fields);
        assets->byId.insert(asset.value(QStringLiteral("id")).toString(), asset);
        return Reply::json(asset, 201);
    }));
    backend.on("POST", "/api/v1/assets/{id}/files").always(signedIn(store, [assets](const Request &request) {
        const QString assetId = request.pathParams.value(QStringLiteral("id"));
        // Checked before the form is read, so an unknown asset gets 404 even when the form is
        // wrong too.
        const auto found = assets->byId.find(assetId);
        if (found == assets->byId.end())
            return detail(QStringLiteral("Asset not found"), 404);
        const std::optional<UploadedPart> part = uploadedFilePart(request);
        if (!part)
            return detail(QStringLiteral("A form with one \"file\" part is required"), 422);
        const QString fileId = assetCreationNewId();
        // The size and the SHA-256 checksum (64 hex digits) are taken from the bytes received, not
        // from anything the client states about them.
        const QJsonObject file{{QStringLiteral("id"), fileId}, {QStringLiteral("asset_id"), assetId},
            {QStringLiteral("file_name"), part->fileName},
            {QStringLiteral("mime_type"), QString::fromLatin1(part->contentType)},
            {QStringLiteral("role"), QStringLiteral("source")}, {QStringLiteral("size_bytes"), part->bytes.size()},
            {QStringLiteral("checksum"),
                QString::fromLatin1(QCryptographicHash::hash(part->bytes, QCryptographicHash::Sha256).toHex())},
            {QStringLiteral("created_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
        addAssetCreationFile(*assets, file);
        // Kept by file id rather than asset id, so several files of one asset each have their own
        // body.
        assets->bodyByFileId.insert(fileId, part->bytes);
        return Reply::json(file, 201);
    }));
    // The routes keep their sessions themselves; a large file's chunks are
    // only checked, so its file is listed without a body to download.
    UploadSessionRoutes(backend,
        UploadSessionOptions{.chunkSize = 8 * assetCreationMebibyte,
            .keepChunkBytes = false,
            .fileMade = [assets](const QJsonObject &file) { addAssetCreationFile(*assets, file); }});
}

} // namespace quorell::fake::demo
