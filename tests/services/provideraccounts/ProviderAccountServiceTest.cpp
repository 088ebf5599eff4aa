// The account service through the real API client against the fake backend:
// its three caches, the end of its account's session, and what each change
// drops and announces.

#include "services/provideraccounts/ProviderAccountService.h"

#include "api/client/APIError.h"
#include "api/provideraccounts/ProviderAccountsAPI.h"
#include "api/provideraccounts/ProviderAccountsDidChange.h"
#include "base/notify/NotificationBus.h"
#include "services/account/AccountSession.h"
#include "services/provideraccounts/SignedInProviderAccounts.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/api/client/APIErrorOf.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TaskOutcome.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using Accounts = QList<ProviderAccount>;

QString accText(const char *text)
{
    return QString::fromUtf8(text);
}

// The display name repeats the id, so an account is told from another by its id alone.
QJsonObject accountJson(const QString &id)
{
    return QJsonObject{{accText("id"), id}, {accText("provider"), accText("openai")}, {accText("display_name"), id},
        {accText("status"), accText("healthy")}, {accText("scopes"), QJsonArray{accText("chat")}}};
}

fake::Reply accountsReply(const QStringList &ids)
{
    QJsonArray list;
    for (const QString &id : ids)
        list.append(accountJson(id));
    return fake::Reply::json(list);
}

// The reply names "a1" whichever account was checked. Tests tell checks apart by the path of the
// request, not by this field.
fake::Reply healthReply(const QString &status)
{
    return fake::Reply::json(QJsonObject{{accText("account_id"), accText("a1")}, {accText("status"), status},
        {accText("checked_at"), accText("2026-03-01T12:00:00Z")}});
}

// The status goes out exactly as written, so a test can send "Connected" beside "connected".
fake::Reply agentsReply(const QList<std::pair<const char *, const char *>> &agents)
{
    QJsonArray list;
    for (const auto &[agentId, status] : agents) {
        list.append(QJsonObject{{accText("id"), accText("row-") + accText(agentId)},
            {accText("agent_id"), accText(agentId)}, {accText("device_name"), accText("desk")},
            {accText("device_type"), accText("desktop")}, {accText("status"), accText(status)},
            {accText("created_at"), accText("2026-03-01T12:00:00Z")}});
    }
    return fake::Reply::json(list);
}

QStringList idsOf(const Accounts &accounts)
{
    QStringList ids;
    for (const ProviderAccount &account : accounts)
        ids.append(account.id);
    return ids;
}

// The service under test is real, and what it does is read from outside: requests counted at the
// fake backend show whether a cache answered, the test clock ages the caches, and the notices
// collected from the bus show what was announced.
class ProviderAccountServiceTest : public test::APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        startSession();
        // Observed once on the bus and not per session, so notices from services of later sessions
        // land in the same list.
        bus.observe<ProviderAccountsDidChange>(&context,
            [this](const ProviderAccountsDidChange &notice) { notices.append(notice); });
    }

    // A new session of "uid-1" with its service, as a sign-in makes it.
    void startSession()
    {
        // Ending the old session empties the service slot; expose() below fills it with the new
        // session's service, whose caches start empty.
        session.reset();
        session = std::make_unique<AccountSession>(accText("uid-1"));
        session->expose(service,
            session->make<ProviderAccountService>(ProviderAccountService::Dependencies{.api = *client,
                .session = *session,
                .notifications = bus,
                .clock = clock}));
    }

    // The user the API client sends as.
    void signInAs(const std::optional<QString> &uid) { signedIn = uid; }

    fake::Route &listing() { return backend.on("GET", "/api/v1/provider-accounts"); }
    fake::Route &health(const char *id = "a1")
    {
        return backend.on("POST", QByteArrayLiteral("/api/v1/provider-accounts/") + id + "/healthcheck");
    }
    // Adds the "/api/v1" prefix itself, whereas backend.on() needs the full path. The count runs
    // from the last clearRequests().
    qsizetype sentCount(const char *method, const QByteArray &path) const
    {
        return backend.requests(method, QByteArrayLiteral("/api/v1") + path).size();
    }
    qsizetype listings() const { return sentCount("GET", "/provider-accounts"); }
    qsizetype checks(const char *id = "a1") const
    {
        return sentCount("POST", QByteArrayLiteral("/provider-accounts/") + id + "/healthcheck");
    }

    // The arguments are ordered by how often tests vary them, not as checkHealth() takes them:
    // check("c1", true) forces, and check("c1", false, true) bypasses.
    QCoro::Task<ProviderAccountsAPI::HealthCheckResult> check(const char *configuration = "c1", bool force = false,
        bool bypass = false, const char *id = "a1")
    {
        return service->checkHealth(accText(id), accText(configuration), force, bypass);
    }

    NotificationBus bus;
    QObject context;
    QList<ProviderAccountsDidChange> notices;
    // Empty once the session ended.
    OptionalRef<ProviderAccountService> service;
    // Declared last so that it is destroyed first: the service goes while the bus, the notices and
    // the slot that refers to it are still there.
    std::unique_ptr<AccountSession> session;
};

