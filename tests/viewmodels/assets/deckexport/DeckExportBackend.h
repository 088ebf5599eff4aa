/*
 * Seeds a small in-memory asset store and answers three GET routes of the fake backend from it.
 * The static builders make the JSON records, file entries, slides and picture that seed() puts
 * into four public containers. The constructor seeds first, then installs handlers that look into
 * those containers at the moment a request arrives, so an edit made by a test shows in the next
 * reply. A client walks from an asset's record to its file list, and from a file id in that list
 * to the body.
 */
#pragma once

#include "tests/support/EncodedImage.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>
#include <QtGui/QImage>

namespace quorell::test {

// A deck asset in thread "t-1" and its picture, served by the fake backend as
// the asset endpoints do: records, file lists and file bodies, each of which a
// test may change before the sheet asks. The deck shows every layout, its
// picture on slides 2 and 5, and is the later of two source files.
struct DeckExportBackend
{
    // Without a threadId the thread_id key is left out altogether instead of being written as
    // null, so a reader meets an absent key. The title repeats the id: asset "deck-1" is titled
    // "deck-1".
    static QJsonObject asset(const QString &id, const QString &type, std::optional<QString> threadId)
    {
        QJsonObject record{{QStringLiteral("id"), id}, {QStringLiteral("wyrle_id"), QStringLiteral("w-1")},
            {QStringLiteral("type"), type}, {QStringLiteral("title"), id},
            {QStringLiteral("status"), QStringLiteral("approved")},
            {QStringLiteral("custody"), QStringLiteral("server_readable")}, {QStringLiteral("file_count"), 2}};
        if (threadId)
            record.insert(QStringLiteral("thread_id"), *threadId);
        return record;
    }
    // The file name is derived from the id, so "deck-source" is listed as "deck-source.bin". The
    // id is also the key under which the download route looks up the body.
    static QJsonObject file(const QString &assetId, const QString &id, const QString &role)
    {
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("asset_id"), assetId},
            {QStringLiteral("file_name"), id + QStringLiteral(".bin")}, {QStringLiteral("role"), role}};
    }
    // Wraps the slides in an object under "slides", the form in which the deck's body is served. A
    // test can pass its own array and store the result in bodies to serve a different deck.
    static QByteArray deckSource(const QJsonArray &slides)
    {
        return QJsonDocument(QJsonObject{{QStringLiteral("slides"), slides}}).toJson(QJsonDocument::Compact);
    }
    static QJsonObject imageSlide(const QString &imageAssetId)
    {
        return QJsonObject{{QStringLiteral("layout"), QStringLiteral("image")},
            {QStringLiteral("image_asset_id"), imageAssetId}, {QStringLiteral("caption"), QStringLiteral("Board")}};
    }
    // The order carries meaning: both image slides name img-1 and sit at array indexes 1 and 4,
    // which are slides 2 and 5 counted from one. Inserting or moving a slide shifts those numbers.
    static QJsonArray everyLayout()
    {
        return QJsonArray{
            QJsonObject{{QStringLiteral("layout"), QStringLiteral("title")},
                {QStringLiteral("title"), QStringLiteral("Q3")}},
            imageSlide(QStringLiteral("img-1")),
            QJsonObject{{QStringLiteral("layout"), QStringLiteral("section")},
                {QStringLiteral("title"), QStringLiteral("Plan")}},
            QJsonObject{{QStringLiteral("layout"), QStringLiteral("title_and_content")},
                {QStringLiteral("title"), QStringLiteral("Goals")},
                {QStringLiteral("bullets"), QJsonArray{QStringLiteral("Ship"), QStringLiteral("Learn")}}},
            imageSlide(QStringLiteral("img-1")),
            QJsonObject{{QStringLiteral("layout"), QStringLiteral("two_columns")},
                {QStringLiteral("title"), QStringLiteral("Trade-offs")},
                {QStringLiteral("left"), QJsonArray{QStringLiteral("Fast")}},
                {QStringLiteral("right"), QJsonArray{QStringLiteral("Safe")}}},
        };
    }
    // A real, decodable PNG of 6 by 4 pixels in one flat colour. The unequal sides let a reader
    // tell width from height.
    static QByteArray picture()
    {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return encodedImage(image, "PNG");
    }

    // The records, lists and bodies as they start.
    void seed()
    {
        // Emptying all four containers first makes seed() repeatable: calling it again drops a
        // test's edits and extra entries as well as restoring the starting ones.
        records.clear();
        files.clear();
        bodies.clear();
        failingLists.clear();
        records.insert(QStringLiteral("deck-1"),
            asset(QStringLiteral("deck-1"), QStringLiteral("deck"), QStringLiteral("t-1")));
        records.insert(QStringLiteral("img-1"),
            asset(QStringLiteral("img-1"), QStringLiteral("image"), QStringLiteral("t-1")));
        // The two "source" entries stand around a thumbnail, so neither the first entry nor the
        // first source is the deck; the last source is.
        files.insert(QStringLiteral("deck-1"),
            QJsonArray{file(QStringLiteral("deck-1"), QStringLiteral("old-source"), QStringLiteral("source")),
                file(QStringLiteral("deck-1"), QStringLiteral("deck-thumb"), QStringLiteral("thumbnail")),
                file(QStringLiteral("deck-1"), QStringLiteral("deck-source"), QStringLiteral("source"))});
        files.insert(QStringLiteral("img-1"),
            QJsonArray{file(QStringLiteral("img-1"), QStringLiteral("img-source"), QStringLiteral("source"))});
        // This body is not JSON, so a client that took the earlier source would fail to parse it
        // instead of quietly exporting a deck. deck-thumb gets no body, and downloading it answers
        // 404.
        bodies.insert(QStringLiteral("old-source"), QByteArrayLiteral("not the deck"));
        bodies.insert(QStringLiteral("deck-source"), deckSource(everyLayout()));
        bodies.insert(QStringLiteral("img-source"), picture());
    }

    // The route handlers capture this, so a copy would leave them reading the original's
    // containers. For the same reason the object has to outlive any request the backend still
    // serves.
    DeckExportBackend(const DeckExportBackend &) = delete;
    DeckExportBackend &operator=(const DeckExportBackend &) = delete;

    explicit DeckExportBackend(fake::FakeBackend &backend)
    {
        seed();
        backend.on("GET", "/api/v1/assets/{id}").always([this](const fake::Request &request) {
            const auto found = records.constFind(request.pathParams.value(QStringLiteral("id")));
            return found == records.constEnd() ? fake::Reply::json(QJsonObject(), 404) : fake::Reply::json(*found);
        });
        // A listed failure wins over a stored list. An id with no entry in files answers 200 with
        // an empty array, unlike the record route, which answers 404 for an unknown id.
        backend.on("GET", "/api/v1/assets/{id}/files").always([this](const fake::Request &request) {
            const QString id = request.pathParams.value(QStringLiteral("id"));
            if (failingLists.contains(id))
                return fake::Reply::json(QJsonObject(), 500);
            return fake::Reply::json(files.value(id));
        });
        // The body is chosen by the file_id query item alone; the asset id in the path is not
        // compared with it.
        backend.on("GET", "/api/v1/assets/{id}/download").always([this](const fake::Request &request) {
            const QString fileId =
                QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(QStringLiteral("file_id"));
            const auto body = bodies.constFind(fileId);
            return body == bodies.constEnd() ? fake::Reply::json(QJsonObject(), 404)
                                             : fake::Reply::text(*body, "application/octet-stream");
        });
    }

    // Keyed by asset id, as files is. Removing an entry makes the record route answer 404 while
    // the file list stays available.
    QHash<QString, QJsonObject> records;
    QHash<QString, QJsonArray> files;
    // Keyed by file id, not asset id.
    QHash<QString, QByteArray> bodies;
    // Assets whose file list answers 500.
    QStringList failingLists;
};

} // namespace quorell::test
