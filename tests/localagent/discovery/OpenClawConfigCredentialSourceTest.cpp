// The local OpenClaw configuration as the gateway requests read it: the
// gateway's port and token from "openclaw.json", read only under a granted
// folder and only from a regular file of a sane size.

#include "localagent/discovery/OpenClawConfigCredentialSource.h"

#include "localagent/files/FileAccessManager.h"
#include "tests/localagent/discovery/GatewayHomeTree.h"
#include "tests/support/FakeUserDefaults.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <sys/stat.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::openclawconfigcredentialsourcetest {
namespace {

struct ConfigCase
{
    const char *json;
    std::optional<OpenClawGatewayConfig> expected;
};

class OpenClawGatewayConfigCases : public ::testing::TestWithParam<ConfigCase>
{};

TEST_P(OpenClawGatewayConfigCases, ReadsThePortAndTheTokenOfTheTokenMode)
{
    const ConfigCase &c = GetParam();
    EXPECT_EQ(OpenClawConfigCredentialSource::parseGatewayConfig(QByteArray(c.json)), c.expected) << c.json;
}

const OpenClawGatewayConfig portAndToken{.port = 18790, .token = u"tok"_s};
const OpenClawGatewayConfig portOnly{.port = 18790};
const OpenClawGatewayConfig tokenOnly{.token = u"tok"_s};

INSTANTIATE_TEST_SUITE_P(OpenClawConfigCredentialSource, OpenClawGatewayConfigCases,
    ::testing::Values(ConfigCase{R"({"gateway":{"port":18790,"auth":{"token":"tok"}}})", portAndToken},
        ConfigCase{R"({"gateway":{"port":18790,"auth":{"mode":"token","token":"tok"}}})", portAndToken},
        ConfigCase{R"({"gateway":{"port":18790,"auth":{"mode":"TOKEN","token":"tok"}}})", portAndToken},
        ConfigCase{R"({"gateway":{"port":18790,"auth":{"mode":"password","token":"tok"}}})", portOnly},
        ConfigCase{R"({"gateway":{"port":18790,"auth":{"mode":"none","token":"tok"}}})", portOnly},
        ConfigCase{R"({"gateway":{"port":18790}})", portOnly},
        ConfigCase{R"({"gateway":{"port":18790,"auth":"token"}})", portOnly},
        ConfigCase{R"({"gateway":{"port":18790,"auth":{"mode":7,"token":"tok"}}})", portAndToken},
        ConfigCase{R"({"gateway":{"port":18790,"auth":{"token":42}}})", portOnly},
        ConfigCase{R"({"gateway":{"port":"18790","auth":{"token":"tok"}}})", tokenOnly},
        ConfigCase{R"({"gateway":{"port":18790.5,"auth":{"token":"tok"}}})", tokenOnly},
        ConfigCase{R"({"gateway":{"port":true,"auth":{"token":"tok"}}})", tokenOnly},
        ConfigCase{R"({"gateway":{}})", OpenClawGatewayConfig{}}, ConfigCase{R"({"gateway":[]})", std::nullopt},
        ConfigCase{R"({"other":{}})", std::nullopt}, ConfigCase{R"([{"gateway":{}}])", std::nullopt},
        ConfigCase{R"({"gateway":)", std::nullopt}, ConfigCase{"", std::nullopt}));

// Sets a variable of the process environment while it lives.
class ScopedEnvironmentValue
{
public:
    ScopedEnvironmentValue(const char *name, const QByteArray &value)
        : m_name(name)
        , m_wasSet(qEnvironmentVariableIsSet(name))
        , m_previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ScopedEnvironmentValue(const ScopedEnvironmentValue &) = delete;
    ScopedEnvironmentValue &operator=(const ScopedEnvironmentValue &) = delete;
    ~ScopedEnvironmentValue()
    {
        if (m_wasSet)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_previous;
};

class OpenClawConfigCredentialSourceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    QString homePath() const { return home.path(); }

