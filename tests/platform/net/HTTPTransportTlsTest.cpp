// The transport over TLS against a loopback server with a certificate of
// the test's own.
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"

#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TunnellingProxy.h"
#include "tests/support/Async.h"

#include <chrono>
#include <optional>
#include <utility>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslServer>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

namespace quorell::net {
namespace {

using test::runTask;
using Code = TransportError::Code;

// Self-signed, for the address 127.0.0.1 alone; a test fixture, trusted by
// nothing but the test that says so.
const QByteArray kCertificate = "-----BEGIN CERTIFICATE-----\n"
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
const QByteArray kKey = "-----BEGIN PRIVATE KEY-----\n"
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

// `openssl s_server` with the test's certificate, or one it makes for a
// host name. With -www it answers a GET with a page framed by the
// connection's end; with -HTTP, GET /<name> with the bytes of the file of
// that name (a whole response, put in its folder). Either way it ends the
// response with a TLS close_notify while the TCP connection stays open, as
// many TLS servers do.
class OpenSslWwwServer
{
public:
    // Servers of faults a person meets: a certificate for 127.0.0.1 that
    // expired yesterday, and one that speaks only TLS 1.0, which the client
    // no longer does.
    enum class Fault { none, expired, onlyTls10 };

    // False when it could not start.
    bool start(const QString &hostName = {}, const QString &mode = QStringLiteral("-www"),
        const QList<std::pair<QString, QByteArray>> &files = {}, Fault fault = Fault::none)
    {
        m_openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (m_openssl.isEmpty() || !m_folder.isValid()
            || !(fault == Fault::expired ? writeExpiredCertificate() : writeCertificate(hostName)))
            return false;
        for (const auto &[name, bytes] : files) {
            QFile file(m_folder.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return false;
        }
        m_process.setWorkingDirectory(m_folder.path());
        QStringList arguments{QStringLiteral("s_server"), QStringLiteral("-accept"), QStringLiteral("127.0.0.1:0"),
            mode, QStringLiteral("-cert"), QStringLiteral("cert.pem"), QStringLiteral("-key"),
            QStringLiteral("key.pem")};
        if (fault == Fault::onlyTls10)
            arguments << QStringLiteral("-tls1") << QStringLiteral("-cipher") << QStringLiteral("DEFAULT@SECLEVEL=0");
        m_process.start(m_openssl, arguments);
        QByteArray output;
        while (m_process.waitForReadyRead(10'000)) {
            output += m_process.readAllStandardOutput();
            // "ACCEPT 127.0.0.1:<port>"
            const qsizetype accept = output.indexOf("ACCEPT ");
            const qsizetype end = accept < 0 ? -1 : output.indexOf('\n', accept);
            if (end >= 0) {
                const QByteArray address = output.mid(accept + 7, end - accept - 7).trimmed();
                m_port = address.mid(address.lastIndexOf(':') + 1).toUShort();
                return m_port != 0;
            }
        }
        return false;
    }
    ~OpenSslWwwServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    quint16 port() const { return m_port; }
    const QByteArray &certificate() const { return m_certificate; }

private:
    bool readCertificate()
    {
        QFile file(m_folder.filePath(QStringLiteral("cert.pem")));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        m_certificate = file.readAll();
        return true;
    }

    bool run(const QStringList &arguments)
    {
        QProcess tool;
        tool.setWorkingDirectory(m_folder.path());
        tool.start(m_openssl, arguments);
        return tool.waitForFinished(30'000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    // Signed with its own key to end a day before it starts: trusted, it
    // fails only for its dates.
    bool writeExpiredCertificate()
    {
        QFile names(m_folder.filePath(QStringLiteral("names.ext")));
        if (!names.open(QIODevice::WriteOnly) || names.write("subjectAltName=IP:127.0.0.1\n") < 0)
            return false;
        names.close();
        if (!run({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                QStringLiteral("key.pem"), QStringLiteral("-out"), QStringLiteral("request.pem"),
                QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
            || !run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                QStringLiteral("request.pem"), QStringLiteral("-signkey"), QStringLiteral("key.pem"),
                QStringLiteral("-days"), QStringLiteral("-1"), QStringLiteral("-extfile"), QStringLiteral("names.ext"),
                QStringLiteral("-out"), QStringLiteral("cert.pem")}))
            return false;
        return readCertificate();
    }

    bool writeCertificate(const QString &hostName)
    {
        if (!hostName.isEmpty()) {
            return run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"), QStringLiteral("-nodes"),
                       QStringLiteral("-keyout"), QStringLiteral("key.pem"), QStringLiteral("-out"),
                       QStringLiteral("cert.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=") + hostName, QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=DNS:") + hostName})
                && readCertificate();
        }
        m_certificate = kCertificate;
        for (const auto &[name, bytes] : {std::pair{"cert.pem", kCertificate}, std::pair{"key.pem", kKey}}) {
            QFile file(m_folder.filePath(QString::fromLatin1(name)));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return false;
        }
        return true;
    }

    QString m_openssl;
    QTemporaryDir m_folder;
    QProcess m_process;
    QByteArray m_certificate;
    quint16 m_port = 0;
};

// The certificate trusted for the test's length, as if the system trusted it.
class TrustedCertificate
{
public:
    explicit TrustedCertificate(const QByteArray &certificate = kCertificate)
        : m_saved(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration trusting = m_saved;
        trusting.addCaCertificate(QSslCertificate(certificate));
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(m_saved); }
    TrustedCertificate(const TrustedCertificate &) = delete;
    TrustedCertificate &operator=(const TrustedCertificate &) = delete;

private:
    QSslConfiguration m_saved;
};

std::optional<TransportError> failureOf(QCoro::Task<HTTPResponse> task)
{
    try {
        runTask(std::move(task));
    } catch (const TransportError &error) {
        return error;
    }
    return std::nullopt;
}

std::optional<Code> transportErrorOf(QCoro::Task<HTTPResponse> task)
{
    const std::optional<TransportError> error = failureOf(std::move(task));
    return error ? std::optional(error->code()) : std::nullopt;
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

// A handshake's failure keeps its first fault, so that each reads apart.
TEST(HTTPTransportTls, AFailedHandshakeSaysWhy)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    TlsPeer peer;
    ASSERT_TRUE(peer.listen());
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&plain, &QTcpServer::newConnection, &plain, [&plain] {
        while (QTcpSocket *socket = plain.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
            });
        }
    });
    OpenSslWwwServer expired;
    ASSERT_TRUE(expired.start({}, QStringLiteral("-www"), {}, OpenSslWwwServer::Fault::expired))
        << "openssl did not start (scripts/deps.sh installs openssl)";
    OpenSslWwwServer old;
    ASSERT_TRUE(old.start({}, QStringLiteral("-www"), {}, OpenSslWwwServer::Fault::onlyTls10))
        << "openssl did not start";
    const struct
    {
        const char *name;
        QString url;
        std::optional<QByteArray> trusted;
        QString fault;
    } cases[] = {
        {"untrusted", QStringLiteral("https://127.0.0.1:%1/x").arg(peer.port()), std::nullopt,
            QStringLiteral("self-signed")},
        {"another name", QStringLiteral("https://localhost:%1/x").arg(peer.port()), kCertificate,
            QStringLiteral("host name")},
        {"no TLS at all", QStringLiteral("https://127.0.0.1:%1/x").arg(plain.serverPort()), std::nullopt, QString()},
        // A wrong clock reads apart from a wrong certificate.
        {"expired", QStringLiteral("https://127.0.0.1:%1/").arg(expired.port()), expired.certificate(),
            QStringLiteral("expired")},
        {"TLS 1.0 only", QStringLiteral("https://127.0.0.1:%1/").arg(old.port()), kCertificate, QString()},
    };
    QStringList details;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<TrustedCertificate> trusted;
        if (c.trusted)
            trusted.emplace(*c.trusted);
        HTTPTransport transport;
        HTTPRequest sent;
        sent.url = QUrl(c.url);
        const std::optional<TransportError> error = failureOf(transport.send(sent));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), Code::secureConnectionFailed);
        EXPECT_FALSE(error->detail().isEmpty());
        EXPECT_TRUE(error->detail().contains(c.fault, Qt::CaseInsensitive)) << error->detail().toStdString();
        EXPECT_TRUE(error->message().contains(error->detail()));
        details.append(error->detail());
    }
    details.removeDuplicates();
    EXPECT_EQ(details.size(), 5) << details.join(QStringLiteral(" | ")).toStdString();
}

