/*
 * Runs the Entra polling loop as a coroutine against scripted replies and a fake clock, so waits
 * are checked to the millisecond without real time passing. A test scripts the route, calls start,
 * then expectPollAfter once for each poll it expects, and finished to let the loop end. The
 * outcome lands in result or error, while failures collects what the loop reports along the way. A
 * separate table checks how an interval becomes a wait.
 */
#include "api/provideraccounts/ProviderSignInPolling.h"

#include "api/client/APIError.h"
#include "api/provideraccounts/ProviderSignInRecords.h"
#include "base/error/Error.h"
#include "tests/api/client/APIClientFixture.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// retry_after is left out unless it is given, so a test can tell a missing value from a zero.
QJsonObject entraStatus(const char *status, std::optional<int> retryAfter = std::nullopt)
{
    QJsonObject reply{{u8("status"), u8(status)}};
    if (retryAfter)
        reply.insert(u8("retry_after"), *retryAfter);
    return reply;
}

// Drives the polling on the fixture's fake clock, one wait at a time.
class EntraPollingTest : public APIClientFixture
{
protected:
    // The interval is in seconds. onPollFailed is overwritten with the recorder here, so a test
    // can set only the other limits.
    void start(qint64 interval, ProviderAccountsAPI::EntraPollLimits limits = {})
    {
        limits.onPollFailed = [this](const std::exception_ptr &error) { failures.append(errorMessage(error)); };
        running.emplace(drive(ProviderAccountsAPI::pollAzureEntraUntilSettled(u8("flow-1"), interval, *client, clock,
            std::move(limits))));
    }

    // The next poll goes out exactly one wait after the previous one.
    void expectPollAfter(std::chrono::seconds wait)
    {
        // The loop must be asleep before the clock moves, or the time would pass before its wait
        // had begun.
        ASSERT_TRUE(pumpUntil([this] { return clock.pendingSleepers() == 1; }));
        const qsizetype before = backend.requests().size();
        // One millisecond short of the wait must send nothing. For a wait of 4s the clock moves
        // 3999 ms, then the last 1 ms lets the poll out.
        clock.advance(wait - 1ms);
        pumpEvents();
        EXPECT_EQ(backend.requests().size(), before) << "polled early";
        clock.advance(1ms);
        ASSERT_TRUE(pumpUntil([&] { return backend.requests().size() == before + 1; }));
        EXPECT_EQ(backend.requests().last().json().object(), object(R"({"flow_id":"flow-1"})"));
    }

    bool finished()
    {
        return pumpUntil([this] { return done; });
    }

    // Catches whatever the loop throws, so done is set on failure too and finished doesn't wait in
    // vain. An empty result with no error means that the loop gave up.
    QCoro::Task<void> drive(QCoro::Task<std::optional<ProviderAccountsAPI::AzureEntraPollResponse>> task)
    {
        try {
            result = co_await std::move(task);
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    }

    std::optional<QCoro::Task<void>> running;
    bool done = false;
    std::optional<ProviderAccountsAPI::AzureEntraPollResponse> result;
    std::exception_ptr error;
    QStringList failures;
};

} // namespace

TEST(ProviderSignInPolling, WaitsHaveTheirFloors)
{
    // The Codex wait is the interval with a floor of 3 seconds, the Entra wait the same with a
    // floor of 1. An interval of 2 thus gives 3s for Codex and 2s for Entra.
    const struct
    {
        qint64 interval;
        std::chrono::seconds codex;
        std::chrono::seconds entra;
    } cases[] = {{-1, 3s, 1s}, {0, 3s, 1s}, {1, 3s, 1s}, {2, 3s, 2s}, {3, 3s, 3s}, {7, 7s, 7s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.interval);
        EXPECT_EQ(ProviderAccountsAPI::codexPollWait(c.interval), c.codex);
        EXPECT_EQ(ProviderAccountsAPI::entraPollWait(c.interval), c.entra);
    }
}

TEST_F(EntraPollingTest, RetryAfterSetsTheWaitsUntilTheFlowSettles)
{
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/poll")
        .once(fake::Reply::json(entraStatus("pending", 5)))
        .once(fake::Reply::json(entraStatus("pending")))
        .once(fake::Reply::json(entraStatus("pending", 0)))
        .once(fake::Reply::json(QJsonObject{{u8("status"), u8("complete")}, {u8("account_id"), u8("az-1")}}));
    // An interval of 0 starts at the floor of 1s. The first reply raises the wait to 5s, the
    // second names none and so keeps 5s, and the third asks for 0 and gets the floor again.
    start(0);
    expectPollAfter(1s);
    expectPollAfter(5s);
    expectPollAfter(5s);
    expectPollAfter(1s);
    ASSERT_TRUE(finished());
    ASSERT_FALSE(error);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, u8("complete"));
    EXPECT_EQ(result->accountId, u8("az-1"));
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(EntraPollingTest, PassingFailuresAreReportedAndARefusalEndsThePolling)
{
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/poll")
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("busy")}}, 503))
        .once(fake::Reply::json(entraStatus("pending", 2)))
        .once(fake::Reply::json(QJsonObject{{u8("detail"), u8("Unknown flow")}}, 404))
        .always(fake::Reply::json(entraStatus("pending")));
    // The 503 brings no new wait, so the second poll comes after 4s like the first; the pending
    // reply then shortens the wait to 2s.
    start(4);
    expectPollAfter(4s);
    expectPollAfter(4s);
    expectPollAfter(2s);
    ASSERT_TRUE(finished());
    EXPECT_EQ(failures.size(), 1) << "the 503 is shown and polling goes on";
    // After the 404 nothing sleeps on the clock, and the pending reply that stands ready for a
    // fourth poll is never fetched.
    EXPECT_EQ(clock.pendingSleepers(), 0);
    EXPECT_EQ(backend.requests().size(), 3);
    try {
        std::rethrow_exception(error);
    } catch (const APIError &refused) {
        EXPECT_EQ(refused.httpStatus(), 404);
    }
}

TEST_F(EntraPollingTest, GivesUpAfterItsPolls)
{
    backend.on("POST", "/api/v1/provider-accounts/azure/entra/poll")
        .once(fake::Reply::json(entraStatus("pending")))
        .once(fake::Reply::json(QJsonObject(), 500))
        .always(fake::Reply::json(entraStatus("pending")));
    // A failed poll counts towards maxPolls: pending, 500 and pending make three, and no fourth is
    // sent.
    start(1, {.maxPolls = 3});
    expectPollAfter(1s);
    expectPollAfter(1s);
    expectPollAfter(1s);
    ASSERT_TRUE(finished());
    EXPECT_FALSE(error);
    // Giving up is not an error; the empty result sets it apart from a settled flow.
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(backend.requests().size(), 3);
}
