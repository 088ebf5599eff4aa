/*
 * Accepts connections on a loopback port and pairs each client with one outgoing socket of its
 * own. Bytes from the client are collected until a request head is complete; the head is recorded
 * and then answered with fixed bytes, turned into a tunnel, or rewritten and forwarded. Bytes from
 * the target go back to the client as they come. Everything runs on socket signals, so the test's
 * event loop must turn for anything to move, and listen() has to succeed before url() or port()
 * mean anything.
 */
#pragma once

#include "tests/platform/ScopedEnvironment.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <optional>
#include <utility>

namespace quorell::test {

// An HTTP proxy that reaches any host's port on 127.0.0.1 (so a name of a
// test's own reaches a loopback server through it): it tunnels a CONNECT,
// and forwards a plain request in absolute form as its origin form (bodyless
// requests only). Records each request line it was sent and its heads.
class TunnellingProxy : public QObject
{
public:
    TunnellingProxy()
    {
        // One signal may stand for several waiting connections, so the queue is emptied until it
        // returns null.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *client = m_server.nextPendingConnection())
                serve(client);
        });
    }
    // Port 0 lets the system pick a free one, so tests running side by side do not collide.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QByteArray url() const { return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }
    // "CONNECT host:port", "GET http://host:port/path", in order.
    const QList<QByteArray> &tunnels() const { return m_tunnels; }
    const QList<QByteArray> &heads() const { return m_heads; }
    // Answers every request with these bytes (none: closes unanswered).
    void answerWith(QByteArray answer) { m_answer = std::move(answer); }

private:
    void serve(QTcpSocket *client)
    {
        // As a child of the client, the target is deleted with it, so the handlers below do not
        // outlive either socket.
        auto *target = new QTcpSocket(client);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(target, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(target, &QTcpSocket::readyRead, client, [client, target] { client->write(target->readAll()); });
        // pending and tunnelled live in the handler itself, one pair for each connection, and the
        // handler is mutable so that they last from one read to the next.
        connect(client, &QTcpSocket::readyRead, client,
            [this, client, target, pending = QByteArray(), tunnelled = false]() mutable {
                if (tunnelled) {
                    target->write(client->readAll());
                    return;
                }
                pending += client->readAll();
                qsizetype end = 0;
                // A head may arrive in pieces or several in one read, so the loop takes out
                // complete heads and leaves the rest in pending. The 4 is the length of the blank
                // line that ends a head.
                while (!tunnelled && (end = pending.indexOf("\r\n\r\n")) >= 0) {
                    QByteArray head = pending.left(end + 4);
                    pending.remove(0, end + 4);
                    m_heads.append(head);
                    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
                    // value() gives empty bytes for a missing part, so a malformed request line
                    // does not index out of range.
                    m_tunnels.append(requestLine.value(0) + ' ' + requestLine.value(1));
                    // The head is already recorded, so a test can still see what was asked.
                    if (m_answer) {
                        client->write(*m_answer);
                        client->disconnectFromHost();
                        return;
                    }
                    QUrl forwarded;
                    QByteArray authority = requestLine.value(1);
                    if (requestLine.value(0) != "CONNECT") {
                        forwarded = QUrl::fromEncoded(requestLine.value(1));
                        authority = forwarded.authority().toLatin1();
                    }
                    const quint16 port = authority.mid(authority.lastIndexOf(':') + 1).toUShort();
                    if (port == 0) {
                        client->disconnectFromHost();
                        return;
                    }
                    if (target->state() == QAbstractSocket::UnconnectedState)
                        target->connectToHost(QHostAddress::LocalHost, port);
                    if (requestLine.value(0) == "CONNECT") {
                        tunnelled = true;
                        client->write("HTTP/1.1 200 Connection established\r\n\r\n");
                        // Bytes that came in the same read after the CONNECT head already belong
                        // to the tunnel. They are passed on here because the handler will not look
                        // at pending again.
                        target->write(pending);
                        return;
                    }
                    const QByteArray originForm = forwarded.path(QUrl::FullyEncoded).toLatin1()
                        + (forwarded.hasQuery() ? '?' + forwarded.query(QUrl::FullyEncoded).toLatin1() : QByteArray());
                    QList<QByteArray> lines = head.split('\n');
                    // Headers meant for the proxy itself are not passed on, but heads() still
                    // shows them, as it stored the head before this step.
                    lines.removeIf([](const QByteArray &line) { return line.toLower().startsWith("proxy-"); });
                    lines.first() = requestLine.value(0) + ' ' + originForm + ' ' + requestLine.value(2) + '\r';
                    target->write(lines.join('\n'));
                }
            });
    }

    QTcpServer m_server;
    QList<QByteArray> m_tunnels;
    QList<QByteArray> m_heads;
    // Absent means requests are forwarded. Present but empty means the client is closed without an
    // answer.
    std::optional<QByteArray> m_answer;
};

} // namespace quorell::test
