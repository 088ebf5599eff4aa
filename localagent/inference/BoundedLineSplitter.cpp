/*
 * Collects incoming pieces in m_line until a break arrives, then hands the line out through
 * endLine. That state carries over between feed calls, so pieces must come in stream order. finish
 * belongs after the last piece.
 */
#include "localagent/inference/BoundedLineSplitter.h"

#include <utility>

namespace quorell {

QList<QByteArray> BoundedLineSplitter::feed(QByteArrayView bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char byte = bytes[i];
        if (byte != '\n' && byte != '\r')
            continue;
        // With "a\r" and then "\nb" as pieces, the LF stands at the start of its stretch and
        // completes no second, empty line.
        const bool joinsCarriageReturn = byte == '\n' && m_afterCarriageReturn && i == start;
        m_afterCarriageReturn = byte == '\r';
        if (!joinsCarriageReturn) {
            append(bytes.sliced(start, i - start));
            if (std::optional<QByteArray> line = endLine())
                lines.append(std::move(*line));
        }
        start = i + 1;
    }
    if (start < bytes.size()) {
        m_afterCarriageReturn = false;
        append(bytes.sliced(start));
    }
    return lines;
}

std::optional<QByteArray> BoundedLineSplitter::finish()
{
    if (m_line.isEmpty() && !m_lineTooLong)
        return std::nullopt;
    return endLine();
}

void BoundedLineSplitter::append(QByteArrayView bytes)
{
    if (m_lineTooLong || bytes.isEmpty())
        return;
    // A line of exactly the limit is kept; one byte more drops what was held.
    if (m_line.size() + bytes.size() > m_maximumLineBytes) {
        m_lineTooLong = true;
        m_line = QByteArray();
        return;
    }
    m_line.append(bytes);
}

std::optional<QByteArray> BoundedLineSplitter::endLine()
{
    if (m_lineTooLong) {
        m_lineTooLong = false;
        ++m_droppedLines;
        return std::nullopt;
    }
    return std::exchange(m_line, QByteArray());
}

} // namespace quorell
