/*
 * Stores uploaded chat files in a map shared by two handlers and serves them back by id. The
 * upload makes the id, and the download finds the file only under that id, so an upload has to
 * come first.
 */
#include "tools/fakebackend/demo/ChatUploadRoutes.h"

#include "tools/fakebackend/ChatFileRoutes.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/MultipartFilePart.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

#include <optional>

namespace quorell::fake::demo {

void serveChatUploadRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    // Both lambdas hold this pointer, which keeps the files alive after the function returns and
    // makes an upload visible to the next download.
    const auto files = std::make_shared<QHash<QString, ChatFile>>();
    backend.on("POST", "/api/v1/chat/upload").always(signedIn(store, [files](const Request &request) {
        const std::optional<UploadedPart> part = uploadedFilePart(request);
        if (!part)
            return detail(QStringLiteral("A form with one \"file\" part is required"), 422);
        // A fresh id for each upload means that sending the same file twice stores two entries and
        // overwrites neither.
        const QString id = QStringLiteral("file-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        files->insert(id, ChatFile{.bytes = part->bytes, .contentType = part->contentType});
        return Reply::json(QJsonObject{{QStringLiteral("file_id"), id}, {QStringLiteral("filename"), part->fileName},
            {QStringLiteral("content_type"), QString::fromLatin1(part->contentType)},
            {QStringLiteral("size"), part->bytes.size()},
            {QStringLiteral("expires_at"), QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODateWithMs)}});
    }));
    backend.on("GET", "/api/v1/chat/file/{id}/download").always(signedIn(store, [files](const Request &request) {
        const auto found = files->constFind(request.pathParams.value(QStringLiteral("id")));
        if (found == files->cend())
            return detail(QStringLiteral("file not found"), 404);
        // The bytes go out with the content type that came with the upload; the file name was only
        // echoed in the upload reply and is not stored.
        return Reply::text(found->bytes, found->contentType);
    }));
}

} // namespace quorell::fake::demo
