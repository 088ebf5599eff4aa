#pragma once

#include "tools/fakebackend/Request.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <chrono>
#include <functional>
#include <optional>

class QJsonArray;
class QJsonObject;

namespace quorell::fake {

// A scripted reply: status, headers and a body sent in one or more parts.
struct Reply
{
    enum class Framing {
        contentLength,  // Content-Length (unless scripted) and the body
        chunked,        // Transfer-Encoding: chunked, one chunk per part
        closeDelimited, // no length; the connection closes after the last part
    };
    struct Part
    {
        std::chrono::milliseconds delay{0}; // pause before this part is sent
        QByteArray data;
        // When set, gives the part's bytes as it falls due, in place of data:
        // a body that follows state changing while it streams. None ends the
        // body there. Chunked and close-delimited bodies only.
        std::function<std::optional<QByteArray>()> produce{};
        // With produce and a pause: the part comes again after the same pause
        // until produce gives none.
        bool repeats = false;
    };

    int status = 200;
    HeaderList headers;
    QList<Part> parts;
    Framing framing = Framing::contentLength;
    // Drop the connection once this many body bytes are out; a scripted or
    // computed Content-Length still announces the whole body.
    std::optional<qint64> dropAfter;

    static Reply json(const QJsonObject &object, int status = 200);
    static Reply json(const QJsonArray &array, int status = 200);
    static Reply text(const QByteArray &body,
        const QByteArray &contentType = QByteArrayLiteral("text/plain; charset=utf-8"), int status = 200);
    // The same body given in pieces, sent one after another with no pause:
    // a large body kept in pieces is not joined to be sent.
    static Reply textInPieces(const QList<QByteArray> &pieces, const QByteArray &contentType, int status = 200);
    // No body: Content-Length 0.
    static Reply empty(int status = 204);
    // "text/event-stream", one part per event text, each flushed on its own.
    static Reply eventStream(QList<Part> parts, Framing framing = Framing::chunked);

    // Chainable on temporaries: Reply::json(o).withHeader(...).droppingAfter(10).
    Reply &withHeader(const QByteArray &name, const QByteArray &value);
    Reply &droppingAfter(qint64 bodyBytes);

    QByteArray body() const;
    // The size of body(), without joining the parts.
    qsizetype bodySize() const;
};

// Computes a reply from the request; runs when the request arrives.
using Handler = std::function<Reply(const Request &)>;

// A reply to "Range: bytes=N-" or "bytes=N-M" out of blob: 206 with
// Content-Range, 416 past the end, 200 with the whole blob without a range
// (or with one we cannot read, as HTTP asks).
Reply rangeReply(const QByteArray &blob, const Request &request,
    const QByteArray &contentType = QByteArrayLiteral("application/octet-stream"));
Handler servingRanges(QByteArray blob, QByteArray contentType = QByteArrayLiteral("application/octet-stream"));

} // namespace quorell::fake
