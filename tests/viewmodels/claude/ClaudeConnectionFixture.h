/*
 * Runs the connection model against servers and fakes that a test steers through plain fields, on
 * virtual time. SetUp starts the helper's server and the account session; the test then adjusts
 * the fields and calls makeModel(), which wires the model to them. Time stands still until
 * passTimeUntil() or runPassingTime() moves it, and the launcher reads that same clock, so a
 * launched helper comes up as the model's waits are let through. TearDown lets the model go before
 * the services it refers to.
 */
#pragma once

#include "base/notify/NotificationBus.h"
#include "localagent/claude/ClaudeHelperLaunching.h"
#include "services/auth/SignedInAccount.h"
#include "services/account/AccountSession.h"
#include "services/provideraccounts/ProviderAccountService.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/FakeIdentityClient.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/TestText.h"
#include "viewmodels/claude/ClaudeConnectionModel.h"
#include "viewmodels/claude/ClaudeRelayControl.h"

#include <QtCore/QJsonArray>

#include <chrono>
#include <memory>

namespace quorell::test {

using namespace std::chrono_literals;

// The helper app's launcher: a launch makes the helper answer after
// startsAfter of virtual time (never, without it).
class FakeHelperLauncher final : public ClaudeHelperLaunching
{
public:
    explicit FakeHelperLauncher(const Clock &clock)
        : m_clock(clock)
    {
    }

    // A launch is pending until it is answered or 60 s have gone by: launched at 0 and unanswered,
    // it still is at 59 s and no longer at 60 s.
    bool isLaunchPending() const override
    {
        return m_launchedAt && !m_answered && m_clock.monotonicNow() - *m_launchedAt < 60s;
    }
    std::optional<QString> helperAppURL() const override { return installedAt; }
    void launch(const QString &helperApp) override
    {
        // A second launch during a pending one is dropped: it isn't listed in launched and doesn't
        // move the start time, so the helper comes up no later for it.
        if (isLaunchPending())
            return;
        launched.append(helperApp);
        m_launchedAt = m_clock.monotonicNow();
        m_answered = false;
    }
    std::optional<Clock::Instant> launchedAt() const override { return m_launchedAt; }
    // The launch time stays, so isUp() goes on holding; what ends is the pending state, and
    // launch() works again.
    void markAnswered() override { m_answered = true; }

    bool answered() const { return m_answered; }
    // As if this process had launched the helper ago.
    void launchedBefore(std::chrono::seconds ago)
    {
        // Not added to launched, which keeps a test's count of real launches clean. With
        // startsAfter at 4 s, a launch 5 s ago is up at once and still pending; one 60 s ago is up
        // but pending no more.
        m_launchedAt = m_clock.monotonicNow() - ago;
        m_answered = false;
    }
    // The launched helper has come up.
    bool isUp() const { return m_launchedAt && startsAfter && m_clock.monotonicNow() - *m_launchedAt >= *startsAfter; }

    std::optional<QString> installedAt = QStringLiteral("/usr/lib/quorell/quorell-helper");
    // Counted from the launch: launched at 10 s, the helper is up from 14 s on.
    std::optional<std::chrono::seconds> startsAfter = 4s;
    QStringList launched;

private:
    const Clock &m_clock;
    std::optional<Clock::Instant> m_launchedAt;
    bool m_answered = false;
};

// This computer's local agent: the relay comes up at the connectedAtCheck-th
// look at it after a reconnect (never, without it).
class FakeRelayControl final : public ClaudeRelayControl
{
public:
    QString localAgentId() override { return agentId; }
    bool isRelayWantedForCurrentUser() const override { return wanted; }
    void markRelayWanted() override { wanted = true; }
    void clearRelayWanted() override
    {
        wanted = false;
        ++cleared;
    }
    QCoro::Task<void> reconnect() override
    {
        ++reconnects;
        // Looks made before this reconnect don't count towards the next connection.
        m_checks = 0;
        co_return;
    }
    // Asking moves the answer on: with connectedAtCheck at 3, two looks give false and the third
    // true. The order of the tests matters, as a look before any reconnect, or with no
    // connectedAtCheck, stops short of the counter.
    bool isConnected() const override { return reconnects > 0 && connectedAtCheck && ++m_checks >= *connectedAtCheck; }

    QString agentId = QStringLiteral("agent-here");
    bool wanted = false;
    int cleared = 0;
    int reconnects = 0;
    std::optional<int> connectedAtCheck = 1;

private:
    // Mutable because isConnected() is const yet counts its calls.
    mutable int m_checks = 0;
};

// The connection model over the real API client and provider account
// service against the fake backend, a helper of our own on loopback that
// checks its bearer secret, and fakes of the launcher and the relay.
class ClaudeConnectionFixture : public APIClientFixture
{
protected:
    static constexpr const char *helperSecret = "helper-s3cret";

    void SetUp() override
    {
        // Comes first because the session's service below is built on *client.
        APIClientFixture::SetUp();
        ASSERT_TRUE(helper.listen());
        identity.user = IdentityUser{.uid = QStringLiteral("uid-1")};
        accountSession = std::make_unique<AccountSession>(QStringLiteral("uid-1"));
        accountSession->expose(providerAccounts,
            accountSession->make<ProviderAccountService>(ProviderAccountService::Dependencies{.api = *client,
                .session = *accountSession,
                .notifications = notifications,
                .clock = clock}));
        // The handler reads statusBody when a request arrives, so a test can change the helper's
        // answer between two polls. A wrong or absent secret gets 401 and an empty object.
        helper.on("GET", "/v1/status").always([this](const fake::Request &request) {
            if (request.header("Authorization") != QByteArray("Bearer ") + helperSecret)
                return fake::Reply::json(QJsonObject(), 401);
            return fake::Reply::text(statusBody, "application/json");
        });
        helper.on("POST", "/v1/sign-in").always([this](const fake::Request &request) {
            if (request.header("Authorization") != QByteArray("Bearer ") + helperSecret)
                return fake::Reply::json(QJsonObject(), 401);
            return fake::Reply::empty(signInStatus);
        });
        serveAccounts({});
    }