// Gives 0 for no error and -1 for an error without an HTTP status, so neither can be mistaken for
// a status a test expects.
int statusOf(const std::optional<APIError> &error)
{
    return error ? error->httpStatus().value_or(-1) : 0;
}

// --- the account list

TEST_F(ProviderAccountServiceTest, SimultaneousReadsShareOneRequestAndTheCacheKeepsItsStartTime)
{
    const QDateTime startedAt = clock.now();
    // The held route takes the first request and the standing reply takes later ones. A second
    // request would therefore show up as "later" in a result.
    const auto held = listing().hold();
    listing().always(accountsReply({accText("later")}));
    test::TaskOutcome<Accounts> first;
    test::TaskOutcome<Accounts> second;
    auto a = test::collect(service->listAccounts(), first);
    auto b = test::collect(service->listAccounts(), second);
    // Both reads have started by now, so the second had to join the request in flight or send its
    // own.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    held->release(accountsReply({accText("a1"), accText("a2")}));
    ASSERT_TRUE(test::pumpUntil([&] { return first.done && second.done; }));
    EXPECT_EQ(idsOf(*first.value), (QStringList{accText("a1"), accText("a2")}));
    EXPECT_EQ(idsOf(*second.value), idsOf(*first.value));
    EXPECT_EQ(listings(), 1);

    // 20 seconds on, the list comes from the cache with its request's start.
    clock.advance(20s);
    const ProviderAccountService::AccountList cached = test::runTask(service->listAccountsWithFetchDate(false));
    EXPECT_EQ(cached.requestedAt, startedAt);
    EXPECT_EQ(idsOf(cached.accounts), idsOf(*first.value));
    EXPECT_EQ(listings(), 1);

    // Now 30 seconds after the request started, the list has expired: it was still served at 20
    // and is fetched again here.
    clock.advance(10s);
    EXPECT_EQ(idsOf(test::runTask(service->listAccounts())), QStringList{accText("later")});
    EXPECT_EQ(listings(), 2);
}

TEST_F(ProviderAccountServiceTest, AReadCutShortByADropReturnsTheNewerList)
{
    const auto held = listing().hold();
    listing().always(accountsReply({accText("newer")}));
    test::TaskOutcome<Accounts> read;
    auto running = test::collect(service->listAccounts(), read);
    // The drop has to come while the request is in flight; without this wait there might be
    // nothing to cut short.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));

    // The waiting read does not fail and does not return what it first asked for. It goes on to a
    // second request, which the standing reply answers with "newer".
    service->invalidateAccounts();
    ASSERT_TRUE(test::pumpUntil([&] { return read.done; }));
    ASSERT_TRUE(read.value) << read.errorType.toStdString();
    EXPECT_EQ(idsOf(*read.value), QStringList{accText("newer")});
    // Released only after the read has finished, which shows that the read did not wait for the
    // old answer.
    held->release(accountsReply({accText("older")}));
}

