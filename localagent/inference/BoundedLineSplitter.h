#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>

#include <optional>

namespace quorell {

// Cuts a body that arrives in pieces into lines at LF, CR and CR LF (one
// break), the way a stream of server-sent events is read. A line longer
// than the limit is never held: its bytes are dropped as they come, and the
// line is counted and left out. Line breaks of other kinds (U+2028 ...) are
// text, as they may stand unescaped inside a JSON string.
class BoundedLineSplitter
{
public:
    explicit BoundedLineSplitter(qsizetype maximumLineBytes)
        : m_maximumLineBytes(maximumLineBytes)
    {
    }

    // The lines that bytes complete, without their breaks.
    QList<QByteArray> feed(QByteArrayView bytes);
    // The last line once the body has ended without a break after it.
    std::optional<QByteArray> finish();

    // Lines left out for their length so far.
    int droppedLines() const { return m_droppedLines; }

private:
    void append(QByteArrayView bytes);
    std::optional<QByteArray> endLine();

    qsizetype m_maximumLineBytes;
    QByteArray m_line;
    bool m_lineTooLong = false;
    // The last byte was a CR, so an LF right after it ends nothing.
    bool m_afterCarriageReturn = false;
    int m_droppedLines = 0;
};

} // namespace quorell
