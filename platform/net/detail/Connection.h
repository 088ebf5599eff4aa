#pragma once

#include "platform/net/AddressFilter.h"
#include "platform/net/TransportError.h"
#include "platform/net/detail/ProxyRule.h"
#include "platform/net/detail/ResponseReader.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtNetwork/QAbstractSocket>
#include <QtNetwork/QHostAddress>

#include <memory>
#include <optional>

class QUrl;

namespace quorell::net::detail {
class HostLookup;
}

namespace quorell::net::detail {

// scheme://host:port, the port spelled out: what a connection may be kept for.
QString originOf(const QUrl &url);

// One TCP connection to an origin, TLS for https (with Qt's default
// verification, against the host's name), through the proxy proxyRouteFor
// chooses; one set that it cannot use fails the request. With an address
// filter it resolves the host first and connects to the address it checked
// (through an HTTP proxy, a tunnel to that address, for plain http too).
// Carries one request at a time and reads its response through a
// ResponseReader. Tells of every step (connected, bytes written, bytes read,
// the end) through changed().
class Connection : public QObject
{
    Q_OBJECT
public:
    explicit Connection(const QUrl &url, AddressFilter allowsAddress = {});
    ~Connection() override;

    const QString &origin() const { return m_origin; }

    // Writes a request's head and body (connecting first, for the first) and
    // reads its response anew; bodyless for a HEAD. The body is shared with
    // the socket's buffer, not copied.
    void send(const QByteArray &head, const QByteArray &body, bool bodyless);
    const ResponseReader &response() const { return m_response; }
    QByteArray takeBody() { return m_response.takeBody(); }
    // Stops reading the socket while the body's reader is behind; resumes
    // from the event loop.
    void setReading(bool reading);

    // The socket closed or failed; every byte it read is in the response.
    bool hasEnded() const { return m_ended; }
    // Why the exchange over this connection failed, once it ended: the
    // response's own fault when one had begun, else the socket's.
    std::optional<TransportError::Code> failure() const;
    // What the failure's code leaves out, said for a person, or empty.
    QString failureDetail() const;
    // Its requests go whole to an HTTP proxy, in absolute form.
    std::optional<ProxyForwarding> forwarding() const;
    // Why a proxy that asks for a login has none it takes.
    QString proxyLoginDetail() const;
    // Its response is complete and the connection may carry another.
    bool isReusable() const;
    // Drops the connection at once and tells no more.
    void close();

Q_SIGNALS:
    void changed();

private:
    // Connects when not connected yet, then writes, through the tunnel once
    // it opens.
    void transmit(const QByteArray &head, const QByteArray &body);
    void write(const QByteArray &head, const QByteArray &body);
    void resolve();
    void onResolved();
    void readSocket();
    // Reads a head in small steps and its body in large ones.
    void fitReads();
    void onError(QAbstractSocket::SocketError error);
    void end();
    // host:port, as CONNECT names it: the checked address, with a filter.
    QByteArray hostField() const;
    // The proxy's answer to CONNECT: the tunnel opens, or the request fails.
    void readTunnelAnswer();
    // Before any response: the proxy's refusal, the host's addresses.
    void failEarly(TransportError::Code code, QString detail);

    struct HttpProxy
    {
        QString host;
        quint16 port;
        QByteArray authorization; // "Basic ...", or empty
    };
    enum class Tunnel { none, toAsk, asked, open };

    QString m_origin;
    QString m_host;
    quint16 m_port;
    AddressFilter m_allowsAddress;
    HostLookup *m_lookup = nullptr;        // a child
    std::optional<QHostAddress> m_address; // the one checked
    QAbstractSocket *m_socket;             // a child
    ResponseReader m_response;
    bool m_reading = true;
    qint64 m_readSize = 0;
    bool m_ended = false;
    std::optional<QAbstractSocket::SocketError> m_socketError;
    std::optional<QString> m_unusableProxy; // the setting, said for a person
    std::optional<HttpProxy> m_httpProxy;
    Tunnel m_tunnel = Tunnel::none;
    ResponseReader m_tunnelAnswer{true};
    QByteArray m_waitingHead; // for the address, or for the tunnel to open
    QByteArray m_waitingBody;
    bool m_connected = false;          // to the server, or to the proxy
    std::optional<QString> m_tlsFault; // the handshake's first
    bool m_tlsFailureLogged = false;
    std::optional<TransportError::Code> m_earlyFailure;
    QString m_earlyDetail;
};

// Closes the connection at once and deletes it from the event loop, so that
// it may be let go inside one of its own signals.
struct ConnectionDeleter
{
    void operator()(Connection *connection) const;
};
using ConnectionPtr = std::unique_ptr<Connection, ConnectionDeleter>;

} // namespace quorell::net::detail
