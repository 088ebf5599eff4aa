// The transport over TLS against a loopback server with a certificate of
// the test's own.
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"

#include "tests/support/Async.h"

#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslServer>
#include <QtNetwork/QSslSocket>

#include <gtest/gtest.h>

namespace quorell::net {
namespace {

using test::runTask;
using Code = TransportError::Code;

// Self-signed, for the address 127.0.0.1 alone; a test fixture, trusted by
// nothing but the test that says so.
const QByteArray kCertificate =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBjzCCATagAwIBAgIURhhqGinpG02kAG1E2SvC4Wye1ywwCgYIKoZIzj0EAwIw\n"
    "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIzMTIzMTYxM1oYDzIxMjYxMjA3\n"
    "MjMxNjEzWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
    "PQMBBwNCAATyzAe1S1VQd8CH6RixCf1usUvVq/Jndv01ptuDV+HmL6WAtScKxsYZ\n"
    "n6daxms5EzW92URi0GafkyAcYggrbbWBo2QwYjAdBgNVHQ4EFgQUOmo/EsTcQ0QC\n"
    "k7t7F8Nb8nJALgYwHwYDVR0jBBgwFoAUOmo/EsTcQ0QCk7t7F8Nb8nJALgYwDwYD\n"
    "VR0TAQH/BAUwAwEB/zAPBgNVHREECDAGhwR/AAABMAoGCCqGSM49BAMCA0cAMEQC\n"
    "ICXnbyyA6Z349a5mnnOVjzN6k7XizBUZkceT4BThULubAiBeL5NGzNq5pun5LpWr\n"
    "g1b4OeJWtLifBm9utZRdKpWvbw==\n"
    "-----END CERTIFICATE-----\n";
const QByteArray kKey =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgG85ksKu72KsVFYGW\n"
    "3m1G4pMBx35m6hhoSH0ktsa6h/+hRANCAATyzAe1S1VQd8CH6RixCf1usUvVq/Jn\n"
    "dv01ptuDV+HmL6WAtScKxsYZn6daxms5EzW92URi0GafkyAcYggrbbWB\n"
    "-----END PRIVATE KEY-----\n";

// Answers every request on its connection with "ok".
class TlsPeer : public QObject
{
public:
    TlsPeer()
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(QSslCertificate(kCertificate));
        configuration.setPrivateKey(QSslKey(kKey, QSsl::Ec));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // no client certificate
        m_server.setSslConfiguration(configuration);
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    if (socket->readAll().contains("\r\n\r\n"))
                        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                });
            }
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }

private:
    QSslServer m_server;
};

// The certificate trusted for the test's length, as if the system trusted it.
class TrustedCertificate
{
public:
    TrustedCertificate()
        : m_saved(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration trusting = m_saved;
        trusting.addCaCertificate(QSslCertificate(kCertificate));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(m_saved); }
    TrustedCertificate(const TrustedCertificate &) = delete;
    TrustedCertificate &operator=(const TrustedCertificate &) = delete;

private:
    QSslConfiguration m_saved;
};

std::optional<Code> transportErrorOf(QCoro::Task<HTTPResponse> task)
{
    try {
        runTask(std::move(task));
    } catch (const TransportError &error) {
        return error.code();
    }
    return std::nullopt;
}

TEST(HTTPTransportTls, VerifiesTheServerAsQtDoesByDefault)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    TlsPeer peer;
    ASSERT_TRUE(peer.listen());
    HTTPTransport transport;
    HTTPRequest byAddress;
    byAddress.url = QUrl(QStringLiteral("https://127.0.0.1:%1/x").arg(peer.port()));
    HTTPRequest byName = byAddress;
    byName.url.setHost(QStringLiteral("localhost"));

    EXPECT_EQ(transportErrorOf(transport.send(byAddress)), Code::secureConnectionFailed); // trusted by nobody
    {
        const TrustedCertificate trusted;
        EXPECT_EQ(runTask(transport.send(byAddress)).body, "ok");
        EXPECT_EQ(runTask(transport.send(byAddress)).body, "ok");
        // The certificate names 127.0.0.1, not localhost.
        EXPECT_EQ(transportErrorOf(transport.send(byName)), Code::secureConnectionFailed);
    }
}

} // namespace
} // namespace quorell::net