TEST_F(ProviderAccountServiceTest, AForcedReadReplacesTheOneInFlightAndTheWaitingReadsShareIt)
{
    const auto held = listing().hold();
    listing().always(accountsReply({accText("forced")}));
    test::TaskOutcome<Accounts> waiting;
    auto running = test::collect(service->listAccounts(), waiting);
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));

    // Moves the forced request's start away from the first one's, so requestedAt tells which of
    // the two requests the list came from.
    clock.advance(1s);
    const QDateTime forcedAt = clock.now();
    const ProviderAccountService::AccountList forced = test::runTask(service->listAccountsWithFetchDate(true));
    EXPECT_EQ(forced.requestedAt, forcedAt);
    ASSERT_TRUE(test::pumpUntil([&] { return waiting.done; }));
    ASSERT_TRUE(waiting.value) << waiting.errorType.toStdString();
    EXPECT_EQ(idsOf(*waiting.value), QStringList{accText("forced")});
    // One request is the held one and the other is the forced one. The waiting read took the
    // forced result without sending a third.
    EXPECT_EQ(listings(), 2);
    held->release(accountsReply({accText("replaced")}));
}

// A sign-out or a switch ends the session: what was waiting for an answer
// ends with Cancelled, the answer that lands afterwards changes nothing, and
// no read starts again.
TEST_F(ProviderAccountServiceTest, WhatWaitsWhenTheSessionEndsEndsCancelledAndItsAnswerChangesNothing)
{
    // Each row pairs a call with the route it will hang on and the answer that arrives too late.
    // The answers are successes, so a service that still acted on them would have something to
    // store or announce.
    const struct
    {
        const char *name;
        QByteArray method;
        QByteArray path;
        fake::Reply answer;
        std::function<QCoro::Task<void>(ProviderAccountService &)> run;
    } cases[] = {
        {"list", "GET", "/api/v1/provider-accounts", accountsReply({accText("mine")}),
            [](ProviderAccountService &s) -> QCoro::Task<void> { co_await s.listAccounts(); }},
        {"forced list", "GET", "/api/v1/provider-accounts", accountsReply({accText("mine")}),
            [](ProviderAccountService &s) -> QCoro::Task<void> { co_await s.listAccountsWithFetchDate(true); }},
        {"check", "POST", "/api/v1/provider-accounts/a1/healthcheck", healthReply(accText("healthy")),
            [](ProviderAccountService &s) -> QCoro::Task<void> {
                // Forced, because a forced check that succeeds announces a change. With a plain
                // check the empty list of notices below would prove nothing.
                co_await s.checkHealth(accText("a1"), accText("c1"), true, false);
            }},
        {"delete", "DELETE", "/api/v1/provider-accounts/a1", fake::Reply::json(QJsonObject{}),
            [](ProviderAccountService &s) { return s.deleteAccount(accText("a1"), std::nullopt); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row ended its session, so each row needs a new one, and no cached value can
        // answer in place of the request.
        startSession();
        backend.clearRequests();
        const auto held = backend.on(c.method, c.path).hold();
        test::TaskOutcome<void> outcome;
        auto running = test::collect(c.run(*service), outcome);
        ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));

        // The order matters: the request has arrived, the session ends, and only then is the
        // answer released. The slot must be empty at once, before the waiting call has finished.
        session.reset();
        EXPECT_FALSE(service);
        held->release(c.answer);
        ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(outcome.errorType, accText("CancellationError"));
        // Gives a late retry or notice the chance to happen before the counts are read. The single
        // request is the one that was held.
        test::pumpEvents();
        EXPECT_EQ(backend.requests().size(), 1);
        EXPECT_TRUE(notices.isEmpty());
    }
}

