#pragma once

#include "base/error/AreaError.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

namespace sseframer {

// An event, terminator included, would pass maximumBytes.
struct FrameTooLarge
{
    qsizetype maximumBytes = 0;

    friend bool operator==(const FrameTooLarge &, const FrameTooLarge &) = default;
};

// A completed event's bytes are not UTF-8.
struct InvalidUTF8
{
    friend bool operator==(const InvalidUTF8 &, const InvalidUTF8 &) = default;
};

} // namespace sseframer

class SSEEventByteFramerError final : public AreaError<std::variant<sseframer::FrameTooLarge, sseframer::InvalidUTF8>>
{
public:
    using AreaError::AreaError;
    QString typeName() const override { return QStringLiteral("SSEEventByteFramerError"); }
    QString message() const override;

    friend bool operator==(const SSEEventByteFramerError &a, const SSEEventByteFramerError &b)
    {
        return a.errorCase() == b.errorCase();
    }
};

// Cuts a server-sent-event body into event texts, each the UTF-8 bytes of one
// event: an event ends at LF LF or CR LF CR LF (nothing else, and a final CR
// of CR LF LF stays in the text), the terminator is not part of it, and an
// empty event is none. Line breaks inside an event stay in its text. UTF-8 is
// checked once per completed event, and a yielded text is valid UTF-8. Bytes
// after the last terminator are never yielded. A text is read where it lies,
// never copied: in the bytes handed in, or in the framer's own buffer for an
// event that spans calls.
class SSEEventByteFramer
{
public:
    static constexpr qsizetype defaultMaximumBytes = 8'388'608;

    // maximumBytes bounds a pending event, its terminator included.
    explicit SSEEventByteFramer(qsizetype maximumBytes = defaultMaximumBytes);

    qsizetype maximumBytes() const { return m_maximumBytes; }
    qsizetype pendingBytes() const { return m_yielded ? 0 : m_bytes.size(); }

    // Takes bytes from the front of bytes up to and including the first one
    // that completes a non-empty event, and returns that event's bytes; takes
    // them all and returns none when no event completes. The returned view is
    // valid until the next call, and no longer than the bytes given. On an
    // error the pending bytes are dropped, bytes starts after the offending
    // byte, and SSEEventByteFramerError is thrown: frameTooLarge with the byte
    // that would make the pending event one byte longer than maximumBytes,
    // invalidUTF8 with the terminator of an event that is not UTF-8.
    std::optional<QByteArrayView> next(QByteArrayView &bytes);
    // next() over one byte.
    std::optional<QByteArrayView> append(char byte);

private:
    std::optional<QByteArrayView> complete(qsizetype terminatorLength);

    QByteArray m_bytes;
    qsizetype m_maximumBytes;
    // m_bytes holds the event last yielded, read by the time of the next call.
    bool m_yielded = false;
};

} // namespace quorell
