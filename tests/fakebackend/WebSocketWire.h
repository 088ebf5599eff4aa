#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>

#include <optional>

namespace quorell::test {

// A WebSocket upgrade request for target (RFC 6455's sample key), with the
// extra header lines given.
QByteArray webSocketUpgrade(const QByteArray &target, const QByteArray &extraHeaders = {});
// The accept value of that sample key.
inline constexpr const char *kSampleWebSocketAccept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";

// A client frame: first is the byte of FIN, reserved bits and opcode; the
// payload is masked and its length written in the shortest form.
QByteArray maskedFrame(quint8 first, const QByteArray &payload);
// A client close frame with a code and reason.
QByteArray maskedClose(quint16 code, const QByteArray &reason = {});

// One frame as the server sent it.
struct ServerFrame
{
    quint8 first = 0;
    bool masked = false;
    QByteArray payload;
    int lengthBytes = 0; // of the extended length: 0, 2 or 8
};

// The whole frames in the bytes after a response head (the bytes of the
// head included or not).
QList<ServerFrame> serverFrames(const QByteArray &received);
// The code of the last frame when it is a close frame with one.
std::optional<quint16> lastCloseCode(const QByteArray &received);

} // namespace quorell::test
