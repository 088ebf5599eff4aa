/*
 * Finds the form field named "file" in a multipart/form-data body by walking from one boundary
 * delimiter to the next. The Content-Type header supplies the boundary; a part whose headers don't
 * match is skipped, and a part cut off before its closing delimiter ends the search with no
 * result.
 */
#include "tools/fakebackend/demo/MultipartFilePart.h"

#include "tools/fakebackend/Request.h"

#include <QtCore/QList>
#include <QtCore/QRegularExpression>

namespace quorell::fake::demo {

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
        // The CRLF before a delimiter belongs to the delimiter, so it stays out of the part's
        // bytes.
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
            // 13 is the length of "content-type:"; trimmed also drops the CR that splitting at LF
            // leaves.
            for (const QByteArray &line : headers.split('\n')) {
                if (line.toLower().startsWith("content-type:"))
                    type = line.mid(13).trimmed();
            }
            return UploadedPart{named.captured(1), type, body.mid(headersEnd + 4, next - headersEnd - 4)};
        }
        // Skips that CRLF so that at rests on the delimiter's dashes again, as the loop expects.
        at = next + 2;
    }
    return std::nullopt;
}

} // namespace quorell::fake::demo
