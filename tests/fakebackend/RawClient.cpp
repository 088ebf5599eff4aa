#include "tests/fakebackend/RawClient.h"

#include "tests/support/Async.h"

#include <QtNetwork/QHostAddress>

namespace quorell::test {

RawClient::RawClient(quint16 port)
{
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    pumpUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; });
}

bool RawClient::waitFor(const std::function<bool(const QByteArray &)> &enough, std::chrono::milliseconds deadline)
{
    return pumpUntil(
        [&] {
            m_received += m_socket.readAll();
            return enough(m_received);
        },
        deadline);
}

bool RawClient::waitForText(const QByteArray &text)
{
    return waitFor([&](const QByteArray &received) { return received.contains(text); });
}

bool RawClient::waitForClose(std::chrono::milliseconds deadline)
{
    return pumpUntil(
        [&] {
            m_received += m_socket.readAll();
            return m_socket.state() == QAbstractSocket::UnconnectedState;
        },
        deadline);
}

QByteArray get(const QByteArray &target, const QByteArray &extraHeaders)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
}

QByteArray bodyOf(const QByteArray &response)
{
    return response.mid(response.indexOf("\r\n\r\n") + 4);
}

} // namespace quorell::test