    void write(const QString &path, const QByteArray &bytes)
    {
        ASSERT_TRUE(path.startsWith(homePath() + u'/'));
        home.write(path.sliced(homePath().size() + 1), bytes);
    }

    OpenClawConfigCredentialSource source(QStringList grants, std::optional<QString> openClawHome = std::nullopt)
    {
        QHash<QByteArray, QString> environment;
        if (openClawHome)
            environment.insert("OPENCLAW_HOME", *openClawHome);
        return OpenClawConfigCredentialSource(home.files(std::move(grants), std::move(environment)));
    }

    test::GatewayHomeTree home;
    const QByteArray config = R"({"gateway":{"port":18790,"auth":{"mode":"token","token":"tok"}}})";
};

TEST_F(OpenClawConfigCredentialSourceTest, ReadsTheConfigurationInTheHomeOnlyUnderAGrant)
{
    write(homePath() + u"/.openclaw/openclaw.json"_s, config);
    EXPECT_EQ(source({homePath() + u"/.openclaw"_s}).readGatewayConfig(), portAndToken);
    EXPECT_EQ(source({homePath()}).readGatewayConfig(), portAndToken);
    EXPECT_EQ(source({}).readGatewayConfig(), std::nullopt);
    EXPECT_EQ(source({homePath() + u"/Projects"_s}).readGatewayConfig(), std::nullopt);
    EXPECT_EQ(source({}).configDirectory(), homePath() + u"/.openclaw"_s);
}

TEST_F(OpenClawConfigCredentialSourceTest, TheRuntimesOwnHomeWins)
{
    write(homePath() + u"/.openclaw/openclaw.json"_s, R"({"gateway":{"port":1}})");
    write(homePath() + u"/elsewhere/openclaw.json"_s, config);
    const auto elsewhere = source({homePath()}, homePath() + u"/elsewhere"_s);
    EXPECT_EQ(elsewhere.configDirectory(), homePath() + u"/elsewhere"_s);
    EXPECT_EQ(elsewhere.readGatewayConfig(), portAndToken);
}

TEST_F(OpenClawConfigCredentialSourceTest, ReadsNothingButARegularFileOfASaneSize)
{
    const QString path = homePath() + u"/.openclaw/openclaw.json"_s;
    const auto granted = source({homePath()});
    EXPECT_EQ(granted.readGatewayConfig(), std::nullopt);

    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(granted.readGatewayConfig(), std::nullopt);
    ASSERT_TRUE(QDir().rmdir(path));

    // A pipe would hold the reader until someone writes to it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(granted.readGatewayConfig(), std::nullopt);
    ASSERT_TRUE(QFile::remove(path));

    QByteArray large = config;
    large.append(QByteArray(OpenClawConfigCredentialSource::maximumConfigBytes, ' '));
    write(path, large);
    EXPECT_EQ(granted.readGatewayConfig(), std::nullopt);
}

TEST_F(OpenClawConfigCredentialSourceTest, TheLiveSourceReadsUnderTheUsersCredentialGrant)
{
    const QString openClawHome = homePath() + u"/openclaw-home"_s;
    write(openClawHome + u"/openclaw.json"_s, config);
    const ScopedEnvironmentValue environment("OPENCLAW_HOME", QFile::encodeName(openClawHome));

    test::FakeUserDefaults defaults;
    FileAccessManager files(defaults, {.realHome = homePath(), .printWarning = [](const QString &) {}});
    const OpenClawConfigCredentialSource source(OpenClawConfigCredentialSource::Dependencies::live(files));
    EXPECT_EQ(source.configDirectory(), openClawHome);
    EXPECT_EQ(source.readGatewayConfig(), std::nullopt);
    ASSERT_TRUE(files.addCredentialFolder(openClawHome));
    EXPECT_EQ(source.readGatewayConfig(), portAndToken);
}

} // namespace
} // namespace quorell::openclawconfigcredentialsourcetest
