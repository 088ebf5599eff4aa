// The health chip of a connection on the person's own machines: what each
// health answer reads as, the look at a real model server on loopback, the
// model list address, and the wait for a computer that is offline.

#include "viewmodels/aiconnections/ProviderHealthChipViewModel.h"

#include "localagent/discovery/HTTPLocalProviderProbeTransport.h"
#include "platform/net/HTTPTransport.h"
#include "tests/support/Async.h"
#include "tests/viewmodels/settings/ProviderKeysFixture.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <memory>

using namespace std::chrono_literals;

namespace quorell {
namespace {

using ChipState = ProviderHealthChipViewModel::ChipState;
using HealthDetails = QMap<QString, QString>;

ProviderAccountsAPI::HealthCheckResult chipHealth(const char *status, std::optional<HealthDetails> details = {})
{
    return {.accountId = QStringLiteral("a1"), .status = QString::fromUtf8(status), .details = std::move(details)};
}

class ProviderHealthChipViewModelTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    void TearDown() override
    {
        model.reset();
        accounts.checks.failWaiting(test::providerKeysHttpFailure(500));
        accounts.macs.failWaiting(test::providerKeysHttpFailure(500));
        test::pumpEvents();
    }

    ProviderHealthChipViewModel &make(ProviderHealthChipViewModel::Inputs inputs)
    {
        model = std::make_unique<ProviderHealthChipViewModel>(
            ProviderHealthChipViewModel::Dependencies{.service = accounts, .localTransport = probe, .clock = clock},
            std::move(inputs));
        return *model;
    }

    ProviderHealthChipViewModel::Inputs local(const char *provider = "openai_compatible",
        std::optional<QString> defaultModel = {}, std::optional<QString> baseURL = {})
    {
        return {.accountId = QStringLiteral("a1"),
            .provider = QString::fromUtf8(provider),
            .configuration = QStringLiteral("cfg"),
            .defaultModel = std::move(defaultModel),
            .baseURL = std::move(baseURL),
            .localAgentId = QStringLiteral("mac-1")};
    }

    void answerHealth(ProviderAccountsAPI::HealthCheckResult result)
    {
        accounts.checks.autoReply = [result](const QString &) { return std::optional(result); };
    }

    QString serverBase() const { return server.baseUrl().toString(); }

