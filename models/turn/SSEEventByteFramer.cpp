#include "models/turn/SSEEventByteFramer.h"

#include <cstring>

namespace quorell {

QString SSEEventByteFramerError::message() const
{
    return std::visit(Overloaded{
                          [](const sseframer::FrameTooLarge &c) {
                              return QStringLiteral("The turn stream sent an event larger than %1 bytes.")
                                  .arg(c.maximumBytes);
                          },
                          [](const sseframer::InvalidUTF8 &) {
                              return QStringLiteral("The turn stream sent text that is not valid UTF-8.");
                          },
                      },
                      errorCase());
}

SSEEventByteFramer::SSEEventByteFramer(qsizetype maximumBytes) : m_maximumBytes(maximumBytes) {}

std::optional<QByteArray> SSEEventByteFramer::append(char byte)
{
    QByteArrayView bytes(&byte, 1);
    return next(bytes);
}

std::optional<QByteArray> SSEEventByteFramer::next(QByteArrayView &bytes)
{
    // Only an LF can end an event, so the bytes up to the next one are taken
    // whole; the size limit still falls on the exact byte that passes it.
    while (!bytes.isEmpty()) {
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
        if (std::optional<QByteArray> text = complete(terminatorLength))
            return text;
    }
    return std::nullopt;
}

std::optional<QByteArray> SSEEventByteFramer::complete(qsizetype terminatorLength)
{
    const QByteArrayView event = QByteArrayView(m_bytes).first(m_bytes.size() - terminatorLength);
    // The same strict rules as decoding: no overlong form, surrogate or cut
    // sequence, a leading byte-order mark kept as a character.
    const bool valid = event.isValidUtf8();
    std::optional<QByteArray> text;
    if (valid && !event.isEmpty())
        text = event.toByteArray();
    m_bytes.resize(0); // keeps the capacity for the next event
    if (!valid)
        throw SSEEventByteFramerError(sseframer::InvalidUTF8{});
    return text;
}

} // namespace quorell