// What outlives the account reaches its service through the slot: while
// nobody is signed in nothing is asked.
TEST_F(ProviderAccountServiceTest, TheSignedInAccountsFailWithNoAuthTokenWhileNobodyIsSignedIn)
{
    // Built on the slot while it is still filled. The session ends afterwards, so the calls below
    // have to look at the slot when they are made and not at the service it held earlier.
    SignedInProviderAccounts accounts(service);
    session.reset();
    const auto isNoAuthToken = [](const std::optional<APIError> &error) {
        return error && error->caseAs<apierror::NoAuthToken>() != nullptr;
    };
    EXPECT_TRUE(isNoAuthToken(test::apiErrorOf(accounts.listAccounts({}))));
    EXPECT_TRUE(isNoAuthToken(test::apiErrorOf(accounts.checkHealth(accText("a1"), accText("c1"), false, false, {}))));
    EXPECT_TRUE(isNoAuthToken(test::apiErrorOf(accounts.isMacConnected(std::nullopt, {}))));
    EXPECT_TRUE(isNoAuthToken(test::apiErrorOf(accounts.deleteAccount(accText("a1"), std::nullopt, {}))));
    // With no service there is nothing to drop. The call returns without an error, unlike the
    // reads above.
    accounts.invalidateAccounts();
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ProviderAccountServiceTest, AFailedListIsNotKept)
{
    // The failure is given once and the good list from then on. The clock does not move between
    // the two reads, so the second request shows the failure was not cached, unlike a failed
    // health check.
    listing().once(fake::Reply::json(QJsonObject{{accText("detail"), accText("down")}}, 500));
    listing().always(accountsReply({accText("a1")}));
    EXPECT_EQ(statusOf(test::apiErrorOf(service->listAccounts())), 500);
    EXPECT_EQ(idsOf(test::runTask(service->listAccounts())), QStringList{accText("a1")});
    EXPECT_EQ(listings(), 2);
}

TEST_F(ProviderAccountServiceTest, TheBootstrapSeedIsServedLikeAFetchedList)
{
    listing().always(accountsReply({accText("fetched")}));
    // Taken before the list is requested and handed back with the result when it is stored.
    const FillTicket ticket = service->accountsFillTicket(accText("uid-1"));
    // Goes to the API directly, past the service, so the service holds no list until
    // storeAccountsFill() gives it one.
    const Accounts bootstrapped = test::runTask(ProviderAccountsAPI::listAccounts(accText("uid-1"), *client));
    service->storeAccountsFill(accText("uid-1"), bootstrapped, ticket);
    // Forgets the bootstrap's own request, so that listings() below counts only what the service
    // sends.
    backend.clearRequests();
    // The clock has not moved since the ticket was taken. The read 5 seconds later must report
    // this time and not its own.
    const QDateTime seededAt = clock.now();
    clock.advance(5s);
    const ProviderAccountService::AccountList list = test::runTask(service->listAccountsWithFetchDate(false));
    EXPECT_EQ(idsOf(list.accounts), QStringList{accText("fetched")});
    EXPECT_EQ(list.requestedAt, seededAt);
    EXPECT_EQ(listings(), 0);
}

// --- health checks and connected agents

TEST_F(ProviderAccountServiceTest, AFailedCheckAnswersAgainUntilItExpiresUnlessBypassedOrForced)
{
    health().once(fake::Reply::json(QJsonObject{{accText("detail"), accText("boom")}}, 500));
    health().always(healthReply(accText("healthy")));
    EXPECT_EQ(statusOf(test::apiErrorOf(check())), 500);
    // The repeated 500 comes from the cache: the route would now answer "healthy", and the request
    // count stays at one.
    EXPECT_EQ(statusOf(test::apiErrorOf(check())), 500);
    EXPECT_EQ(checks(), 1);
    // One second short of the window. The next test finds the failure gone at 300 seconds.
    clock.advance(299s);
    EXPECT_EQ(statusOf(test::apiErrorOf(check())), 500);
    EXPECT_EQ(checks(), 1);

    // Another configuration of the account is another check.
    EXPECT_EQ(test::runTask(check("c2")).status, accText("healthy"));
    EXPECT_EQ(checks(), 2);
    // Bypassing asks again without dropping; what it gets is kept.
    EXPECT_EQ(test::runTask(check("c1", false, true)).status, accText("healthy"));
    EXPECT_EQ(test::runTask(check()).status, accText("healthy"));
    // The three requests are the failed one for c1, the one for c2 and the bypassing one for c1.
    // The plain check after it was answered from what the bypass stored, in place of the failure.
    EXPECT_EQ(checks(), 3);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ProviderAccountServiceTest, AFailedCheckExpiresAfterItsWindow)
{
    health().once(fake::Reply::json(QJsonObject{{accText("detail"), accText("boom")}}, 500));
    health().always(healthReply(accText("healthy")));
    EXPECT_EQ(statusOf(test::apiErrorOf(check())), 500);
    // Exactly at the limit the failure no longer counts, so the window includes 299 seconds and
    // excludes 300.
    clock.advance(300s);
    EXPECT_EQ(test::runTask(check()).status, accText("healthy"));
}