    test::FakeClock clock;
    test::DeferredProviderAccounts accounts;
    fake::FakeBackend server;
    net::HTTPTransport transport;
    HTTPLocalProviderProbeTransport probe{transport, 500ms};
    std::unique_ptr<ProviderHealthChipViewModel> model;
};

TEST_F(ProviderHealthChipViewModelTest, EachHealthAnswerReadsAsItsStateWithTheServersMessage)
{
    const HealthDetails message{{QStringLiteral("message"), QStringLiteral("Hermes is not running.")}};
    const HealthDetails coded{{QStringLiteral("error_code"), QStringLiteral("E1")},
        {QStringLiteral("message"), QStringLiteral("Port closed.")}};
    const struct
    {
        const char *name;
        const char *provider;
        ProviderAccountsAPI::HealthCheckResult health;
        ChipState state;
        const char *help;
        bool waitingForMac;
    } cases[] = {
        {"healthy", "hermes", chipHealth("healthy", message), ChipState::connected, "Connected", false},
        {"healthy on this computer", "claude_agent", chipHealth("healthy"), ChipState::connected, "Computer connected",
            false},
        {"other letter case", "hermes", chipHealth("Healthy"), ChipState::unknown, "Unknown", false},
        {"disconnected", "hermes", chipHealth("disconnected", message), ChipState::serverNotRunning,
            "Server not running. Hermes is not running.", true},
        {"disconnected with a code", "hermes", chipHealth("disconnected", coded), ChipState::serverNotRunning,
            "Server not running. Port closed.", false},
        {"computer offline", "claude_agent", chipHealth("disconnected"), ChipState::macOffline, "Computer offline",
            true},
        {"computer offline with a code", "claude_agent", chipHealth("disconnected", coded), ChipState::macOffline,
            "Computer offline. Port closed.", false},
        {"error", "openclaw", chipHealth("error", message), ChipState::serverNotRunning,
            "Server not running. Hermes is not running.", false},
        {"anything else", "openclaw", chipHealth("pending", message), ChipState::unknown,
            "Unknown. Hermes is not running.", false},
    };
    for (const auto &c : cases) {
        answerHealth(c.health);
        ProviderHealthChipViewModel &chip = make(local(c.provider));
        test::runTask(chip.check(false));
        EXPECT_EQ(chip.state(), c.state) << c.name;
        EXPECT_EQ(chip.helpText(), QString::fromUtf8(c.help)) << c.name;
        EXPECT_EQ(chip.waitingForMac(), c.waitingForMac) << c.name;
        EXPECT_FALSE(chip.isChecking()) << c.name;
    }
}

TEST_F(ProviderHealthChipViewModelTest, AFailedCheckFallsBackToUnknownWithoutAMessageOrAWait)
{
    ProviderHealthChipViewModel &chip = make(local("hermes"));
    answerHealth(chipHealth("disconnected", HealthDetails{{QStringLiteral("message"), QStringLiteral("gone")}}));
    test::runTask(chip.check(false));
    ASSERT_TRUE(chip.waitingForMac());

    accounts.checks.autoReply = {};
    QCoro::Task<void> checking = chip.check(true);
    // The state stays until the answer, while the check shows.
    EXPECT_TRUE(chip.isChecking());
    EXPECT_EQ(chip.helpText(), QStringLiteral("Server not running. gone"));
    accounts.checks.failWaiting(test::providerKeysHttpFailure(401));
    test::runTask(std::move(checking));

    EXPECT_EQ(chip.state(), ChipState::unknown);
    EXPECT_EQ(chip.fixActionMessage(), std::nullopt);
    EXPECT_FALSE(chip.waitingForMac());
    EXPECT_FALSE(chip.isChecking());
    EXPECT_EQ(accounts.checks.argsSent(),
        (QStringList{QStringLiteral("a1 cfg force=0 bypass=0"), QStringLiteral("a1 cfg force=1 bypass=0")}));
}

TEST_F(ProviderHealthChipViewModelTest, AHealthyServerIsAskedWhichModelsItHasLoaded)
{
    const QByteArray loaded = R"({"data":[{"id":"llama3:8b"},{"id":"qwen"}]})";
    const QString noModel = QStringLiteral("The server is running but has no model loaded.");
    const struct
    {
        const char *name;
        fake::Reply reply;
        std::optional<QString> defaultModel;
        ChipState state;
        std::optional<QString> message;
    } cases[] = {
        {"default loaded", fake::Reply::text(loaded, "application/json"), QStringLiteral("qwen"), ChipState::connected,
            std::nullopt},
        {"no default", fake::Reply::text(loaded, "application/json"), std::nullopt, ChipState::connected, std::nullopt},
        {"empty default", fake::Reply::text(loaded, "application/json"), QString(), ChipState::connected, std::nullopt},
        {"default only with a tag", fake::Reply::text(loaded, "application/json"), QStringLiteral("llama3"),
            ChipState::modelUnloaded,
            QStringLiteral("The configured model (llama3) isn't currently loaded on the server.")},
        {"default in another case", fake::Reply::text(loaded, "application/json"), QStringLiteral("Qwen"),
            ChipState::modelUnloaded,
            QStringLiteral("The configured model (Qwen) isn't currently loaded on the server.")},
        {"empty list", fake::Reply::text(R"({"data":[]})", "application/json"), QStringLiteral("qwen"),
            ChipState::modelUnloaded, noModel},
        {"entries without an id", fake::Reply::text(R"({"data":[{"name":"x"},{"id":7}]})", "application/json"),
            std::nullopt, ChipState::modelUnloaded, noModel},
        {"401", fake::Reply::text("no", "text/plain", 401), QStringLiteral("qwen"), ChipState::connected, std::nullopt},
        {"500", fake::Reply::empty(500), QStringLiteral("qwen"), ChipState::connected, std::nullopt},
        {"not JSON", fake::Reply::text("<html>", "text/html"), QStringLiteral("qwen"), ChipState::connected,
            std::nullopt},
        {"over the limit", fake::Reply::text(QByteArray(HTTPLocalProviderProbeTransport::bodyLimit + 1, ' ')),
            QStringLiteral("qwen"), ChipState::connected, std::nullopt},
    };
    answerHealth(chipHealth("healthy"));
    for (const auto &c : cases) {
        server.on("GET", "/v1/models").once(c.reply);
        ProviderHealthChipViewModel &chip =
            make(local("openai_compatible", c.defaultModel, serverBase() + QStringLiteral("/v1/")));
        test::runTask(chip.check(false));
        EXPECT_EQ(chip.state(), c.state) << c.name;
        EXPECT_EQ(chip.fixActionMessage(), c.message) << c.name;
    }
    EXPECT_EQ(server.requests("GET", "/v1/models").size(), std::size(cases));
}

TEST_F(ProviderHealthChipViewModelTest, ANoModelCheckIsMadeWithoutABaseURLOrAfterAnUnhealthyAnswer)
{
    answerHealth(chipHealth("healthy"));
    test::runTask(make(local("claude_agent")).check(false));
    answerHealth(chipHealth("error"));
    test::runTask(make(local("hermes", {}, serverBase())).check(false));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ProviderHealthChipViewModelTest, TheModelListAddressDropsOneTrailingSlash)
{
    const struct
    {
        const char *base;
        const char *url;
    } cases[] = {
        {"http://127.0.0.1:4000", "http://127.0.0.1:4000/v1/models"},
        {"http://127.0.0.1:4000/", "http://127.0.0.1:4000/v1/models"},
        {"http://127.0.0.1:4000/v1", "http://127.0.0.1:4000/v1/models"},
        {"http://127.0.0.1:4000/v1/", "http://127.0.0.1:4000/v1/models"},
        {"http://127.0.0.1:4000//", "http://127.0.0.1:4000//v1/models"},
        {"http://127.0.0.1:4000/api", "http://127.0.0.1:4000/api/v1/models"},
        {"", nullptr},
        {"not a url", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QUrl> url = ProviderHealthChipViewModel::modelListURL(QString::fromUtf8(c.base));
        EXPECT_EQ(url ? std::optional(url->toString()) : std::nullopt,
            c.url ? std::optional(QString::fromUtf8(c.url)) : std::nullopt)
            << c.base;
    }
}

TEST_F(ProviderHealthChipViewModelTest, AnOfflineComputerIsAskedForEveryFifteenSecondsAndCheckedOnceBack)
{
    answerHealth(chipHealth("disconnected"));
    ProviderHealthChipViewModel &chip = make(local("claude_agent"));
    CancellationSource onScreen;
    QCoro::Task<void> running = chip.run(onScreen.token());
    test::pumpEvents();
    ASSERT_EQ(accounts.macs.argsSent(), QStringList{QStringLiteral("mac mac-1")});

    // A failed look is skipped for that turn.
    accounts.macs.failWaiting(test::providerKeysHttpFailure(500));
    test::pumpEvents();
    clock.advance(14s);
    test::pumpEvents();
    EXPECT_EQ(accounts.macs.calls.size(), 1);
    clock.advance(1s);
    test::pumpEvents();
    ASSERT_EQ(accounts.macs.calls.size(), 2);

    answerHealth(chipHealth("disconnected"));
    accounts.macs.calls.last().reply.finish(true);
    test::pumpEvents();
    // Rechecked, forced; still gone, but the wait is over after the pause.
    EXPECT_EQ(accounts.checks.argsSent().last(), QStringLiteral("a1 cfg force=1 bypass=0"));
    EXPECT_EQ(chip.state(), ChipState::macOffline);
    EXPECT_FALSE(chip.waitingForMac());
    clock.advance(15s);
    test::runTask(std::move(running));
    EXPECT_EQ(accounts.macs.calls.size(), 2);
    EXPECT_EQ(accounts.checks.calls.size(), 2);
}

TEST_F(ProviderHealthChipViewModelTest, AChipTakenOffScreenStopsWaitingAtItsNextStep)
{
    answerHealth(chipHealth("disconnected"));
    ProviderHealthChipViewModel &chip = make(local("hermes"));
    CancellationSource onScreen;
    QCoro::Task<void> running = chip.run(onScreen.token());
    test::pumpEvents();
    accounts.macs.autoReply = [](const QString &) { return std::optional(false); };
    accounts.macs.failWaiting(test::providerKeysHttpFailure(500));
    test::pumpEvents();
    ASSERT_EQ(clock.pendingSleepers(), 1);

    onScreen.cancel();
    test::runTask(std::move(running));
    clock.advance(60s);
    test::pumpEvents();
    EXPECT_EQ(accounts.macs.calls.size(), 1);
    EXPECT_EQ(accounts.checks.calls.size(), 1);
}

} // namespace
} // namespace quorell
