// The discovery the process's cache runs, as a development run points it
// at the demo backend's model server: the ports the build names are the
// ones probed, and the user's files stay unread without a grant.

#include "localagent/discovery/LocalProviderDiscoveryLive.h"

#include "localagent/discovery/HTTPLocalProviderProbeTransport.h"
#include "localagent/files/FileAccessManager.h"
#include "platform/net/HTTPTransport.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/FakeUserDefaults.h"
#include "tools/fakebackend/DemoBackend.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <chrono>

#include <QtCore/QTemporaryDir>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::localproviderdiscoverylivetest {
namespace {

TEST(LocalProviderDiscoveryLive, FindsTheDemoModelServerOnThePortsTheBuildNames)
{
    fake::FakeBackend demo;
    fake::serveDemo(demo);
    ASSERT_TRUE(demo.listen());
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString unused = QString::number(closed.serverPort());
    closed.close();

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    test::FakeUserDefaults defaults;
    FileAccessManager files(defaults, {.realHome = home.path(), .printWarning = [](const QString &) {}});
    const test::FakeInfoDictionary info({{InfoKey::localProviderPorts,
        u"18789=%1,8642=%1,1234=%2,11434=%1"_s.arg(unused, QString::number(demo.port()))}});
    net::HTTPTransport http;
    // Time enough for a loaded machine: what is looked at is what answered.
    HTTPLocalProviderProbeTransport transport(http, std::chrono::seconds(10));
    test::FakeClock clock;
    LocalProviderDetectionCache cache(liveLocalProviderProbe(transport, files, info), clock);

    const QList<DetectedLocalProvider> found = test::runTask(cache.detectedProviders(true));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().id, u"openai_compatible-"_s + QString::number(demo.port()));
    EXPECT_EQ(found.first().displayName, u"LM Studio"_s);
    EXPECT_EQ(found.first().models, QStringList({u"demo-llama-3.1-8b-instruct"_s, u"demo-qwen2.5-coder-7b"_s}));
    EXPECT_FALSE(found.first().requiresManualKey);
    ASSERT_EQ(demo.requests("GET", "/v1/models").size(), 1);
    EXPECT_FALSE(demo.requests("GET", "/v1/models").first().hasHeader("Authorization"));
}

} // namespace
} // namespace quorell::localproviderdiscoverylivetest