TEST_F(ProviderAccountServiceTest, AForcedCheckThatSucceedsDropsTheListAndAnnouncesOnce)
{
    listing().always(accountsReply({accText("a1")}));
    health().once(fake::Reply::json(QJsonObject{{accText("detail"), accText("boom")}}, 500));
    health().always(healthReply(accText("healthy")));
    // Fills the list cache first; otherwise the second listing request at the end would not show
    // that anything was dropped.
    test::runTask(service->listAccounts());

    // A forced check that fails announces nothing.
    EXPECT_EQ(statusOf(test::apiErrorOf(check("c1", true))), 500);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(test::runTask(check("c1", true)).status, accText("healthy"));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.first().identityUserId, accText("uid-1"));
    // The notice says whose accounts changed but not what they are now, so a listener that needs
    // them has to read the list again.
    EXPECT_FALSE(notices.first().accounts);
    test::runTask(service->listAccounts());
    EXPECT_EQ(listings(), 2);
}

TEST_F(ProviderAccountServiceTest, OnlyAnAgentStatusOfExactlyConnectedCounts)
{
    // In the first reply one agent is "connected" and one "Connected". In the second none has the
    // exact word.
    fake::Route &statuses = backend.on("GET", "/api/v1/local-agents/status");
    statuses.once(agentsReply({{"mac-a", "connected"}, {"mac-b", "Connected"}}));
    statuses.always(agentsReply({{"mac-b", "Connected"}, {"mac-c", "offline"}}));

    // Without an id the question is whether any agent is connected; with one it is about that
    // agent. Ids are compared by case too, so "MAC-A" is not "mac-a".
    EXPECT_TRUE(test::runTask(service->isMacConnected(std::nullopt)));
    EXPECT_TRUE(test::runTask(service->isMacConnected(accText("mac-a"))));
    EXPECT_FALSE(test::runTask(service->isMacConnected(accText("mac-b"))));
    EXPECT_FALSE(test::runTask(service->isMacConnected(accText("MAC-A"))));
    // Four questions were answered from one fetched status list.
    EXPECT_EQ(sentCount("GET", "/local-agents/status"), 1);

    // After 10 seconds the statuses are fetched again. The new reply still has "Connected" for
    // mac-b, which does not count, so the answer turns false.
    clock.advance(10s);
    EXPECT_FALSE(test::runTask(service->isMacConnected(std::nullopt)));
    EXPECT_EQ(sentCount("GET", "/local-agents/status"), 2);
}

// --- changes

struct ChangeCase
{
    const char *name;
    QByteArray method;
    // Without the "/api/v1" prefix, which the tests add for the route and sentCount() adds for the
    // count.
    QByteArray path;
    fake::Reply reply;
    std::function<QCoro::Task<void>(ProviderAccountService &)> run;
    // True if the change must also drop the kept health check of "a1". There is no such flag for
    // the account list, because every change here drops it.
    bool dropsChecks;
};

// Turns a task with a result into one without, so that different calls fit the one type of
// ChangeCase::run. The task is taken by value, which keeps it in this coroutine's frame while it
// is awaited.
QCoro::Task<void> ignoring(auto task)
{
    co_await std::move(task);
}

