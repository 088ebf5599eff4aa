// The AI connections list over deferred services: loads overtaken by newer
// ones, connection tests with their attempts and timed results, the delete
// confirmation's agent look-up and the delete.

#include "viewmodels/settings/ProviderKeysViewModel.h"

#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "models/workspace/Wyrle.h"
#include "tests/support/Async.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/settings/ProviderKeysFixture.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using test::providerKeysHttpFailure;
using test::pumpUntil;
using test::runTask;
using test::u8;
using Phase = ProviderAccountTestActionState::Phase;

// Holds back the services' answers so that a test decides when, and in which order, they land: a
// call is recorded with its arguments, and its reply is finished or failed by hand. Tests mostly
// start a task, look at the state in between, answer the reply and then run the task to its end.
// Time is moved by hand through the fixture's clock, which makes durations and the clearing of
// results exact. answerList() and its counter keep reload answers in step with the list calls, and
// the delete suite builds on the same helpers.
ProviderAccount keyAccount(const char *id, const char *provider = "openai")
{
    return ProviderAccount{.id = u8(id),
        .provider = u8(provider),
        .displayName = u8(id).toUpper(),
        .status = u8("healthy")};
}

// Keeps the list's order, so comparing the result checks order as well as membership.
QStringList idsOf(const QList<ProviderAccount> &accounts)
{
    QStringList ids;
    for (const ProviderAccount &account : accounts)
        ids.append(account.id);
    return ids;
}

// The result names "a1" whichever account is tested. Tests of "a2" and later still expect the
// state under their own id, so a row is keyed by the account passed in and not by the id in the
// answer.
ProviderAccountsAPI::HealthCheckResult healthOf(const char *status, std::optional<TextMap> details = std::nullopt)
{
    return {.accountId = u8("a1"),
        .status = u8(status),
        .details = std::move(details),
        .checkedAt = u8("2026-03-01T12:00:00Z")};
}

Wyrle wyrleNamed(const char *id, const char *name)
{
    Wyrle wyrle;
    wyrle.id = u8(id);
    wyrle.name = u8(name);
    return wyrle;
}

// The unrelated entry comes first on purpose: a look-up that took the first account instead of
// matching the id would report "Nobody".
WyrleProviderAccounts usingAgents(const char *accountId, QStringList agents)
{
    return {.accounts = {WyrleProviderAccount{.id = u8("other"), .agents = {u8("Nobody")}},
                WyrleProviderAccount{.id = u8(accountId), .agents = std::move(agents)}}};
}

// Gives numbers and flags as text too, so a duration is compared with "2004" and a flag with
// "true".
QString textOf(const test::RecordingAnalyticsClient::Event &event, const char *key)
{
    return event[u8(key)].toPlainText();
}

// Shared by both suites here; the delete suite derives from it and so uses the same count of
// answered lists.
class ProviderKeysViewModelTest : public test::ProviderKeysFixture
{
protected:
    // Answers the newest list call, once it is made.
    void answerList(const QList<ProviderAccount> &list)
    {
        // The reload is called only once the reply before it has been processed, hence the wait.
        // With answeredLists at 0 it waits for a first call and answers calls[0]. A failed
        // assertion leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(pumpUntil([&] { return accounts.lists.calls.size() > answeredLists; }));
        accounts.lists.calls[answeredLists++].reply.finish(list);
    }

    // Starts a test of the account and answers its health check.
    void testWith(const ProviderAccount &account, const ProviderAccountsAPI::HealthCheckResult &result)
    {
        // A QCoro task starts running at once, so the health check is already recorded when last()
        // is read on the next line. The helper fits answered checks only: a check that throws
        // makes no reload, and answerList() would wait in vain.
        QCoro::Task<void> test = model->testAccount(account);
        accounts.checks.calls.last().reply.finish(result);
        answerList({account});
        runTask(std::move(test));
    }

    // Index of the next list call to answer. Replies given directly through lists.calls don't move
    // it, so a test that mixes both ways must set it itself.
    qsizetype answeredLists = 0;
};

