// Which proxy a request takes, as the environment sets it.
#include "platform/net/detail/ProxyRule.h"

#include "tests/platform/ScopedEnvironment.h"
#include "tests/platform/TunnellingProxy.h"

#include <QtCore/QUrl>

#include <gtest/gtest.h>

namespace quorell::net::detail {
namespace {

struct Setting
{
    const char *name;
    QByteArray value;
};

ProxyRoute routeWith(const QList<Setting> &settings, const char *url)
{
    test::ScopedEnvironment environment;
    test::unsetProxyVariables(environment);
    for (const Setting &setting : settings)
        environment.set(setting.name, setting.value);
    return proxyRouteFor(QUrl(QString::fromLatin1(url)));
}

TEST(ProxyRule, LoopbackAndExemptHostsGoStraight)
{
    const QList<Setting> proxied{{"http_proxy", "http://proxy.example:3128"},
        {"https_proxy", "http://proxy.example:3128"}};
    for (const char *url :
        {"http://127.0.0.1:8080/x", "http://127.3.4.5/x", "https://localhost:9/x", "http://LOCALHOST/x",
            "http://api.localhost/x", "http://[::1]:7/x", "http://169.254.1.2/x", "http://[fe80::1]/x"}) {
        SCOPED_TRACE(url);
        const ProxyRoute route = routeWith(proxied, url);
        EXPECT_EQ(route.proxy.type(), QNetworkProxy::NoProxy);
        EXPECT_FALSE(route.unusable);
    }

    const struct
    {
        QByteArray noProxy;
        const char *url;
        bool exempt;
    } cases[] = {
        {"example.org", "http://example.org/x", true},
        {"example.org", "http://api.example.org/x", true},
        {"example.org", "http://badexample.org/x", false},
        {".example.org", "http://api.example.org/x", true},
        {"*.example.org", "http://api.example.org/x", true},
        {"other.net, EXAMPLE.org", "https://example.org/x", true},
        {"example.org:443", "https://example.org/x", true},
        {"*", "http://anything.test/x", true},
        {"10.0.0.0/8", "http://10.2.3.4/x", true},
        {"10.0.0.0/8", "http://11.2.3.4/x", false},
        {"192.0.2.7", "http://192.0.2.7/x", true},
        {"[2001:db8::1]", "http://[2001:db8::1]/x", true},
        {"2001:db8::1", "http://[2001:db8::1]/x", true},
        {"[2001:db8::1]", "http://[2001:db8::2]/x", false},
        {"", "http://example.org/x", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.noProxy.constData() + std::string(" for ") + c.url);
        for (const char *name : {"no_proxy", "NO_PROXY"}) {
            QList<Setting> settings = proxied;
            settings.append({name, c.noProxy});
            EXPECT_EQ(routeWith(settings, c.url).proxy.type() == QNetworkProxy::NoProxy, c.exempt) << name;
        }
    }
}

TEST(ProxyRule, ReadsTheVariablesAsCurlDoes)
{
    const struct
    {
        const char *name;
        QList<Setting> settings;
        const char *url;
        QNetworkProxy::ProxyType type;
        QString host;
        quint16 port;
        bool namesGoToProxy = true;
        QString user = {};
    } cases[] = {
        {"http", {{"http_proxy", "http://proxy.example:3128"}}, "http://api.test/x", QNetworkProxy::HttpProxy,
            QStringLiteral("proxy.example"), 3128},
        {"a bare host:port", {{"http_proxy", "proxy.example:3128"}}, "http://api.test/x", QNetworkProxy::HttpProxy,
            QStringLiteral("proxy.example"), 3128},
        {"a login", {{"https_proxy", "http://me:p%40ss@proxy.example:3128/"}}, "https://api.test/x",
            QNetworkProxy::HttpProxy, QStringLiteral("proxy.example"), 3128, true, QStringLiteral("me")},
        {"https_proxy over http_proxy", {{"http_proxy", "http://a.example:1"}, {"HTTPS_PROXY", "http://b.example:2"}},
            "https://api.test/x", QNetworkProxy::HttpProxy, QStringLiteral("b.example"), 2},
        {"http_proxy for https too", {{"http_proxy", "http://a.example:1"}}, "https://api.test/x",
            QNetworkProxy::HttpProxy, QStringLiteral("a.example"), 1},
        {"all_proxy", {{"ALL_PROXY", "socks5://s.example:1081"}}, "http://api.test/x", QNetworkProxy::Socks5Proxy,
            QStringLiteral("s.example"), 1081, false},
        {"socks5 resolves here", {{"http_proxy", "socks5://s.example"}}, "http://api.test/x",
            QNetworkProxy::Socks5Proxy, QStringLiteral("s.example"), 1080, false},
        {"socks5h resolves through the proxy", {{"http_proxy", "socks5h://s.example:9050"}}, "http://api.test/x",
            QNetworkProxy::Socks5Proxy, QStringLiteral("s.example"), 9050, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ProxyRoute route = routeWith(c.settings, c.url);
        EXPECT_FALSE(route.unusable);
        EXPECT_EQ(route.proxy.type(), c.type);
        EXPECT_EQ(route.proxy.hostName(), c.host);
        EXPECT_EQ(route.proxy.port(), c.port);
        EXPECT_EQ(route.proxy.capabilities().testFlag(QNetworkProxy::HostNameLookupCapability), c.namesGoToProxy);
        EXPECT_EQ(route.proxy.user(), c.user);
    }
    EXPECT_EQ(
        routeWith({{"https_proxy", "http://me:p%40ss@proxy.example:3128/"}}, "https://api.test/x").proxy.password(),
        QStringLiteral("p@ss"));
}

// A proxy the person set and the transport cannot use is named, never
// passed by, and its login is never quoted.
TEST(ProxyRule, AProxyThatCannotBeUsedIsNamed)
{
    const struct
    {
        Setting setting;
        QString shown;
    } cases[] = {
        {{"http_proxy", "socks4://me:secret@127.0.0.1:1080"},
            QStringLiteral("http_proxy names socks4://127.0.0.1:1080")},
        {{"https_proxy", "https://proxy.example:443"}, QStringLiteral("https_proxy names https://proxy.example:443")},
        {{"https_proxy", "socks4a://proxy.example"}, QStringLiteral("https_proxy names socks4a://proxy.example")},
        {{"https_proxy", "http://"}, QStringLiteral("https_proxy")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting.value.constData());
        const ProxyRoute route = routeWith({c.setting}, "https://api.test/x");
        ASSERT_TRUE(route.unusable);
        EXPECT_TRUE(route.unusable->startsWith(c.shown)) << route.unusable->toStdString();
        EXPECT_FALSE(route.unusable->contains(QStringLiteral("secret")));
    }
}

} // namespace
} // namespace quorell::net::detail