// One table serves both the test of changes that succeed and the test of changes that fail, so a
// new kind of change added here is held to both. Update, delete and switching the server type drop
// the health checks; the others leave them.
QList<ChangeCase> changeCases()
{
    using namespace ProviderAccountsAPI;
    const fake::Reply account = fake::Reply::json(accountJson(accText("a1")));
    return {
        {"create", "POST", "/provider-accounts", account,
            [](ProviderAccountService &s) {
                return ignoring(s.createAccount({.provider = accText("openai"),
                    .apiKey = accText("sk-test"),
                    .displayName = accText("Mine"),
                    .scopes = {accText("chat")}}));
            },
            false},
        {"update", "PATCH", "/provider-accounts/a1", account,
            [](ProviderAccountService &s) {
                return ignoring(s.updateAccount(accText("a1"), {.displayName = accText("Renamed")}));
            },
            true},
        {"delete", "DELETE", "/provider-accounts/a1", fake::Reply::json(QJsonObject{}),
            [](ProviderAccountService &s) { return s.deleteAccount(accText("a1"), accText("uid-1")); }, true},
        {"initialize", "POST", "/provider-accounts/a1/initialize",
            fake::Reply::json(
                QJsonObject{{accText("status"), accText("ready")}, {accText("account_id"), accText("a1")}}),
            [](ProviderAccountService &s) { return ignoring(s.initializeAccount(accText("a1"))); }, false},
        {"switch server type", "POST", "/provider-accounts/a1/switch-server-type",
            fake::Reply::json(
                QJsonObject{{accText("account"), accountJson(accText("a1"))}, {accText("agents"), QJsonArray{}}}),
            [](ProviderAccountService &s) {
                return ignoring(s.switchServerType(accText("a1"), accText("openai_compatible")));
            },
            true},
        {"OpenRouter exchange", "POST", "/provider-accounts/openrouter/oauth/exchange", account,
            [](ProviderAccountService &s) {
                return ignoring(s.exchangeOpenRouterCode(
                    {.code = accText("code"), .codeVerifier = accText("v"), .displayName = accText("OR"), .scopes = {}},
                    accText("uid-1")));
            },
            false},
        {"Codex poll success", "POST", "/provider-accounts/codex/poll",
            fake::Reply::json(QJsonObject{{accText("status"), accText("success")}}),
            [](ProviderAccountService &s) {
                // A Codex poll is finished by "success" as well as by "complete", and this reply
                // has no account id. Both words therefore need a row.
                return ignoring(s.pollCodexDeviceLogin({.deviceAuthId = accText("d"), .userCode = accText("u")}));
            },
            false},
        {"Codex poll complete", "POST", "/provider-accounts/codex/poll",
            fake::Reply::json(
                QJsonObject{{accText("status"), accText("complete")}, {accText("account_id"), accText("a2")}}),
            [](ProviderAccountService &s) {
                return ignoring(s.pollCodexDeviceLogin({.deviceAuthId = accText("d"), .userCode = accText("u")}));
            },
            false},
        {"Entra poll complete", "POST", "/provider-accounts/azure/entra/poll",
            fake::Reply::json(QJsonObject{{accText("status"), accText("complete")}}),
            [](ProviderAccountService &s) { return ignoring(s.pollAzureEntraDeviceLogin(accText("flow"))); }, false},
    };
}

TEST_F(ProviderAccountServiceTest, EveryChangeDropsWhatItMadeStaleAndAnnouncesOnce)
{
    listing().always(accountsReply({accText("a1")}));
    health().always(healthReply(accText("healthy")));
    for (const ChangeCase &change : changeCases()) {
        SCOPED_TRACE(change.name);
        // Both caches are filled before the change and the records cleared after, so the counts
        // below cover just the change and the reads that follow it.
        test::runTask(service->listAccounts());
        test::runTask(check());
        backend.clearRequests();
        notices.clear();
        backend.on(change.method, QByteArrayLiteral("/api/v1") + change.path).once(change.reply);

        test::runTask(change.run(*service));
        EXPECT_EQ(sentCount(change.method, change.path), 1);
        ASSERT_EQ(notices.size(), 1);
        EXPECT_EQ(notices.first().identityUserId, accText("uid-1"));
        EXPECT_FALSE(notices.first().accounts);
        test::runTask(service->listAccounts());
        // One request means that the change dropped the list filled above; from an intact cache it
        // would be none.
        EXPECT_EQ(listings(), 1);
        test::runTask(check());
        // After "update" the check is asked again, giving 1. After "create" it is still served
        // from the cache, giving 0.
        EXPECT_EQ(checks(), change.dropsChecks ? 1 : 0);
    }
}