TEST_F(ProviderKeysViewModelTest, OnlyTheNewestLoadAppliesItsAccountsAndEndsLoading)
{
    // The list counts as loading before any load was asked for.
    EXPECT_TRUE(model->loading());
    QCoro::Task<void> older = model->load();
    QCoro::Task<void> newer = model->load();
    // Index 1 is the newer load, answered while the older one is still open.
    accounts.lists.calls[1].reply.finish({keyAccount("a2")});
    runTask(std::move(newer));
    EXPECT_FALSE(model->loading());
    EXPECT_EQ(idsOf(model->providerAccounts()), QStringList{u8("a2")});

    // The older one ends last, with other accounts, then a third is running
    // when the older one fails: neither touches the list nor the flag.
    QCoro::Task<void> third = model->load();
    // The failure of an overtaken load is dropped like its accounts would be: no error message,
    // and the flag still belongs to the third load.
    accounts.lists.calls[0].reply.fail(providerKeysHttpFailure(500));
    runTask(std::move(older));
    EXPECT_TRUE(model->loading());
    EXPECT_EQ(model->lastErrorMessage(), std::nullopt);
    accounts.lists.calls[2].reply.finish({keyAccount("a3")});
    runTask(std::move(third));
    EXPECT_EQ(idsOf(model->providerAccounts()), QStringList{u8("a3")});
    EXPECT_FALSE(model->loading());
}

TEST_F(ProviderKeysViewModelTest, AFailedLoadKeepsTheAccountsUntilALaterLoadClearsItsError)
{
    QCoro::Task<void> first = model->load();
    accounts.lists.calls[0].reply.finish({keyAccount("a1")});
    runTask(std::move(first));

    // Captured from here on, so the log holds lines of the failing load and the one after it.
    test::LogCapture log;
    QCoro::Task<void> failing = model->load();
    accounts.lists.calls[1].reply.fail(providerKeysHttpFailure(503, u8("busy")));
    runTask(std::move(failing));
    EXPECT_EQ(model->lastErrorMessage(), u8("HTTP 503: busy"));
    EXPECT_EQ(idsOf(model->providerAccounts()), QStringList{u8("a1")});
    EXPECT_FALSE(model->loading());
    // The log line names the error's type, while the message on the model carries the status and
    // the body.
    EXPECT_TRUE(log.lines().contains(u8("❌ Failed to load provider accounts: APIError")));

    QCoro::Task<void> again = model->load();
    // An empty answer is a real result and replaces the old accounts; only a failure keeps them.
    accounts.lists.calls[2].reply.finish({});
    runTask(std::move(again));
    EXPECT_EQ(model->lastErrorMessage(), std::nullopt);
    EXPECT_TRUE(model->providerAccounts().isEmpty());
}

TEST_F(ProviderKeysViewModelTest, AHealthyTestShowsSuccessForTwoSecondsAndCountsAfterTheReload)
{
    ProviderAccount account = keyAccount("a1", "hermes");
    // The spaces and the capital are there for the event below, which must report the transport
    // trimmed and in lower case, as "direct".
    account.accountConfig = QMap<QString, AnyCodable>{{u8("transport"), AnyCodable{u8(" Direct ")}}};
    QCoro::Task<void> test = model->testAccount(account);
    EXPECT_EQ(model->testActionState(u8("a1")).phase, Phase::testing);
    // The check is already out before any waiting: forced, not bypassed, and sent with the
    // account's configuration key.
    ASSERT_EQ(accounts.checks.argsSent(),
        QStringList{u8("a1 ") + account.configurationKey() + u8(" force=1 bypass=0")});

    // Moved before the reply, so the 2004 ms are the check's own time and come back as the event's
    // duration_ms.
    clock.advance(2004ms);
    accounts.checks.calls[0].reply.finish(healthOf("healthy"));
    ASSERT_TRUE(pumpUntil([&] { return accounts.lists.calls.size() == 1; }));
    // Shown before the reload ends; counted only after it.
    EXPECT_EQ(model->testActionState(u8("a1")),
        (ProviderAccountTestActionState{.phase = Phase::success, .message = u8("Connection successful!")}));
    // value() gives 0 for an id with no entry, so this holds whether or not the count exists yet.
    EXPECT_EQ(model->finishedTests().value(u8("a1")), 0);
    answerList({account});
    runTask(std::move(test));
    EXPECT_EQ(model->finishedTests().value(u8("a1")), 1);

    const auto intent = sent("provider_setup_intent");
    ASSERT_EQ(intent.size(), 1);
    EXPECT_EQ(textOf(intent[0], "action"), u8("test"));
    EXPECT_EQ(textOf(intent[0], "provider"), u8("hermes"));
    EXPECT_EQ(textOf(intent[0], "flow_id"), u8("none"));
    EXPECT_EQ(textOf(intent[0], "retry_of"), u8("none"));
    EXPECT_EQ(textOf(intent[0], "origin"), u8("manual"));
    EXPECT_EQ(textOf(intent[0], "selected_connection"), u8("direct"));
    const QString attemptId = textOf(intent[0], "attempt_id");
    // Comparing the id with its own lower-case form checks the case without fixing the value,
    // which differs from run to run.
    EXPECT_EQ(attemptId, attemptId.toLower());
    ASSERT_EQ(sent("provider_setup_started").size(), 1);
    EXPECT_EQ(textOf(sent("provider_setup_started")[0], "cache_hit"), u8("none"));
    const auto result = sent("provider_setup_result");
    ASSERT_EQ(result.size(), 1);
    // The intent and the result must carry the same attempt id, or the two events couldn't be
    // matched.
    EXPECT_EQ(textOf(result[0], "attempt_id"), attemptId);
    EXPECT_EQ(textOf(result[0], "outcome"), u8("success"));
    EXPECT_EQ(textOf(result[0], "failure_category"), u8("none"));
    EXPECT_EQ(textOf(result[0], "resolved_route"), u8("direct"));
    EXPECT_EQ(textOf(result[0], "relay_state"), u8("not_applicable"));
    EXPECT_EQ(textOf(result[0], "duration_ms"), u8("2004"));
    const auto health = sent("provider_account_update");
    ASSERT_EQ(health.size(), 1);
    EXPECT_EQ(textOf(health[0], "provider"), u8("hermes"));
    EXPECT_EQ(textOf(health[0], "field_updated"), u8("health_check"));
    EXPECT_EQ(textOf(health[0], "test_success"), u8("true"));

    // The clock has stood still since the reply, so 1999 ms is one short of the two seconds.
    // Pumping events gives a clearing that came too early the chance to show before the check.
    clock.advance(1999ms);
    test::pumpEvents();
    EXPECT_EQ(model->testActionState(u8("a1")).phase, Phase::success);
    clock.advance(1ms);
    ASSERT_TRUE(pumpUntil([&] { return model->testActionStates().isEmpty(); }));
}