// A TLS close_notify ends the connection: a page framed by the connection's
// end is whole when it comes, not a timeout once the server gives up.
TEST(HTTPTransportTls, ACloseNotifyEndsTheResponse)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    OpenSslWwwServer server;
    ASSERT_TRUE(server.start()) << "openssl s_server did not start (scripts/deps.sh installs openssl)";
    const TrustedCertificate trusted;
    HTTPTransport transport;
    HTTPRequest sent;
    sent.url = QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(server.port()));
    sent.transferTimeout = std::chrono::seconds(10);
    const HTTPResponse response = runTask(transport.send(sent), std::chrono::seconds(30));
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body.contains("</HTML>")) << response.body.right(200).constData();

    // A body it cuts short is a lost connection at once, and a whole one
    // leaves no connection in the pool for the next request to wait on.
    OpenSslWwwServer files;
    ASSERT_TRUE(files.start({}, QStringLiteral("-HTTP"),
        {{QStringLiteral("cut"), "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"},
            {QStringLiteral("whole"), "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"}}));
    HTTPRequest cut = sent;
    cut.url = QUrl(QStringLiteral("https://127.0.0.1:%1/cut").arg(files.port()));
    EXPECT_EQ(transportErrorOf(transport.send(cut)), Code::networkConnectionLost);
    HTTPRequest whole = cut;
    whole.url.setPath(QStringLiteral("/whole"));
    whole.transferTimeout = std::chrono::seconds(30);
    whole.deadline = std::chrono::seconds(30);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(runTask(transport.send(whole), std::chrono::seconds(60)).body, "ok") << i;
}