TEST_F(ProviderAccountServiceTest, AFailedChangeLeavesTheCachesAndListenersAlone)
{
    listing().always(accountsReply({accText("a1")}));
    health().always(healthReply(accText("healthy")));
    const QList<int> statuses{404, 409, 422, 500};
    int index = 0;
    for (const ChangeCase &change : changeCases()) {
        // The statuses go round as the changes advance: create gets 404, update 409, delete 422,
        // initialize 500, and switching the server type 404 again.
        const int status = statuses[index++ % statuses.size()];
        SCOPED_TRACE(std::string(change.name) + " " + std::to_string(status));
        test::runTask(service->listAccounts());
        test::runTask(check());
        backend.clearRequests();
        backend.on(change.method, QByteArrayLiteral("/api/v1") + change.path)
            .once(fake::Reply::json(QJsonObject{{accText("detail"), accText("refused")}}, status));

        // The backend's status must reach the caller as it was, not only the fact of a failure.
        EXPECT_EQ(statusOf(test::apiErrorOf(change.run(*service))), status);
        test::runTask(service->listAccounts());
        test::runTask(check());
        // The clock stands still in this test, so a request here could only mean that the failed
        // change had dropped a cache.
        EXPECT_EQ(listings(), 0);
        EXPECT_EQ(checks(), 0);
    }
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ProviderAccountServiceTest, PollsThatAreNotFinishedAndTheFormsOtherStepsChangeNothing)
{
    listing().always(accountsReply({accText("a1")}));
    // The second reply has a capital S. It is handed to the caller as received but does not count
    // as finished, since the status is compared by case.
    backend.on("POST", "/api/v1/provider-accounts/codex/poll")
        .once(fake::Reply::json(QJsonObject{{accText("status"), accText("pending")}}))
        .once(fake::Reply::json(QJsonObject{{accText("status"), accText("Success")}}));
    // "authorized" is a step on the way; for this poll only "complete" appears in the table of
    // changes.
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/poll")
        .always(fake::Reply::json(QJsonObject{{accText("status"), accText("authorized")}}));
    backend.on("POST", "/api/v1/provider-accounts/a1/refresh")
        .always(fake::Reply::json(QJsonObject{{accText("status"), accText("ok")},
            {accText("models"),
                QJsonArray{QJsonObject{{accText("id"), accText("m1")}, {accText("name"), accText("M1")}}}}}));
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/cancel").always(fake::Reply::json(QJsonObject{}));
    test::runTask(service->listAccounts());

    const ProviderAccountsAPI::CodexPollRequest poll{.deviceAuthId = accText("d"), .userCode = accText("u")};
    EXPECT_EQ(test::runTask(service->pollCodexDeviceLogin(poll)).status, accText("pending"));
    EXPECT_EQ(test::runTask(service->pollCodexDeviceLogin(poll)).status, accText("Success"));
    EXPECT_EQ(test::runTask(service->pollAzureEntraDeviceLogin(accText("flow"))).status, accText("authorized"));
    EXPECT_EQ(test::runTask(service->refreshAccount(accText("a1"))).size(), 1);
    test::runTask(service->cancelAzureEntraLogin(accText("flow")));

    test::runTask(service->listAccounts());
    // The one request is the first read's. The records were not cleared, so the last read was
    // answered from the cache after all five calls.
    EXPECT_EQ(listings(), 1);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(ProviderAccountServiceTest, DeletingDropsTheAccountsChecksUnderEveryConfiguration)
{
    health().always(healthReply(accText("healthy")));
    health("a2").always(healthReply(accText("healthy")));
    backend.on("DELETE", "/api/v1/provider-accounts/a1").always(fake::Reply::json(QJsonObject{}));
    // Two configurations of a1 and one of a2 are kept before the delete, to show how far the drop
    // reaches.
    test::runTask(check("c1"));
    test::runTask(check("c2"));
    test::runTask(check("c1", false, false, "a2"));
    EXPECT_EQ(checks(), 2);

    // No expected user is given here, and the delete goes ahead for whoever is signed in.
    test::runTask(service->deleteAccount(accText("a1"), std::nullopt));
    EXPECT_EQ(notices.size(), 1);
    test::runTask(check("c1"));
    test::runTask(check("c2"));
    // Two requests from before the delete and two after it: both configurations of a1 were
    // dropped, though the delete names only the account.
    EXPECT_EQ(checks(), 4);
    test::runTask(check("c1", false, false, "a2"));
    // Still the one request from the start, so the check kept for a2 survived the delete of a1.
    EXPECT_EQ(checks("a2"), 1);
}

TEST_F(ProviderAccountServiceTest, ChangesForTheUserSignedInBeforeASwitchAreRefused)
{
    backend.on("DELETE", "/api/v1/provider-accounts/a1").always(fake::Reply::json(QJsonObject{}));
    backend.on("POST", "/api/v1/provider-accounts/openrouter/oauth/exchange")
        .always(fake::Reply::json(accountJson(accText("a1"))));
    // The session still belongs to "uid-1" while the client now sends as "uid-2", which is the
    // state during a switch. Both calls name "uid-1" as the user they were meant for.
    signInAs(accText("uid-2"));

    const std::optional<APIError> deleted = test::apiErrorOf(service->deleteAccount(accText("a1"), accText("uid-1")));
    ASSERT_TRUE(deleted);
    EXPECT_NE(deleted->caseAs<apierror::NoAuthToken>(), nullptr);
    const std::optional<APIError> exchanged = test::apiErrorOf(service->exchangeOpenRouterCode(
        {.code = accText("code"), .codeVerifier = accText("v"), .displayName = accText("OR"), .scopes = {}},
        accText("uid-1")));
    ASSERT_TRUE(exchanged);
    EXPECT_NE(exchanged->caseAs<apierror::NoAuthToken>(), nullptr);
    // Both routes would have answered with success, so the refusal came before anything was sent
    // and not from the backend.
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_TRUE(notices.isEmpty());
}

// --- refreshing every account

TEST_F(ProviderAccountServiceTest, RefreshingAllAccountsGoesOnPastAFailureAndLogsIt)
{
    const auto models =
        fake::Reply::json(QJsonObject{{accText("status"), accText("ok")}, {accText("models"), QJsonArray{}}});
    // The first listing is empty and later ones have three accounts, so the two refreshes below
    // see different lists.
    listing().once(accountsReply({})).always(accountsReply({accText("a1"), accText("a2"), accText("a3")}));
    backend.on("POST", "/api/v1/provider-accounts/a1/refresh").always(models);
    backend.on("POST", "/api/v1/provider-accounts/a2/refresh")
        .always(fake::Reply::json(QJsonObject{{accText("detail"), accText("down")}}, 500));
    backend.on("POST", "/api/v1/provider-accounts/a3/refresh").always(models);

    test::runTask(service->refreshAllAccounts());
    // With no accounts the list itself is the only request.
    EXPECT_EQ(backend.requests().size(), 1);

    // The empty list is cached by now. Without this drop the second refresh would find no accounts
    // and send nothing.
    service->invalidateAccounts();
    const test::LogCapture log("quorell.ProviderAccountService");
    test::runTask(service->refreshAllAccounts());
    // a3 comes after the failing a2 in the list, so its request shows that the refresh went on.
    for (const char *id : {"a1", "a2", "a3"})
        EXPECT_EQ(sentCount("POST", QByteArrayLiteral("/provider-accounts/") + id + "/refresh"), 1) << id;
    // One line for the one failure: the accounts that were refreshed without trouble add nothing
    // under this category.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(accText("Failed to refresh models for account a2: ")))
        << log.lines().first().toStdString();
}

} // namespace
} // namespace quorell