TEST_F(ProviderKeysViewModelTest, AnUnhealthyStatusShowsItsMessageAndKeepsTheFailureUntilTheRowClears)
{
    struct Case
    {
        const char *status;
        std::optional<TextMap> details;
        const char *message;
        const char *category;
    };
    // A missing message falls back to "Connection failed", but a present, empty one is shown as it
    // is, as in the quota case. "disconnected" splits on its details: with an agent_id it is
    // not_found, without one relay_offline. A status that isn't recognised ends as unknown.
    const Case cases[] = {
        {"invalid", TextMap{{u8("message"), u8("Key revoked")}}, "Key revoked", "auth_rejected"},
        {"invalid", std::nullopt, "Connection failed", "auth_rejected"},
        {"disconnected", TextMap{{u8("agent_id"), u8("m1")}}, "Connection failed", "not_found"},
        {"disconnected", TextMap{}, "Connection failed", "relay_offline"},
        {"quota_exceeded", TextMap{{u8("message"), u8("")}}, "", "refused"},
        {"unknown", std::nullopt, "Connection failed", "verification_failed"},
        {"strange", std::nullopt, "Connection failed", "unknown"},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // Ids run from a1 to a7, so no case is taken for a second test of the same row. The
        // reloads list just the account under test, yet the earlier failures stay, as the a1
        // checks after the loop rely on.
        const QByteArray id = "a" + QByteArray::number(++index);
        const ProviderAccount account = keyAccount(id.constData());
        testWith(account, healthOf(c.status, c.details));
        EXPECT_EQ(model->testActionState(account.id),
            (ProviderAccountTestActionState{.phase = Phase::failure, .message = u8(c.message)}));
        EXPECT_EQ(textOf(sent("provider_setup_result").last(), "failure_category"), u8(c.category));
        EXPECT_EQ(textOf(sent("provider_setup_result").last(), "outcome"), u8("failure"));
        EXPECT_EQ(textOf(sent("provider_account_update").last(), "test_success"), u8("false"));
        ASSERT_TRUE(model->shownTestFailures().contains(account.id));
        EXPECT_EQ(json::rawValue(model->shownTestFailures()[account.id].category), u8(c.category));
    }

    // Shown twice, reported once; gone with the result.
    model->testFailureShown(u8("a1"));
    model->testFailureShown(u8("a1"));
    // An id without a shown failure is ignored and sends nothing.
    model->testFailureShown(u8("nobody"));
    const auto shown = sent("provider_setup_error_shown");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(textOf(shown[0], "failure_category"), u8("auth_rejected"));
    EXPECT_EQ(textOf(shown[0], "attempt_id"), model->shownTestFailures()[u8("a1")].attempt.id);
    // The clock didn't move during the loop, so all seven results fall due together.
    clock.advance(2s);
    ASSERT_TRUE(pumpUntil([&] { return model->testActionStates().isEmpty(); }));
    EXPECT_TRUE(model->shownTestFailures().isEmpty());
}