// A pinned connection goes to the address it checked and still verifies the
// server against the name asked for.
TEST(HTTPTransportTls, APinnedAddressIsVerifiedAgainstTheHostsName)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    OpenSslWwwServer server;
    ASSERT_TRUE(server.start(QStringLiteral("localhost"))) << "openssl did not start";
    const TrustedCertificate trusted(server.certificate());
    HTTPTransport pinned([](const QHostAddress &address) { return address.isLoopback(); });
    HTTPRequest sent;
    sent.url = QUrl(QStringLiteral("https://localhost:%1/").arg(server.port()));
    const HTTPResponse response = runTask(pinned.send(sent), std::chrono::seconds(30));
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body.contains("</HTML>"));
    // The certificate names localhost, not the address.
    sent.url.setHost(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(transportErrorOf(pinned.send(sent)), Code::secureConnectionFailed);
}

// https through an HTTP proxy goes through a tunnel the transport asks for
// itself, and the server is verified against its own name, not the proxy's.
TEST(HTTPTransportTls, TunnelsThroughAnHttpProxyAndVerifiesTheServer)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    OpenSslWwwServer server;
    ASSERT_TRUE(server.start(QStringLiteral("backend.test"))) << "openssl did not start";
    test::TunnellingProxy proxy;
    ASSERT_TRUE(proxy.listen());
    test::ScopedEnvironment environment;
    test::unsetProxyVariables(environment);
    environment.set("https_proxy", proxy.url());
    HTTPRequest sent;
    sent.url = QUrl(QStringLiteral("https://backend.test:%1/").arg(server.port()));

    {
        HTTPTransport transport;
        EXPECT_EQ(transportErrorOf(transport.send(sent)), Code::secureConnectionFailed); // trusted by nobody
    }
    const TrustedCertificate trusted(server.certificate());
    HTTPTransport transport;
    const HTTPResponse response = runTask(transport.send(sent));
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body.contains("</HTML>"));
    EXPECT_EQ(proxy.tunnels().size(), 2);
    EXPECT_EQ(proxy.tunnels().last(), "CONNECT backend.test:" + QByteArray::number(server.port()));
}

} // namespace
} // namespace quorell::net
