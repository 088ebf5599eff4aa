#pragma once

#include "base/websocket/WebSocketFrame.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <variant>

namespace quorell {

// What the other end of a WebSocket said, read from its bytes: whole
// messages (fragments joined, control frames allowed between them), pings,
// pongs and its close. Whatever breaks the protocol ends the reading with
// the code that says why: 1002 (the frame reader's faults, a continuation
// that begins nothing, a message begun inside another, a close frame whose
// code is cut or may not be sent), 1007 for a text message or a close reason
// that is not UTF-8, 1009 for a message over the limit, refused before its
// payload is read.
class WebSocketMessageReader
{
public:
    struct Message
    {
        bool isText = true;
        // A text message's UTF-8, checked.
        QByteArray data;
    };
    struct Ping
    {
        QByteArray payload;
    };
    struct Pong
    {
        QByteArray payload;
    };
    struct Close
    {
        // noStatus when the frame carried no code.
        quint16 code = WebSocketCloseCode::noStatus;
        QString reason;
        // The payload's first two bytes, to echo; empty without a code.
        QByteArray codeBytes;
    };
    struct Failure
    {
        quint16 code = WebSocketCloseCode::protocolError;
        QString reason;
    };
    using Event = std::variant<Message, Ping, Pong, Close, Failure>;

    WebSocketMessageReader(WebSocketSender sender, qint64 maximumMessageBytes);

    void append(const QByteArray &bytes) { m_frames.append(bytes); }
    // The next event once its bytes are in; none while more are needed, and
    // always none after a Close or a Failure.
    std::optional<Event> next();

private:
    std::optional<Event> data(WebSocketFrame frame);
    Event close(const QByteArray &payload);
    Event fail(quint16 code, const QString &reason);

    WebSocketFrameReader m_frames;
    qint64 m_maximumMessageBytes;
    // The message being joined from its frames.
    std::optional<bool> m_fragmentIsText;
    QByteArray m_fragments;
    bool m_ended = false;
};

} // namespace quorell