TEST_F(ProviderKeysViewModelTest, AFailedHealthCheckIsAFailureWithoutReloadOrHealthEvent)
{
    struct Case
    {
        const char *provider;
        const char *relay;
    };
    // A failed request tells nothing about the relay, so a relay provider reports "unknown". So
    // does a provider name that isn't recognised, while openai has no relay to report.
    for (const Case c : {Case{"openai", "not_applicable"}, Case{"hermes", "unknown"}, Case{"Typo", "unknown"}}) {
        SCOPED_TRACE(c.provider);
        // Each round tests "a1" again. A rebuilt model starts its count afresh and a cleared
        // client its events, so the checks for exactly one hold in every round.
        remake();
        analytics.client.clear();
        const ProviderAccount account = keyAccount("a1", c.provider);
        QCoro::Task<void> test = model->testAccount(account);
        accounts.checks.calls.last().reply.fail(providerKeysHttpFailure(401, u8("nope")));
        const qsizetype lists = accounts.lists.calls.size();
        // No list reply is prepared, so a test that reloaded after the failed request would not
        // come to its end here.
        runTask(std::move(test));

        EXPECT_EQ(model->testActionState(u8("a1")),
            (ProviderAccountTestActionState{.phase = Phase::failure, .message = u8("HTTP 401: nope")}));
        // A 401 on the request itself is authRequired, unlike the status "invalid" in an answered
        // check, which is auth_rejected.
        EXPECT_EQ(model->shownTestFailures()[u8("a1")].category, AnalyticsFailureCategory::authRequired);
        EXPECT_EQ(model->finishedTests().value(u8("a1")), 1);
        EXPECT_EQ(accounts.lists.calls.size(), lists);
        EXPECT_TRUE(sent("provider_account_update").isEmpty());
        const auto result = sent("provider_setup_result");
        ASSERT_EQ(result.size(), 1);
        EXPECT_EQ(textOf(result[0], "failure_category"), u8("auth_required"));
        EXPECT_EQ(textOf(result[0], "resolved_route"), u8("unknown"));
        EXPECT_EQ(textOf(result[0], "relay_state"), u8(c.relay));
        const auto error = sent("app_error");
        ASSERT_EQ(error.size(), 1);
        EXPECT_EQ(textOf(error[0], "error_type"), u8("provider_test"));
        EXPECT_EQ(textOf(error[0], "context"), u8("ProviderKeysView"));
        EXPECT_EQ(textOf(error[0], "status_code"), u8("401"));
    }
}

TEST_F(ProviderKeysViewModelTest, ASecondTestWhileTestingIsIgnored)
{
    const ProviderAccount account = keyAccount("a1");
    QCoro::Task<void> first = model->testAccount(account);
    // Ends by itself with no reply given, because the row is already testing; it sends no check
    // and opens no attempt.
    runTask(model->testAccount(account));
    EXPECT_EQ(accounts.checks.calls.size(), 1);
    EXPECT_EQ(sent("provider_setup_intent").size(), 1);
    EXPECT_EQ(sent("provider_setup_started").size(), 1);

    // Another account tests beside it.
    QCoro::Task<void> other = model->testAccount(keyAccount("a2"));
    EXPECT_EQ(accounts.checks.calls.size(), 2);
    EXPECT_EQ(model->testActionState(u8("a2")).phase, Phase::testing);
    // Failing this one avoids a reload, so the list call answered further down belongs to a1's
    // test.
    accounts.checks.calls[1].reply.fail(providerKeysHttpFailure(500));
    runTask(std::move(other));
    EXPECT_EQ(model->testActionState(u8("a1")).phase, Phase::testing);
    accounts.checks.calls[0].reply.finish(healthOf("healthy"));
    answerList({account});
    runTask(std::move(first));
    EXPECT_EQ(model->testActionState(u8("a1")).phase, Phase::success);
}

