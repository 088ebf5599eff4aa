#include "models/turn/SSEEventByteFramer.h"

#include "base/error/AreaError.h"

#include <algorithm>
#include <cstring>

namespace quorell {

namespace {

// Where the first event of bytes ends, just past its terminator, when that
// lies within bytes and within maximumBytes; 0 otherwise. The rules are
// next()'s over a buffer that starts empty.
qsizetype sseWholeEventEnd(QByteArrayView bytes, qsizetype maximumBytes)
{
    const char *const data = bytes.data();
    // An LF at index i ends an event of i + 1 bytes, its terminator included.
    const qsizetype limit = std::min(bytes.size(), maximumBytes);
    for (qsizetype from = 0; from < limit;) {
        const auto *lf = static_cast<const char *>(std::memchr(data + from, '\n', size_t(limit - from)));
        if (!lf)
            return 0;
        const qsizetype at = lf - data;
        if ((at >= 1 && data[at - 1] == '\n')
            || (at >= 3 && data[at - 3] == '\r' && data[at - 2] == '\n' && data[at - 1] == '\r'))
            return at + 1;
        from = at + 1;
    }
    return 0;
}

// A completed event's text; none when it is empty.
std::optional<QByteArrayView> sseEventText(QByteArrayView event)
{
    // The same strict rules as decoding: no overlong form, surrogate or cut
    // sequence, a leading byte-order mark kept as a character.
    if (!event.isValidUtf8())
        throw SSEEventByteFramerError(sseframer::InvalidUTF8{});
    if (event.isEmpty())
        return std::nullopt;
    return event;
}

} // namespace

QString SSEEventByteFramerError::message() const
{
    return std::visit(
        Overloaded{
            [](const sseframer::FrameTooLarge &c) {
                return QStringLiteral("The turn stream sent an event larger than %1 bytes.").arg(c.maximumBytes);
            },
            [](const sseframer::InvalidUTF8 &) {
                return QStringLiteral("The turn stream sent text that is not valid UTF-8.");
            },
        },
        errorCase());
}

SSEEventByteFramer::SSEEventByteFramer(qsizetype maximumBytes)
    : m_maximumBytes(maximumBytes)
{
}

std::optional<QByteArrayView> SSEEventByteFramer::append(char byte)
{
    QByteArrayView bytes(&byte, 1);
    return next(bytes);
}

std::optional<QByteArrayView> SSEEventByteFramer::next(QByteArrayView &bytes)
{
    // Only an LF can end an event, so the bytes up to the next one are taken
    // whole; the size limit still falls on the exact byte that passes it.
    while (!bytes.isEmpty()) {
        if (m_yielded) {
            // Emptied, keeping the capacity for the next event.
            m_bytes.resize(0);
            m_yielded = false;
        }
        // With nothing pending, an event that ends within these bytes is read
        // where it lies, never copied into the buffer.
        if (m_bytes.isEmpty()) {
            if (const qsizetype end = sseWholeEventEnd(bytes, m_maximumBytes)) {
                const qsizetype terminatorLength = bytes[end - 2] == '\n' ? 2 : 4;
                const QByteArrayView event = bytes.first(end - terminatorLength);
                bytes = bytes.sliced(end);
                if (std::optional<QByteArrayView> text = sseEventText(event))
                    return text;
                continue;
            }
        }
        const auto *lf = static_cast<const char *>(std::memchr(bytes.data(), '\n', size_t(bytes.size())));
        const qsizetype plain = lf ? lf - bytes.data() : bytes.size();
        const qsizetype room = m_maximumBytes - m_bytes.size();
        if (plain >= room && (plain > room || lf)) {
            bytes = bytes.sliced(room + 1);
            m_bytes.resize(0);
            throw SSEEventByteFramerError(sseframer::FrameTooLarge{m_maximumBytes});
        }
        m_bytes.append(bytes.first(plain + (lf ? 1 : 0)));
        bytes = bytes.sliced(plain + (lf ? 1 : 0));
        if (!lf)
            return std::nullopt;

        const qsizetype n = m_bytes.size() - 1;
        if (n == 0)
            continue;
        const char *data = m_bytes.constData();
        qsizetype terminatorLength = 0;
        if (data[n - 1] == '\n')
            terminatorLength = 2;
        else if (n >= 3 && data[n - 3] == '\r' && data[n - 2] == '\n' && data[n - 1] == '\r')
            terminatorLength = 4;
        else
            continue;
        if (std::optional<QByteArrayView> text = complete(terminatorLength))
            return text;
    }
    return std::nullopt;
}

std::optional<QByteArrayView> SSEEventByteFramer::complete(qsizetype terminatorLength)
{
    // The text is read in the buffer, which empties at the next call.
    m_yielded = true;
    return sseEventText(QByteArrayView(m_bytes).first(m_bytes.size() - terminatorLength));
}

} // namespace quorell
