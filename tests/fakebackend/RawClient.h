#pragma once

#include <QtCore/QByteArray>
#include <QtNetwork/QTcpSocket>

#include <chrono>
#include <functional>

namespace quorell::test {

// A client that writes and reads raw bytes, so that a test checks exactly
// what goes over the wire.
class RawClient
{
public:
    explicit RawClient(quint16 port);

    void send(const QByteArray &bytes) { m_socket.write(bytes); }

    // Reads until the bytes received so far satisfy the predicate.
    bool waitFor(const std::function<bool(const QByteArray &)> &enough,
        std::chrono::milliseconds deadline = std::chrono::seconds(5));
    bool waitForText(const QByteArray &text);
    bool waitForClose(std::chrono::milliseconds deadline = std::chrono::seconds(5));
    const QByteArray &received() const { return m_received; }
    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    void close() { m_socket.abort(); }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

// A GET of target with a Host field and the extra header lines given.
QByteArray get(const QByteArray &target, const QByteArray &extraHeaders = {});

// The body of the one complete response in bytes (Content-Length framing).
QByteArray bodyOf(const QByteArray &response);

} // namespace quorell::test