TEST_F(ProviderKeysViewModelTest, TestingAgainWhileAResultShowsGivesTheNewResultItsFullTime)
{
    const ProviderAccount account = keyAccount("a1");
    testWith(account, healthOf("invalid", TextMap{{u8("message"), u8("Key revoked")}}));
    const QString firstAttempt = textOf(sent("provider_setup_intent").last(), "attempt_id");

    // Counted from the first result, its clearing is due at 2000 ms. The second result comes at
    // 1500 and is due at 3500. The steps below stop at 2500, between the two, and then at 3500.
    clock.advance(1500ms);
    QCoro::Task<void> again = model->testAccount(account);
    // The new test drops the shown failure and the pending clearing.
    EXPECT_EQ(model->testActionState(u8("a1")).phase, Phase::testing);
    EXPECT_TRUE(model->shownTestFailures().isEmpty());
    // The attempt that failed is still open in the analytics service, so the new one can name it
    // as the one it retries.
    EXPECT_EQ(textOf(sent("provider_setup_intent").last(), "retry_of"), firstAttempt);
    accounts.checks.calls.last().reply.finish(healthOf("healthy"));
    answerList({account});
    runTask(std::move(again));

    clock.advance(1000ms); // the first result's clearing would be due now
    test::pumpEvents();
    EXPECT_EQ(model->testActionState(u8("a1")).phase, Phase::success);
    clock.advance(1000ms);
    ASSERT_TRUE(pumpUntil([&] { return model->testActionStates().isEmpty(); }));
    // The count goes on growing after the row's result has cleared; the failed test and the
    // successful one make two.
    EXPECT_EQ(model->finishedTests().value(u8("a1")), 2);
}

TEST_F(ProviderKeysViewModelTest, ARetryNamesOnlyAnAttemptTheServiceStillHoldsOpen)
{
    const ProviderAccount account = keyAccount("a1");
    testWith(account, healthOf("invalid"));
    // Closes the attempts the service holds open, the failed one among them, so the retry has
    // nothing to name.
    analytics.service().resetAttemptsForAccountChange();
    clock.advance(2s);
    ASSERT_TRUE(pumpUntil([&] { return model->testActionStates().isEmpty(); }));
    QCoro::Task<void> again = model->testAccount(account);
    EXPECT_EQ(textOf(sent("provider_setup_intent").last(), "retry_of"), u8("none"));
    accounts.checks.calls.last().reply.finish(healthOf("healthy"));
    answerList({account});
    runTask(std::move(again));
}

TEST_F(ProviderKeysViewModelTest, AnAttemptClosedWhileCheckingLogsNoResultButTheRowStillShowsIt)
{
    QCoro::Task<void> test = model->testAccount(keyAccount("a1"));
    // Falls between the check going out and its answer, so the test ends with an attempt the
    // service no longer knows.
    analytics.service().resetAttemptsForAccountChange();
    accounts.checks.calls[0].reply.finish(healthOf("invalid"));
    // The reload still happens and comes back empty, and a1 keeps its result although the list no
    // longer holds it.
    answerList({});
    runTask(std::move(test));
    EXPECT_TRUE(sent("provider_setup_result").isEmpty());
    EXPECT_EQ(model->testActionState(u8("a1")).phase, Phase::failure);
    // The view may report the failure as shown, but with its attempt closed no event goes out.
    model->testFailureShown(u8("a1"));
    EXPECT_TRUE(sent("provider_setup_error_shown").isEmpty());
}

TEST_F(ProviderKeysViewModelTest, ATestCancelledUnderneathLeavesTheRowIdleAndLogsNoResult)
{
    QCoro::Task<void> test = model->testAccount(keyAccount("a1"));
    // Cancellation travels as an exception and is told apart from a failure: the row leaves its
    // testing state with no message, and neither a reload nor an error event follows.
    accounts.checks.calls[0].reply.fail(std::make_exception_ptr(Cancelled()));
    runTask(std::move(test));
    EXPECT_TRUE(model->testActionStates().isEmpty());
    EXPECT_TRUE(sent("provider_setup_result").isEmpty());
    EXPECT_TRUE(sent("app_error").isEmpty());
}

