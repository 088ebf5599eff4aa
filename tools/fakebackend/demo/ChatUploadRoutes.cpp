#include "tools/fakebackend/demo/ChatUploadRoutes.h"

#include "tools/fakebackend/ChatFileRoutes.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>

#include <optional>

namespace quorell::fake::demo {

namespace {

// One file part of a form.
struct UploadedPart
{
    QString fileName;
    QByteArray contentType;
    QByteArray bytes;
};

// The form's "file" part, or none when the body is no such form.
std::optional<UploadedPart> uploadedFilePart(const Request &request)
{
    static const QRegularExpression boundaryPattern(QStringLiteral("boundary=\"?([^\";]+)\"?"));
    const auto boundaryMatch = boundaryPattern.match(QString::fromLatin1(request.header("Content-Type")));
    if (!request.header("Content-Type").startsWith("multipart/form-data") || !boundaryMatch.hasMatch())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundaryMatch.captured(1).toLatin1();
    const QByteArray &body = request.body;
    qsizetype at = body.indexOf(delimiter);
    while (at >= 0) {
        const qsizetype headersStart = at + delimiter.size() + 2; // past CRLF
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", headersStart);
        if (headersEnd < 0)
            return std::nullopt;
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd);
        if (next < 0)
            return std::nullopt;
        const QByteArray headers = body.mid(headersStart, headersEnd - headersStart);
        static const QRegularExpression disposition(
            QStringLiteral("Content-Disposition: form-data; name=\"file\"; filename=\"([^\"]*)\""),
            QRegularExpression::CaseInsensitiveOption);
        const auto named = disposition.match(QString::fromUtf8(headers));
        if (named.hasMatch()) {
            QByteArray type = "application/octet-stream";
            for (const QByteArray &line : headers.split('\n')) {
                if (line.toLower().startsWith("content-type:"))
                    type = line.mid(13).trimmed();
            }
            return UploadedPart{named.captured(1), type, body.mid(headersEnd + 4, next - headersEnd - 4)};
        }
        at = next + 2;
    }
    return std::nullopt;
}

} // namespace

void serveChatUploadRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    const auto files = std::make_shared<QHash<QString, ChatFile>>();
    backend.on("POST", "/api/v1/chat/upload").always(signedIn(store, [files](const Request &request) {
        const std::optional<UploadedPart> part = uploadedFilePart(request);
        if (!part)
            return detail(QStringLiteral("A form with one \"file\" part is required"), 422);
        const QString id = QStringLiteral("file-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        files->insert(id, ChatFile{.bytes = part->bytes, .contentType = part->contentType});
        return Reply::json(QJsonObject{{QStringLiteral("file_id"), id}, {QStringLiteral("filename"), part->fileName},
            {QStringLiteral("content_type"), QString::fromLatin1(part->contentType)},
            {QStringLiteral("size"), part->bytes.size()},
            {QStringLiteral("expires_at"),
                QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODateWithMs)}});
    }));
    backend.on("GET", "/api/v1/chat/file/{id}/download").always(signedIn(store, [files](const Request &request) {
        const auto found = files->constFind(request.pathParams.value(QStringLiteral("id")));
        if (found == files->cend())
            return detail(QStringLiteral("file not found"), 404);
        return Reply::text(found->bytes, found->contentType);
    }));
}

} // namespace quorell::fake::demo
