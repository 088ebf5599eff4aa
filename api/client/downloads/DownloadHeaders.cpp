/*
 * Reads the sizes that steer a download out of reply headers. Both header readers pass their text
 * through parseNumber, so a missing header and an unreadable number come out alike, as nothing.
 * Only chunkSize also demands a value above 0.
 */
#include "api/client/downloads/DownloadHeaders.h"

#include "platform/net/HTTPHeaders.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <limits>

namespace quorell::downloadheaders {

std::optional<qint64> parseNumber(QByteArrayView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Accumulated as a negative number, whose range holds the minimum too.
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const int digit = c - '0';
        // Tests before multiplying, so value never overflows: at -922337203685477580 a further 8
        // gives exactly the minimum and passes, while a 9 is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    // The minimum has no positive counterpart, so 9223372036854775808 without a minus is out of
    // range.
    if (value == lowest)
        return std::nullopt;
    return -value;
}

std::optional<qint64> totalLength(const net::HTTPHeaders &headers, qint64 offset)
{
    if (offset == 0) {
        const std::optional<QByteArray> length = headers.value("Content-Length");
        return length ? parseNumber(*length) : std::nullopt;
    }
    const std::optional<QByteArray> range = headers.value("Content-Range");
    // The dash ends the number, so offset 10 does not match "bytes 100-".
    if (!range || !range->startsWith("bytes " + QByteArray::number(offset) + '-'))
        return std::nullopt;
    const QList<QByteArray> pieces = range->split('/');
    // "bytes 100-199/200" at offset 100 gives 200.
    for (auto it = pieces.crbegin(); it != pieces.crend(); ++it) {
        if (!it->isEmpty())
            return parseNumber(*it);
    }
    return std::nullopt;
}

std::optional<qint64> chunkSize(const net::HTTPHeaders &headers)
{
    const std::optional<QByteArray> text = headers.value("X-Quorell-Chunk-Size");
    const std::optional<qint64> size = text ? parseNumber(*text) : std::nullopt;
    if (size && *size > 0)
        return size;
    return std::nullopt;
}

} // namespace quorell::downloadheaders