TEST_F(ProviderKeysViewModelTest, AListThatGoesLeavesItsClearingWithoutEffect)
{
    testWith(keyAccount("a1"), healthOf("healthy"));
    // The one sleeper is the timed clearing of the result.
    EXPECT_EQ(clock.pendingSleepers(), 1);
    model.reset();
    // The sleeper wakes after its model is gone. It has to end without reaching for the model, and
    // no sleeper may be left on the clock.
    clock.advance(2s);
    test::pumpEvents();
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

// --- delete confirmation -----------------------------------------------------

class ProviderKeysDeleteTest : public ProviderKeysViewModelTest
{
protected:
    // The argument has three meanings: no value when the use is unknown, an empty list when the
    // connection is turned on nowhere, or the ids of the wyrles that have it. The display name is
    // replaced because the confirmation text quotes it.
    ProviderAccount workKey(std::optional<QStringList> usedIn) const
    {
        ProviderAccount account = keyAccount("k1");
        account.displayName = u8("Work key");
        account.usedIn = std::move(usedIn);
        return account;
    }

    // Builds the text from the pending delete's own fields, as a view could. It dereferences the
    // optional, so a request must have ended with a confirmation first.
    QString confirmation() const
    {
        const PendingAccountDelete &pending = *model->pendingDelete();
        return AIConnectionUseText::deleteMessage(pending.account.displayName, pending.turnedOnIn, pending.agents);
    }

    // The order matters: look-ups go out and names are listed as Alpha, then Beta.
    const QList<Wyrle> wyrles{wyrleNamed("w1", "Alpha"), wyrleNamed("w2", "Beta")};
};

TEST_F(ProviderKeysDeleteTest, AWyrleOutsideTheListMakesUseUnknownAndSkipsTheLookUp)
{
    runTask(model->requestDelete(workKey(QStringList{u8("w1"), u8("w9")}), wyrles));
    ASSERT_TRUE(model->pendingDelete());
    // "w9" isn't among the given wyrles and can't be named. Naming just Alpha would understate the
    // use, so the whole answer becomes unknown and the text falls back to its last sentence.
    EXPECT_EQ(model->pendingDelete()->turnedOnIn, std::nullopt);
    EXPECT_EQ(model->pendingDelete()->agents, std::nullopt);
    EXPECT_TRUE(wyrleApps.accountLoads.calls.isEmpty());
    EXPECT_EQ(confirmation(), u8("This can't be undone."));

    // Without wyrles nothing is looked up either.
    runTask(model->requestDelete(workKey(QStringList{}), {}));
    // An empty list is a known "nowhere" and stays distinct from no value.
    EXPECT_EQ(model->pendingDelete()->turnedOnIn, QStringList{});
    EXPECT_TRUE(wyrleApps.accountLoads.calls.isEmpty());
}

TEST_F(ProviderKeysDeleteTest, TheConfirmationNamesTheWyrlesAndTheAgentsThatLoseTheConnection)
{
    QCoro::Task<void> unused = model->requestDelete(workKey(QStringList{}), wyrles);
    // Every given wyrle is asked, all at once.
    ASSERT_EQ(wyrleApps.accountLoads.argsSent(), (QStringList{u8("w1"), u8("w2")}));
    // Answered in reverse order, and with two shapes that mean the same: w2 lists the account with
    // no agents, w1 doesn't list it at all.
    wyrleApps.accountLoads.calls[1].reply.finish(usingAgents("k1", {}));
    wyrleApps.accountLoads.calls[0].reply.finish(WyrleProviderAccounts{});
    runTask(std::move(unused));
    EXPECT_EQ(confirmation(), u8("Work key isn't turned on in any wyrle. No agent uses it. This can't be undone."));

    QCoro::Task<void> used = model->requestDelete(workKey(QStringList{u8("w2"), u8("w1")}), wyrles);
    // The look-ups are still open, so this reads the confirmation of the request before; it stays
    // until the new one is complete, which then brings an id of its own.
    const QString firstId = model->pendingDelete()->id;
    // Calls 0 and 1 belonged to the first request, so 2 and 3 are Alpha's and Beta's look-ups for
    // this one.
    wyrleApps.accountLoads.calls[3].reply.finish(usingAgents("k1", {}));
    wyrleApps.accountLoads.calls[2].reply.finish(usingAgents("k1", {u8("Writer"), u8("Critic")}));
    runTask(std::move(used));
    EXPECT_NE(model->pendingDelete()->id, firstId);
    // Alpha comes first although the account lists w2 before w1: the given wyrles set the order.
    // Beta keeps its entry with no agents, but the sentence about lost accounts leaves it out.
    EXPECT_EQ(model->pendingDelete()->agents,
        (QList<AIConnectionUseText::Agents>{{u8("Alpha"), {u8("Writer"), u8("Critic")}}, {u8("Beta"), {}}}));
    EXPECT_EQ(confirmation(),
        u8("Work key is turned on in Alpha and Beta. Writer and Critic in Alpha will have no account until you "
           "choose another. This can't be undone."));
}

TEST_F(ProviderKeysDeleteTest, OnlyTheNewestRequestShowsItsConfirmation)
{
    ProviderAccount other = workKey(QStringList{});
    other.id = u8("k2");
    QCoro::Task<void> older = model->requestDelete(workKey(QStringList{}), wyrles);
    QCoro::Task<void> newer = model->requestDelete(other, wyrles);
    // Two look-ups go out per request, so 2 and 3 are the newer one's and 0 and 1 the older one's.
    for (int call : {2, 3})
        wyrleApps.accountLoads.calls[call].reply.finish(WyrleProviderAccounts{});
    runTask(std::move(newer));
    for (int call : {0, 1})
        wyrleApps.accountLoads.calls[call].reply.finish(usingAgents("k1", {u8("Ada")}));
    // The older request now has complete answers for "k1" and would replace the confirmation if it
    // weren't dropped as overtaken.
    runTask(std::move(older));
    EXPECT_EQ(model->pendingDelete()->account.id, u8("k2"));
}

TEST_F(ProviderKeysDeleteTest, AFailedLookUpCancelsTheOthersAndStillShowsTheConfirmation)
{
    const QList<Wyrle> three = wyrles + QList<Wyrle>{wyrleNamed("w3", "Gamma")};
    QCoro::Task<void> request = model->requestDelete(workKey(QStringList{u8("w1")}), three);
    wyrleApps.accountLoads.calls[0].reply.finish(usingAgents("k1", {u8("Ada")}));
    wyrleApps.accountLoads.calls[1].reply.fail(providerKeysHttpFailure(404));
    runTask(std::move(request)); // ends although w3 never answers
    ASSERT_TRUE(model->pendingDelete());
    // Ada was already known from w1, but a partial answer isn't shown: one failed look-up makes
    // the agents unknown as a whole. Where the connection is turned on stays known, since that
    // comes from the account itself.
    EXPECT_EQ(model->pendingDelete()->agents, std::nullopt);
    EXPECT_EQ(confirmation(), u8("Work key is turned on in Alpha. This can't be undone."));
}

// --- deleting -------------------------------------------------------------------

TEST_F(ProviderKeysDeleteTest, ADeleteReportsItsRemovalAndReloads)
{
    QCoro::Task<void> deleting = model->deleteAccount(keyAccount("k1", "OpenAI"));
    // The delete carries the user it is meant for, so a change of user can be noticed before it is
    // sent.
    ASSERT_EQ(accounts.deletes.argsSent(), QStringList{u8("k1 as uid-1")});
    accounts.deletes.calls[0].reply.finish();
    answerList({});
    runTask(std::move(deleting));
    const auto removed = sent("provider_account_remove");
    ASSERT_EQ(removed.size(), 1);
    // The provider is reported as the account spells it, capitals included.
    EXPECT_EQ(textOf(removed[0], "provider"), u8("OpenAI"));
    EXPECT_FALSE(textOf(removed[0], "session_id").isEmpty());
    // An OpenAI connection has nothing to do with the relay, so its removal must not release it.
    EXPECT_EQ(relayClears, 0);
    EXPECT_EQ(accounts.lists.calls.size(), 1);
}

TEST_F(ProviderKeysDeleteTest, TheRelayIsReleasedOnlyWithTheLastClaudeConnectionBoundHere)
{
    struct Case
    {
        const char *name;
        QStringList boundHere;
        int clears;
    };
    // What counts is whether a Claude connection that remains is bound here, not whether the
    // deleted one was, so the last case releases the relay too. In the first case "c1" stays in
    // the bound set after its delete, so the deleted account must be left out of the question.
    const Case cases[] = {
        {"the only one bound here", {u8("c1")}, 1},
        {"another stays bound here", {u8("c1"), u8("c2")}, 0},
        {"none bound here", {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        remake();
        relayClears = 0;
        // Passes over the list calls of earlier rounds, so answerList() answers the load started
        // below.
        answeredLists = accounts.lists.calls.size();
        boundHere = QSet<QString>(c.boundHere.cbegin(), c.boundHere.cend());
        // Loaded first, so the model knows of "c2" when "c1" is deleted.
        QCoro::Task<void> loaded = model->load();
        answerList({keyAccount("c1", "claude_agent"), keyAccount("c2", "claude_agent")});
        runTask(std::move(loaded));

        QCoro::Task<void> deleting = model->deleteAccount(keyAccount("c1", "claude_agent"));
        accounts.deletes.calls.last().reply.finish();
        answerList({keyAccount("c2", "claude_agent")});
        runTask(std::move(deleting));
        EXPECT_EQ(relayClears, c.clears);
    }
}

TEST_F(ProviderKeysDeleteTest, AFailedDeleteKeepsTheListAndSaysWhy)
{
    test::LogCapture log;
    QCoro::Task<void> deleting = model->deleteAccount(keyAccount("k1"));
    accounts.deletes.calls[0].reply.fail(providerKeysHttpFailure(409, u8("In use")));
    runTask(std::move(deleting));
    EXPECT_EQ(model->lastErrorMessage(), u8("HTTP 409: In use"));
    // Unlike a failed load, a failed delete is logged with its full message.
    EXPECT_TRUE(log.lines().contains(u8("❌ Failed to delete provider account: HTTP 409: In use")));
    // The server refused, so the list still holds true and isn't fetched again.
    EXPECT_TRUE(accounts.lists.calls.isEmpty());
    EXPECT_TRUE(sent("provider_account_remove").isEmpty());
    const auto error = sent("app_error");
    ASSERT_EQ(error.size(), 1);
    EXPECT_EQ(textOf(error[0], "error_type"), u8("provider_delete"));
    EXPECT_EQ(textOf(error[0], "context"), u8("ProviderKeysView"));
}

// The list goes with its account's content; a delete answered once that
// account's session ended, well or not, touches neither the list nor the relay.
TEST_F(ProviderKeysDeleteTest, ADeleteThatEndsAfterItsAccountsSessionChangesNothing)
{
    QCoro::Task<void> succeeding = model->deleteAccount(keyAccount("c1", "claude_agent"));
    QCoro::Task<void> failing = model->deleteAccount(keyAccount("c2", "claude_agent"));
    // Both deletes went out while the session was alive, so what follows concerns their answers
    // and not the sending.
    ASSERT_EQ(accounts.deletes.argsSent(), (QStringList{u8("c1 as uid-1"), u8("c2 as uid-1")}));
    // Ends the account's session with both replies open.
    accountLife.cancel();
    accounts.deletes.calls[0].reply.finish();
    // After the session's end even a refusal is dropped: it sets no message and sends no error
    // event.
    accounts.deletes.calls[1].reply.fail(providerKeysHttpFailure(401));
    runTask(std::move(succeeding));
    runTask(std::move(failing));
    EXPECT_EQ(relayClears, 0);
    EXPECT_TRUE(accounts.lists.calls.isEmpty());
    EXPECT_EQ(model->lastErrorMessage(), std::nullopt);
    EXPECT_TRUE(sent("provider_account_remove").isEmpty());
    EXPECT_TRUE(sent("app_error").isEmpty());
}

TEST_F(ProviderKeysViewModelTest, TheSheetsAndTheConfirmationAreTheViewsToOpenAndClose)
{
    QList<ProviderKeysViewModel::Field> told;
    // Collects the changed fields in the order they are announced.
    QObject::connect(model.get(), &ProviderKeysViewModel::changed, model.get(),
        [&told](ProviderKeysViewModel::Field field) { told.append(field); });
    model->setShowAddSheet(true);
    // Setting the same value again announces nothing, so showAddSheet appears once in the expected
    // list.
    model->setShowAddSheet(true);
    model->setSelectedAccount(keyAccount("a1"));
    model->setPendingDelete(PendingAccountDelete{.id = u8("p"), .account = keyAccount("a1")});
    // Opening and closing the confirmation are two changes, so pendingDelete is announced twice.
    model->setPendingDelete(std::nullopt);
    using F = ProviderKeysViewModel::Field;
    EXPECT_EQ(told, (QList<F>{F::showAddSheet, F::selectedAccount, F::pendingDelete, F::pendingDelete}));
    EXPECT_TRUE(model->showAddSheet());
    EXPECT_EQ(model->selectedAccount()->id, u8("a1"));
    EXPECT_FALSE(model->pendingDelete());
}

} // namespace
} // namespace quorell
