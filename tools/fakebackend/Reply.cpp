#include "tools/fakebackend/Reply.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <utility>

namespace quorell::fake {

namespace {

Reply jsonReply(const QJsonDocument &document, int status)
{
    return Reply::text(document.toJson(QJsonDocument::Compact), QByteArrayLiteral("application/json"), status);
}

struct ByteRange
{
    qint64 first = 0;
    std::optional<qint64> last;
};

// "bytes=N-" or "bytes=N-M"; anything else (suffix or multiple ranges) is
// not something the app sends, so it reads as no range.
std::optional<ByteRange> parseRange(const QByteArray &header)
{
    static const QByteArray prefix = QByteArrayLiteral("bytes=");
    if (!header.startsWith(prefix))
        return std::nullopt;
    const QByteArray rangeText = header.mid(prefix.size()).trimmed();
    const qsizetype dash = rangeText.indexOf('-');
    if (dash <= 0 || rangeText.contains(','))
        return std::nullopt;
    bool ok = false;
    ByteRange range;
    range.first = rangeText.left(dash).toLongLong(&ok);
    if (!ok || range.first < 0)
        return std::nullopt;
    const QByteArray lastText = rangeText.mid(dash + 1);
    if (!lastText.isEmpty()) {
        const qint64 last = lastText.toLongLong(&ok);
        if (!ok || last < range.first)
            return std::nullopt;
        range.last = last;
    }
    return range;
}

} // namespace

Reply Reply::json(const QJsonObject &object, int status)
{
    return jsonReply(QJsonDocument(object), status);
}

Reply Reply::json(const QJsonArray &array, int status)
{
    return jsonReply(QJsonDocument(array), status);
}

Reply Reply::text(const QByteArray &body, const QByteArray &contentType, int status)
{
    return textInPieces({body}, contentType, status);
}

Reply Reply::textInPieces(const QList<QByteArray> &pieces, const QByteArray &contentType, int status)
{
    Reply reply;
    reply.status = status;
    reply.headers.append({QByteArrayLiteral("Content-Type"), contentType});
    for (const QByteArray &piece : pieces)
        reply.parts.append({std::chrono::milliseconds(0), piece});
    return reply;
}

Reply Reply::empty(int status)
{
    Reply reply;
    reply.status = status;
    return reply;
}

Reply Reply::eventStream(QList<Part> parts, Framing framing)
{
    Reply reply;
    reply.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/event-stream")});
    reply.headers.append({QByteArrayLiteral("Cache-Control"), QByteArrayLiteral("no-cache")});
    reply.parts = std::move(parts);
    reply.framing = framing;
    return reply;
}

Reply &Reply::withHeader(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

Reply &Reply::droppingAfter(qint64 bodyBytes)
{
    dropAfter = bodyBytes;
    return *this;
}

QByteArray Reply::body() const
{
    QByteArray all;
    for (const Part &part : parts)
        all += part.data;
    return all;
}

qsizetype Reply::bodySize() const
{
    qsizetype size = 0;
    for (const Part &part : parts)
        size += part.data.size();
    return size;
}

Reply rangeReply(const QByteArray &blob, const Request &request, const QByteArray &contentType)
{
    const qint64 total = blob.size();
    const std::optional<ByteRange> range = parseRange(request.header("Range"));
    if (!range)
        return Reply::text(blob, contentType)
            .withHeader(QByteArrayLiteral("Accept-Ranges"), QByteArrayLiteral("bytes"));
    if (range->first >= total) {
        return Reply::empty(416).withHeader(QByteArrayLiteral("Content-Range"),
            QByteArrayLiteral("bytes */") + QByteArray::number(total));
    }
    const qint64 last = std::min(range->last.value_or(total - 1), total - 1);
    return Reply::text(blob.mid(range->first, last - range->first + 1), contentType, 206)
        .withHeader(QByteArrayLiteral("Accept-Ranges"), QByteArrayLiteral("bytes"))
        .withHeader(QByteArrayLiteral("Content-Range"),
            QByteArrayLiteral("bytes ") + QByteArray::number(range->first) + '-' + QByteArray::number(last) + '/'
                + QByteArray::number(total));
}

Handler servingRanges(QByteArray blob, QByteArray contentType)
{
    return [blob = std::move(blob), contentType = std::move(contentType)](const Request &request) {
        return rangeReply(blob, request, contentType);
    };
}

} // namespace quorell::fake
