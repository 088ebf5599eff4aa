/*
 * Keeps asset transfers in memory and serves their life cycle: create, read source bytes, upload,
 * finalize, cancel. Creating one builds a JSON record with one entry per file of the asset and
 * stores it under its transfer id; the later routes find that record by the id in the path and
 * edit it in place, so the stored JSON is itself the state. A transfer starts as "committed" or
 * "awaiting_upload" and ends as "completed" or "cancelled". The handlers share one state object,
 * while the store and the assets are only read here.
 */
#include "tools/fakebackend/demo/AssetTransferRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AssetRoutes.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/MultipartFilePart.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QUuid>

namespace quorell::fake::demo {

namespace {

// The transfers made so far, by id, and which key made each.
struct DemoTransfers
{
    // Holds the reply body itself, status and file flags included, so what a handler changes here
    // is what the next reply shows.
    QHash<QString, QJsonObject> byId;
    // Filled together with byId and never cleared, so an id found here leads to a stored transfer.
    QHash<QString, QString> idByKey;
    // Target file id -> the source file it copies.
    QHash<QString, QString> sourceByTarget;
};

QString demoTransferUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// True only for a thread that is listed in the wyrle and not archived. The first thread with the
// id decides, and an unknown id gives false, so the caller answers a missing thread and an
// archived one alike.
bool demoTransferThreadIsIn(const DemoStore &store, const QString &wyrleId, const QString &threadId)
{
    for (const QJsonValue &thread : store.threads(wyrleId)) {
        if (thread.toObject().value(QStringLiteral("id")).toString() == threadId)
            return !thread.toObject().value(QStringLiteral("is_archived")).toBool();
    }
    return false;
}

// The store's roles are not listed per wyrle, so the role is found by id first and its own wyrle
// is compared after that. A role that exists in a different wyrle gives false, just as an unknown
// one does.
bool demoTransferRoleIsIn(const DemoStore &store, const QString &wyrleId, const QString &roleId)
{
    for (const QJsonValue &role : store.roles()) {
        const QJsonObject record = role.toObject();
        if (record.value(QStringLiteral("id")).toString() == roleId)
            return record.value(QStringLiteral("wyrle_id")).toString() == wyrleId;
    }
    return false;
}

// Builds the whole transfer record but stores only the target-to-source file links; the caller
// must put the result into byId and idByKey. The thread, role and wyrle ids are copied from the
// body unchecked, so they have to be validated before this call.
QJsonObject demoTransfer(const QJsonObject &asset, const QJsonObject &body, const DemoAssets &assets,
    DemoTransfers &transfers)
{
    // Only the exact value "server_blind" makes the device upload the files. Any other custody, a
    // missing one included, counts as copied by the server, which sets the status, the file flags
    // and the early target asset id below.
    const bool serverCopies = asset.value(QStringLiteral("custody")).toString() != QLatin1String("server_blind");
    QJsonArray files;
    for (const QJsonValue &value : assets.filesByAssetId.value(asset.value(QStringLiteral("id")).toString())) {
        const QJsonObject file = value.toObject();
        const QString sourceId = file.value(QStringLiteral("id")).toString();
        const QString targetId = demoTransferUuid();
        transfers.sourceByTarget.insert(targetId, sourceId);
        // A file with no stored body yields empty bytes here, and its checksum is then the SHA-256
        // of empty input. The size in the entry comes from the file record, not from these bytes.
        const QByteArray bytes = assets.bodyByFileId.value(sourceId);
        files.append(QJsonObject{
            {QStringLiteral("source_file_id"), sourceId},
            {QStringLiteral("target_file_id"), targetId},
            {QStringLiteral("file_name"), file.value(QStringLiteral("file_name"))},
            {QStringLiteral("size_bytes"), file.value(QStringLiteral("size_bytes"))},
            {QStringLiteral("checksum"),
                QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())},
            {QStringLiteral("uploaded"), serverCopies},
        });
    }
    QJsonObject transfer{
        {QStringLiteral("transfer_id"), demoTransferUuid()},
        {QStringLiteral("status"), serverCopies ? QStringLiteral("committed") : QStringLiteral("awaiting_upload")},
        {QStringLiteral("target_wyrle_id"), body.value(QStringLiteral("target_wyrle_id"))},
        {QStringLiteral("target_thread_id"), body.value(QStringLiteral("target_thread_id"))},
        {QStringLiteral("role_id"), body.value(QStringLiteral("role_id"))},
        {QStringLiteral("custody"), asset.value(QStringLiteral("custody"))},
        {QStringLiteral("files"), files},
    };
    // A server-copied asset has its target at once. For a blind one the key stays absent until
    // finalize adds it, so its presence tells the two cases apart.
    if (serverCopies)
        transfer.insert(QStringLiteral("target_asset_id"), demoTransferUuid());
    return transfer;
}

// True when no file is still waiting. An asset without files gives an empty list and so passes, as
// does a server-copied transfer, whose flags are set from the start.
bool demoTransferFilesIn(const QJsonObject &transfer)
{
    for (const QJsonValue &file : transfer.value(QStringLiteral("files")).toArray()) {
        if (!file.toObject().value(QStringLiteral("uploaded")).toBool())
            return false;
    }
    return true;
}

} // namespace

void serveAssetTransferRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets)
{
    // Each handler that captures this pointer shares the same transfers and keeps them alive after
    // this function returns. Another call to this function would start with an empty set.
    const auto transfers = std::make_shared<DemoTransfers>();

    backend.on("POST", "/api/v1/assets/{asset_id}/actions/cross-wyrle-handoff")
        .always(signedIn(store, [store, assets, transfers](const Request &request) {
            // The key is looked up before anything else is checked, so a repeated request gets its
            // first transfer back in its present state, even if the asset or thread has changed
            // since. The new body is not compared with the first. Refused requests store no key
            // and can be sent again with the same one.
            const QString key = QString::fromLatin1(request.header("Idempotency-Key"));
            if (key.isEmpty())
                return detail(QStringLiteral("Idempotency-Key is required."), 400);
            if (const QString known = transfers->idByKey.value(key); !known.isEmpty())
                return Reply::json(transfers->byId.value(known));
            const auto asset = assets->byId.constFind(request.pathParams.value(QStringLiteral("asset_id")));
            if (asset == assets->byId.constEnd())
                return detail(QStringLiteral("Asset not found"), 404);
            if (asset->value(QStringLiteral("status")).toString() != QLatin1String("approved"))
                return detail(QStringLiteral("Only approved assets can be sent to another wyrle."), 409);
            const QJsonObject body = request.json().object();
            const QString wyrleId = body.value(QStringLiteral("target_wyrle_id")).toString();
            // The asset's own wyrle is refused as a target with the same answer as an unknown one.
            if (wyrleId == asset->value(QStringLiteral("wyrle_id")).toString() || !store->hasWyrle(wyrleId))
                return detail(QStringLiteral("The destination wyrle is not available."), 422);
            // The thread is checked before the role, so a request with both wrong is answered with
            // the 409 for the thread.
            if (!demoTransferThreadIsIn(*store, wyrleId, body.value(QStringLiteral("target_thread_id")).toString()))
                return detail(QStringLiteral("The destination Discussion is no longer available."), 409);
            if (!demoTransferRoleIsIn(*store, wyrleId, body.value(QStringLiteral("role_id")).toString()))
                return detail(QStringLiteral("The agent is not in that wyrle."), 422);
            const QJsonObject transfer = demoTransfer(*asset, body, *assets, *transfers);
            const QString id = transfer.value(QStringLiteral("transfer_id")).toString();
            // Both maps are filled only after every check has passed. Writing idByKey alone would
            // make a repeat of the key answer with an empty object.
            transfers->byId.insert(id, transfer);
            transfers->idByKey.insert(key, id);
            return Reply::json(transfer);
        }));

    backend.on("GET", "/api/v1/asset-transfers/{transfer_id}/source-files/{file_id}")
        .always(signedIn(store, [assets, transfers](const Request &request) {
            if (!transfers->byId.contains(request.pathParams.value(QStringLiteral("transfer_id"))))
                return detail(QStringLiteral("Transfer not found"), 404);
            // This is the source_file_id of a file entry, since bodies are stored under the ids of
            // the asset's own files; a target_file_id is not found here.
            const QString fileId = request.pathParams.value(QStringLiteral("file_id"));
            if (!assets->bodyByFileId.contains(fileId))
                return detail(QStringLiteral("File not found"), 404);
            return Reply::text(assets->bodyByFileId.value(fileId), "application/octet-stream");
        }));

    backend.on("POST", "/api/v1/asset-transfers/{transfer_id}/files/{file_id}")
        .always(signedIn(store, [transfers](const Request &request) {
            // The non-const find gives an iterator into the map, so inserting through it changes
            // the stored transfer rather than a copy.
            const auto transfer = transfers->byId.find(request.pathParams.value(QStringLiteral("transfer_id")));
            if (transfer == transfers->byId.end())
                return detail(QStringLiteral("Transfer not found"), 404);
            const std::optional<UploadedPart> part = uploadedFilePart(request);
            // The part is tested before its name is read, because the optional may be empty. The
            // file name must match exactly, whatever the file was called in the asset.
            if (!part || part->fileName != QLatin1String("sealed.bin"))
                return detail(QStringLiteral("One file part named sealed.bin is required."), 422);
            // toHex writes lower-case digits and the comparison is exact, so a header with the
            // same digest in upper case is refused.
            const QByteArray digest = QCryptographicHash::hash(part->bytes, QCryptographicHash::Sha256).toHex();
            if (request.header("X-Quorell-Ciphertext-SHA256") != digest)
                return detail(QStringLiteral("The ciphertext digest does not match."), 422);
            const QString fileId = request.pathParams.value(QStringLiteral("file_id"));
            // This array is a copy. The loop writes each changed entry back into it through the
            // reference, and the array must then be inserted into the transfer, or the flag would
            // be lost.
            QJsonArray files = transfer->value(QStringLiteral("files")).toArray();
            bool found = false;
            for (QJsonValueRef value : files) {
                QJsonObject file = value.toObject();
                if (file.value(QStringLiteral("target_file_id")).toString() != fileId)
                    continue;
                found = true;
                file.insert(QStringLiteral("uploaded"), true);
                value = file;
            }
            // Nothing has been written to the transfer yet, so an unknown file id leaves it as it
            // was.
            if (!found)
                return detail(QStringLiteral("File not found"), 404);
            transfer->insert(QStringLiteral("files"), files);
            return Reply::json(
                QJsonObject{{QStringLiteral("target_file_id"), fileId}, {QStringLiteral("uploaded"), true}});
        }));

    backend.on("POST", "/api/v1/asset-transfers/{transfer_id}/finalize")
        .always(signedIn(store, [transfers](const Request &request) {
            const auto transfer = transfers->byId.find(request.pathParams.value(QStringLiteral("transfer_id")));
            if (transfer == transfers->byId.end())
                return detail(QStringLiteral("Transfer not found"), 404);
            if (request.header("X-Wyrle-Key").isEmpty())
                return detail(QStringLiteral("The account key is required."), 400);
            const QString status = transfer->value(QStringLiteral("status")).toString();
            // A cancelled transfer is answered unchanged with a normal reply, so the caller has to
            // read the status to learn that no turn was started.
            if (status == QLatin1String("cancelled"))
                return Reply::json(*transfer);
            // Finalizing twice is harmless: the second call skips this block and returns the same
            // turn_id and target_asset_id. The file check comes first, so a 409 leaves the status
            // as it was and the call can be repeated after the uploads.
            if (status != QLatin1String("completed")) {
                if (!demoTransferFilesIn(*transfer))
                    return detail(QStringLiteral("Some files are not uploaded yet."), 409);
                transfer->insert(QStringLiteral("status"), QStringLiteral("completed"));
                transfer->insert(QStringLiteral("turn_id"), demoTransferUuid());
                // A server-copied transfer has had this id since it was created and must keep it;
                // a blind one gets it here.
                if (!transfer->contains(QStringLiteral("target_asset_id")))
                    transfer->insert(QStringLiteral("target_asset_id"), demoTransferUuid());
            }
            return Reply::json(*transfer);
        }));

    backend.on("POST", "/api/v1/asset-transfers/{transfer_id}/cancel")
        .always(signedIn(store, [transfers](const Request &request) {
            const auto transfer = transfers->byId.find(request.pathParams.value(QStringLiteral("transfer_id")));
            if (transfer == transfers->byId.end())
                return detail(QStringLiteral("Transfer not found"), 404);
            // A completed transfer stays completed and is returned as it is, so the status in the
            // reply shows whether the cancel took effect. Cancelling again changes nothing.
            if (transfer->value(QStringLiteral("status")).toString() != QLatin1String("completed"))
                transfer->insert(QStringLiteral("status"), QStringLiteral("cancelled"));
            return Reply::json(*transfer);
        }));
}

} // namespace quorell::fake::demo