    void TearDown() override
    {
        // Ends the waits the model still runs. A load a view started may keep
        // the model until its reply is in: it must end before the services go.
        const std::weak_ptr<ClaudeConnectionModel> released = model;
        // The weak pointer was taken first, so that it can tell when the last owner, perhaps a
        // running load, has let go. If no model was made it counts as expired at once.
        model.reset();
        pumpEvents();
        EXPECT_TRUE(pumpUntil([&released] { return released.expired(); }));
        // Goes before the base's TearDown, since the account service was given a reference to the
        // client.
        accountSession.reset();
        APIClientFixture::TearDown();
    }

    // helperRunning starts out true, so a test about launching has to clear it first or the helper
    // is up without a launch.
    bool isHelperUp() const { return helperRunning || launcher.isUp(); }

    // A second call replaces the model, so a reference from the first must not be used after it.
    ClaudeConnectionModel &makeModel(std::optional<QString> accountId = std::nullopt)
    {
        const int port = helper.port();
        ClaudeHelperClient helperClient(
            [this, port]() -> std::optional<ClaudeHelperClient::Endpoint> {
                // The server listens throughout; a helper that is down is played by giving no
                // endpoint. Both this state and secretGiven are read when the lambda runs, so
                // later changes to them reach a model already made.
                if (!isHelperUp())
                    return std::nullopt;
                return ClaudeHelperClient::Endpoint{port, QString::fromLatin1(secretGiven)};
            },
            ClaudeHelperClient::ephemeralSession());
        model = std::make_shared<ClaudeConnectionModel>(
            ClaudeConnectionModel::Dependencies{.helper = std::move(helperClient),
                .launcher = launcher,
                .relay = relay,
                .api = *client,
                .providerAccounts = providerAccounts,
                .signedIn = signedInAccount,
                .devSlot = devSlot,
                .clock = clock,
                .announcer = announcer},
            std::move(accountId));
        return *model;
    }

    static QJsonObject claudeAccount(const QString &id, const std::optional<QString> &agentId)
    {
        QJsonObject config{{QStringLiteral("transport"), QStringLiteral("local_agent")}};
        // Without an agent the key is left out altogether, not set to null.
        if (agentId)
            config.insert(QStringLiteral("local_agent_id"), *agentId);
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("provider"), QStringLiteral("claude_agent")},
            {QStringLiteral("display_name"), QStringLiteral("Claude")},
            {QStringLiteral("status"), QStringLiteral("healthy")},
            {QStringLiteral("scopes"), QJsonArray{QStringLiteral("chat")}}, {QStringLiteral("account_config"), config}};
    }

    void serveAccounts(const QJsonArray &accounts)
    {
        backend.on("GET", "/api/v1/provider-accounts").always(fake::Reply::json(accounts));
    }

    // Lets virtual time pass a step at a time whenever sleepers of the
    // model's waits sleep, until done holds; the time that passed.
    std::chrono::milliseconds passTimeUntil(const std::function<bool()> &done, int sleepers = 1,
        std::chrono::milliseconds step = 1s)
    {
        // Counts whole steps: what is done after 3.5 s is reported as 4 s with the default step.
        std::chrono::milliseconds passed{0};
        while (!done()) {
            // Time may move only once the expected waits are asleep. Advanced earlier, a wait
            // would start from the later time and seem to last longer. If neither comes about the
            // loop gives up, so the caller still has to check that done holds.
            if (!pumpUntil([&] { return done() || clock.pendingSleepers() >= sleepers; }))
                break;
            // The work may have ended without another sleep; a step added now would overstate the
            // time.
            if (done())
                break;
            clock.advance(step);
            passed += step;
        }
        return passed;
    }

    // Runs the task while virtual time passes; its result and the time.
    template <typename T>
    std::pair<T, std::chrono::milliseconds> runPassingTime(QCoro::Task<T> task, int sleepers = 1)
    {
        std::optional<T> result;
        // A QCoro task can be moved but not copied, so the lambda owns it and is mutable to pass
        // it on to co_await.
        startTaskNow([&result, task = std::move(task)](CancellationToken) mutable -> QCoro::Task<void> {
            result = co_await std::move(task);
        });
        const std::chrono::milliseconds passed = passTimeUntil([&] { return result.has_value(); }, sleepers);
        // A task that didn't finish yields a default T, which looks the same as a real result of
        // that value.
        return {result.value_or(T{}), passed};
    }

    fake::FakeBackend helper;
    QByteArray statusBody = R"({"helper_version":"1.2","claude":{"installed":true,"signed_in":true}})";
    int signInStatus = 202;
    // What the client is told, while the server checks against helperSecret: change it to have
    // requests refused with 401.
    QByteArray secretGiven = helperSecret;
    bool helperRunning = true;
    FakeIdentityClient identity;
    // Built from identity, which therefore has to stay declared above it.
    SignedInAccount signedInAccount{identity};
    NotificationBus notifications;
    OptionalRef<ProviderAccountService> providerAccounts;
    std::unique_ptr<AccountSession> accountSession;
    FakeHelperLauncher launcher{clock};
    FakeRelayControl relay;
    std::optional<int> devSlot;
    RecordingAnnouncer announcer;
    std::shared_ptr<ClaudeConnectionModel> model;
};

} // namespace quorell::test
