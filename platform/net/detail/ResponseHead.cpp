/*
 * Judges a response head already split into fields: whether its lengths agree and stay in range,
 * whether it is small enough, and whether its status is a redirect.
 */
#include "platform/net/detail/ResponseHead.h"

#include <QtCore/QByteArrayView>

#include <algorithm>
#include <optional>

namespace quorell::net::detail {

namespace {

std::optional<qint64> contentLengthOf(QByteArrayView text)
{
    text = text.trimmed();
    // Thirteen digits hold every length up to the cap without overflow.
    if (text.isEmpty() || text.size() > 13
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const qint64 length = text.toLongLong();
    // Thirteen digits reach past the cap: 9999999999999 converts without overflow and is refused
    // here.
    if (length > kMaxContentLength)
        return std::nullopt;
    return length;
}

} // namespace

bool isUsableHead(const QList<std::pair<QByteArray, QByteArray>> &fields)
{
    qsizetype headSize = 0;
    std::optional<qint64> contentLength;
    for (const auto &[name, value] : fields) {
        // The status line is not among the fields, so its bytes don't count towards the cap.
        headSize += name.size() + value.size() + 4; // ": " and CRLF
        if (name.compare("content-length", Qt::CaseInsensitive) != 0)
            continue;
        // Qt joins repeated fields with ", ".
        for (const QByteArrayView part : value.split(',')) {
            const std::optional<qint64> length = contentLengthOf(part);
            // Repeats may agree: "5, 5" passes and "5, 6" does not. An empty part, as in "5,", has
            // no digits and refuses the head.
            if (!length || (contentLength && *contentLength != *length))
                return false;
            contentLength = length;
        }
    }
    return headSize <= kMaxHeadSize;
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

} // namespace quorell::net::detail
