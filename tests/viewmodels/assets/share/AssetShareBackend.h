/*
 * Stands in for the share endpoints on a fake backend, so that the share code can run its whole
 * course: list, download, create, upload, activate. The constructor installs a standing answer for
 * each of these routes, and the draft and the activation carry the same share id so that the steps
 * fit together. Tests change the files or take over the list and create routes before the request
 * that should meet the change.
 */
#pragma once

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <memory>

namespace quorell::test {

// One asset's files and the share endpoints as the backend answers them: a
// draft with one slot per file offered, each upload taken, the activation with
// the viewer's address. A test holds or fails a step through its route.
struct AssetShareBackend
{
    // Has no fragment of its own, so whatever follows a '#' in a finished link was added by the
    // client.
    static constexpr const char *viewerUrl = "https://viewer.example/s";

    static QJsonObject file(const QString &id, const QString &name, const QString &mimeType, const QString &role,
        qint64 size = 1200)
    {
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("asset_id"), QStringLiteral("asset-1")},
            {QStringLiteral("file_name"), name}, {QStringLiteral("mime_type"), mimeType},
            {QStringLiteral("role"), role}, {QStringLiteral("size_bytes"), size}};
    }
    // Marked large in two ways: by its 48,000,000 bytes and by a payload format that plain files
    // do not carry.
    static QJsonObject largeFile(const QString &id, const QString &name)
    {
        QJsonObject large = file(id, name, QStringLiteral("video/mp4"), QStringLiteral("source"), 48'000'000);
        large.insert(QStringLiteral("payload_format"), QStringLiteral("chunked-aead-v1"));
        return large;
    }

    // The draft the backend makes of a create: one slot per file offered.
    static fake::Reply draftFor(const fake::Request &request)
    {
        // The slots are made from what the request offers, so two files give slot-0 and slot-1 at
        // positions 0 and 1. Each slot repeats the ciphertext size it was offered, and none counts
        // as uploaded yet. An empty offer gives a draft without slots.
        const QJsonArray offered = request.json().object().value(QStringLiteral("files")).toArray();
        QJsonArray slots;
        for (qsizetype position = 0; position < offered.size(); ++position)
            slots.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("slot-%1").arg(position)},
                {QStringLiteral("position"), position},
                {QStringLiteral("ciphertext_size"), offered.at(position)[QStringLiteral("ciphertext_size")]},
                {QStringLiteral("uploaded"), false}});
        return fake::Reply::json(QJsonObject{{QStringLiteral("id"), QStringLiteral("SHARE-7F3A")},
            {QStringLiteral("state"), QStringLiteral("draft")}, {QStringLiteral("files"), slots}});
    }

    // The handler of the list route captures this, so a copy would leave the route answering from
    // the first object's files. The object also has to live as long as requests can arrive.
    AssetShareBackend(const AssetShareBackend &) = delete;
    AssetShareBackend &operator=(const AssetShareBackend &) = delete;

    explicit AssetShareBackend(fake::FakeBackend &backend)
        : lists(backend.on("GET", "/api/v1/assets/{id}/files"))
        , creates(backend.on("POST", "/api/v1/assets/{id}/external-shares"))
    {
        // Reads files when the request comes and not when the route is set up, so a test may
        // replace the list at any time before loading.
        lists.always([this](const fake::Request &) { return fake::Reply::json(files); });
        backend.on("GET", "/api/v1/assets/{id}/download").always([](const fake::Request &request) {
            const QString fileId =
                QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(QStringLiteral("file_id"));
            // The content names the file, so two downloads never look the same by accident.
            return fake::Reply::text("content of " + fileId.toUtf8(), "application/octet-stream");
        });
        creates.always(&AssetShareBackend::draftFor);
        backend.on("POST", "/api/v1/external-shares/{share}/files/{slot}").always([](const fake::Request &request) {
            // Takes an upload for any slot and answers with the slot's own id from the path; the
            // body is not looked at.
            return fake::Reply::json(
                QJsonObject{{QStringLiteral("id"), request.pathParams.value(QStringLiteral("slot"))},
                    {QStringLiteral("uploaded"), true}});
        });
        backend.on("POST", "/api/v1/external-shares/{share}/activate")
            .always(fake::Reply::json(QJsonObject{{QStringLiteral("id"), QStringLiteral("SHARE-7F3A")},
                {QStringLiteral("state"), QStringLiteral("active")},
                {QStringLiteral("expires_at"), QStringLiteral("2030-01-02T03:04:05Z")},
                {QStringLiteral("viewer_url"), QString::fromLatin1(viewerUrl)}}));
    }

    // The asset's files, in the order listed.
    QJsonArray files;
    // Kept as references into the backend, so a test can hold or fail the next list or create
    // while the standing answer remains for the requests after it.
    fake::Route &lists;
    fake::Route &creates;
};

} // namespace quorell::test
