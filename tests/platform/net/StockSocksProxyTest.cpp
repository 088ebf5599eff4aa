#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tests/platform/ScopedEnvironment.h"
#include "tests/support/Async.h"
#include "tests/support/EndProcess.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include <optional>

namespace quorell::net {
namespace {

using Code = TransportError::Code;
using fake::Reply;
using test::runTask;

// Debian's microsocks on a loopback port of its own, as a person runs a
// SOCKS5 proxy, with a login when one is given.
class StockSocksProxy
{
public:
    StockSocksProxy(const QString &user = {}, const QString &password = {})
        : m_user(user)
        , m_password(password)
    {
    }
    ~StockSocksProxy() { test::endProcess(m_process); }
    StockSocksProxy(const StockSocksProxy &) = delete;
    StockSocksProxy &operator=(const StockSocksProxy &) = delete;

    // Started and taking connections.
    bool start()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("microsocks"));
        if (program.isEmpty())
            return false;
        // The port of a listener just closed: microsocks cannot say which one
        // it took.
        {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost))
                return false;
            m_port = probe.serverPort();
        }
        QStringList arguments{QStringLiteral("-i"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
            QString::number(m_port)};
        if (!m_user.isEmpty())
            arguments << QStringLiteral("-u") << m_user << QStringLiteral("-P") << m_password;
        m_process.start(program, arguments);
        if (!m_process.waitForStarted())
            return false;
        return test::pumpUntil([this] {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, m_port);
            return socket.waitForConnected(100);
        });
    }
    quint16 port() const { return m_port; }
    void stop() { test::endProcess(m_process); }

private:
    QString m_user;
    QString m_password;
    QProcess m_process;
    quint16 m_port = 0;
};

class StockSocksProxyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::unsetProxyVariables(environment);
        ASSERT_TRUE(backend.listen());
        backend.on("GET", "/api/v1/x").always(Reply::text("fine"));
        // 0.0.0.0 is this computer to the proxy that connects to it, but no
        // loopback address to the client, which would go straight there.
        remote.url = QUrl(QStringLiteral("http://0.0.0.0:%1/api/v1/x").arg(backend.port()));
    }

    void setProxy(const QByteArray &scheme, const QByteArray &login, quint16 port)
    {
        environment.set("all_proxy", scheme + "://" + login + "127.0.0.1:" + QByteArray::number(port));
    }

    // The code of the request's failure, or nothing when it was answered.
    std::optional<Code> failureOf(HTTPTransport &transport)
    {
        try {
            runTask(transport.send(remote));
            return std::nullopt;
        } catch (const TransportError &error) {
            EXPECT_FALSE(error.message().contains(QStringLiteral("secret"))) << error.message().toStdString();
            return error.code();
        }
    }

    test::ScopedEnvironment environment;
    fake::FakeBackend backend;
    HTTPRequest remote;
};

// Through the proxy set, however it resolves names and whether it asks for a
// login: the answer comes, and the proxy gone, the request fails by it.
TEST_F(StockSocksProxyTest, ARequestGoesThroughAStockSocks5Proxy)
{
    const struct
    {
        const char *name;
        QByteArray scheme;
        QString user;
        QByteArray login;
    } cases[] = {
        {"socks5", "socks5", {}, {}},
        {"socks5h, which would resolve names through it", "socks5h", {}, {}},
        {"socks5 with its login", "socks5", QStringLiteral("me"), "me:secret@"},
    };
    for (const auto &proxied : cases) {
        SCOPED_TRACE(proxied.name);
        StockSocksProxy proxy(proxied.user, QStringLiteral("secret"));
        ASSERT_TRUE(proxy.start()) << "microsocks did not start (scripts/deps.sh installs it)";
        setProxy(proxied.scheme, proxied.login, proxy.port());
        const qsizetype before = backend.requests().size();
        {
            HTTPTransport transport;
            EXPECT_EQ(runTask(transport.send(remote)).body, "fine");
        }
        EXPECT_EQ(backend.requests().size(), before + 1);

        proxy.stop();
        HTTPTransport transport;
        EXPECT_EQ(failureOf(transport), Code::cannotConnectToProxy);
        EXPECT_EQ(backend.requests().size(), before + 1) << "sent past the proxy set";
    }
}

// A proxy that asks for a login the person did not set, or refuses the one
// set, says so, and the server hears nothing.
TEST_F(StockSocksProxyTest, AStockProxysLoginRefusalSaysItAsksForALogin)
{
    StockSocksProxy proxy(QStringLiteral("me"), QStringLiteral("right"));
    ASSERT_TRUE(proxy.start()) << "microsocks did not start (scripts/deps.sh installs it)";
    for (const QByteArray &login : {QByteArray(), QByteArray("me:secret@")}) {
        SCOPED_TRACE(login.isEmpty() ? "no login" : "a wrong login");
        setProxy("socks5", login, proxy.port());
        HTTPTransport transport;
        EXPECT_EQ(failureOf(transport), Code::proxyAuthenticationRequired);
    }
    EXPECT_TRUE(backend.requests().isEmpty());
}

// An address filter is checked here before the proxy is asked: a request
// refused here never leaves, and one allowed goes through the proxy.
TEST_F(StockSocksProxyTest, AnAddressFilterIsCheckedBeforeTheProxyIsAsked)
{
    StockSocksProxy proxy;
    ASSERT_TRUE(proxy.start()) << "microsocks did not start (scripts/deps.sh installs it)";
    setProxy("socks5h", {}, proxy.port());
    HTTPTransport allowing([](const QHostAddress &address) { return address == QHostAddress(QHostAddress::AnyIPv4); });
    EXPECT_EQ(runTask(allowing.send(remote)).body, "fine");
    ASSERT_EQ(backend.requests().size(), 1);

    HTTPTransport refusing([](const QHostAddress &) { return false; });
    EXPECT_EQ(failureOf(refusing), Code::cannotConnectToHost);
    proxy.stop();
    HTTPTransport allowingWithoutProxy([](const QHostAddress &) { return true; });
    EXPECT_EQ(failureOf(allowingWithoutProxy), Code::cannotConnectToProxy);
    EXPECT_EQ(backend.requests().size(), 1);
}

} // namespace
} // namespace quorell::net
