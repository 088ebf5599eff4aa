/*
 * Exercises a keyed cache that joins concurrent reads of a key into one request and serves stored
 * values by age. Nothing runs on real time: FakeClock moves only when told, loaders wait in
 * ScriptedLoads until the test finishes or fails them, and pumpEvents lets the waiting coroutines
 * proceed. A typical test starts reads, changes the clock or the cache, answers a load by its
 * index, pumps, and then looks at the Outcome of each caller. Pumping matters on both sides, since
 * a load has no entry to answer until its request has started, and callers see an answer only
 * after they resume.
 */
#include "services/cache/KeyedFreshRequestCache.h"

#include "base/error/Error.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// Backend reads that the test answers by hand, one answer per request.
struct ScriptedLoads
{
    // A loader that honours its token fails with Cancelled when the cache
    // stops it; a stubborn one answers whatever the test says.
    bool honoursCancellation = true;
    // tokens and answers grow together, one entry per load in starting order, so the same index in
    // both lists means the same request.
    QList<CancellationToken> tokens;
    QList<SharedCompletion<QString>> answers;

    int starts() const { return int(tokens.size()); }

    auto loader()
    {
        return [this](CancellationToken token) { return load(token); };
    }

    // The token is taken by value because the coroutine suspends, and a reference could dangle by
    // the time it resumes.
    QCoro::Task<QString> load(CancellationToken token)
    {
        tokens.append(token);
        SharedCompletion<QString> answer;
        // The list gets a copy that shares its state with the local one, which is how finish() on
        // the list entry wakes the wait below.
        answers.append(answer);
        // Not a conditional inside the co_await: GCC 12 destroys such a temporary twice.
        const CancellationToken waitToken = honoursCancellation ? token : CancellationToken();
        co_return co_await answer.wait(waitToken);
    }
};

// What one caller got. Until done is set the caller is still waiting; afterwards either value and
// startedAt are filled or errorType is.
struct Outcome
{
    bool done = false;
    std::optional<QString> value;
    QDateTime startedAt;
    QString errorType;
};

// Runs inside the call up to its first suspension, and the tests drop the returned task. The
// Outcome is held by reference and must therefore outlive the read. Only exceptions derived from
// Error are recorded.
QCoro::Task<void> collect(QCoro::Task<FreshValue<QString>> task, Outcome &out)
{
    try {
        const FreshValue<QString> result = co_await std::move(task);
        out.value = result.value;
        out.startedAt = result.startedAt;
    } catch (const Error &error) {
        out.errorType = error.typeName();
    }
    out.done = true;
}

const QString threads = QStringLiteral("u1|w1");

class KeyedFreshRequestCacheTest : public ::testing::Test
{
protected:
    // Declared before the cache, which is built from it, so that it is constructed first and
    // destroyed last.
    FakeClock clock;
    KeyedFreshRequestCache<QString, QString> cache{clock};
    ScriptedLoads loads;

    // A read that waits for its request; pump to let the request start.
    void read(Outcome &out, Freshness freshness = {.maxAge = 30s}, CancellationToken token = {},
        const QString &key = threads)
    {
        collect(cache.value(key, freshness, loads.loader(), std::move(token)), out);
        pumpEvents();
    }

    // A read answered from the cache or by a request that the test answers.
    QString readNow(const QString &key = threads, Freshness freshness = {.maxAge = 30s})
    {
        Outcome out;
        // A higher count after the read means that the cache did not answer and a new load is
        // waiting for the test.
        const int before = loads.starts();
        read(out, freshness, {}, key);
        if (loads.starts() > before) {
            // The text names the key and the number of loads so far across all keys, so "u1|w1 #2"
            // proves a second load and a repeated "#1" proves a cache hit.
            loads.answers.last().finish(key + QStringLiteral(" #") + QString::number(loads.starts()));
            pumpEvents();
        }
        // Fails when the read merely joined a request that was already running, because nothing
        // here answers that one.
        EXPECT_TRUE(out.done);
        return out.value.value_or(out.errorType);
    }
};

} // namespace

TEST_F(KeyedFreshRequestCacheTest, CallersOfOneKeyShareOneRequestAndItsStartTime)
{
    const QDateTime start = clock.now();
    Outcome first, second;
    read(first);
    clock.advance(200ms);
    read(second);
    EXPECT_EQ(loads.starts(), 1);

    loads.answers[0].finish(QStringLiteral("threads"));
    pumpEvents();
    for (const Outcome *out : {&first, &second}) {
        EXPECT_EQ(out->value, QStringLiteral("threads"));
        // The second caller came 200 ms later but must be told when the shared request began, not
        // when it joined.
        EXPECT_EQ(out->startedAt, start);
    }
}

TEST_F(KeyedFreshRequestCacheTest, ServesAStoredValueStrictlyWithinItsWindow)
{
    const struct
    {
        // The window is open at its end: with a maxAge of 30 s, an age of 29,999 ms is served and
        // exactly 30,000 ms is reloaded.
        std::chrono::milliseconds age;
        bool servedFromCache;
    } cases[] = {{0ms, true}, {29'999ms, true}, {30'000ms, false}, {45'000ms, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.age.count());
        // These locals shadow the fixture's members so that each row starts with an empty cache
        // and a load count of zero. The clock is shared and keeps running on, hence firstStart is
        // read anew.
        KeyedFreshRequestCache<QString, QString> cache(clock);
        ScriptedLoads loads;
        const QDateTime firstStart = clock.now();
        Outcome first;
        collect(cache.value(threads, {.maxAge = 30s}, loads.loader()), first);
        pumpEvents();
        loads.answers[0].finish(QStringLiteral("stored"));
        pumpEvents();

        clock.advance(c.age);
        Outcome again;
        collect(cache.value(threads, {.maxAge = 30s}, loads.loader()), again);
        pumpEvents();
        EXPECT_EQ(loads.starts(), c.servedFromCache ? 1 : 2);
        if (c.servedFromCache) {
            EXPECT_EQ(again.value, QStringLiteral("stored"));
            EXPECT_EQ(again.startedAt, firstStart) << "a cached value carries its request's start";
        } else {
            loads.answers.last().finish(QStringLiteral("reloaded"));
            pumpEvents();
        }
        ASSERT_TRUE(again.done);
    }
}

TEST_F(KeyedFreshRequestCacheTest, AWallClockSetBackDoesNotKeepAValueFresh)
{
    EXPECT_EQ(readNow(), QStringLiteral("u1|w1 #1"));
    // The wall time now lies three hours back. An age taken from wall times would be minus 2 h 59
    // min 30 s after the next line, which is below 30 s, and the old value would wrongly count as
    // fresh.
    clock.setNow(clock.now().addSecs(-3 * 3600));
    clock.advance(30s);
    EXPECT_EQ(readNow(), QStringLiteral("u1|w1 #2"));
}

TEST_F(KeyedFreshRequestCacheTest, AZeroWindowStoresNothingButStillJoins)
{
    Outcome first, second;
    read(first, {.maxAge = 0s});
    read(second, {.maxAge = 0s});
    EXPECT_EQ(loads.starts(), 1);
    loads.answers[0].finish(QStringLiteral("messages"));
    pumpEvents();
    EXPECT_EQ(second.value, QStringLiteral("messages"));

    // The clock has not moved, yet a zero window must not be answered by the value that has just
    // arrived.
    EXPECT_EQ(readNow(threads, {.maxAge = 0s}), QStringLiteral("u1|w1 #2"));
}

TEST_F(KeyedFreshRequestCacheTest, BypassSkipsTheStoredValueWithoutDroppingIt)
{
    EXPECT_EQ(readNow(), QStringLiteral("u1|w1 #1"));

    Outcome bypassing, joining;
    read(bypassing, {.maxAge = 30s, .bypassCache = true});
    EXPECT_EQ(loads.starts(), 2);
    // The stored value is still fresh and this read does not bypass it, but a running request
    // takes precedence. That is why this caller shares the failure below.
    read(joining);
    EXPECT_EQ(loads.starts(), 2) << "a read while a request runs joins it";

    loads.answers[1].fail(std::make_exception_ptr(SampleError()));
    pumpEvents();
    EXPECT_EQ(bypassing.errorType, QStringLiteral("SampleError"));
    EXPECT_EQ(joining.errorType, QStringLiteral("SampleError"));
    EXPECT_EQ(readNow(), QStringLiteral("u1|w1 #1")) << "the failure left the stored value in place";
}

TEST_F(KeyedFreshRequestCacheTest, ForceReplacesAnUnforcedRequestWhateverItReturns)
{
    // The loader must ignore its token here, so that the replaced request can still deliver an
    // answer after being cancelled.
    loads.honoursCancellation = false;
    EXPECT_EQ(readNow(), QStringLiteral("u1|w1 #1"));
    // Moves past the 30 s window; otherwise the next read would be served from the cache and there
    // would be no unforced request to replace.
    clock.advance(1min);

    Outcome replaced, forced;
    read(replaced);
    read(forced, {.maxAge = 30s, .forceRefresh = true});
    ASSERT_EQ(loads.starts(), 3);
    EXPECT_TRUE(loads.tokens[1].isCancelled());

    // The late answer must reach neither the caller that was replaced nor the one that forced the
    // refresh.
    loads.answers[1].finish(QStringLiteral("old"));
    pumpEvents();
    EXPECT_EQ(replaced.errorType, QStringLiteral("CancellationError"));
    EXPECT_FALSE(forced.done);

    loads.answers[2].finish(QStringLiteral("new"));
    pumpEvents();
    EXPECT_EQ(forced.value, QStringLiteral("new"));
    EXPECT_EQ(readNow(), QStringLiteral("new"));
}

TEST_F(KeyedFreshRequestCacheTest, ForceDropsTheStoredValueAndJoinsAForcedRequest)
{
    EXPECT_EQ(readNow(), QStringLiteral("u1|w1 #1"));

    Outcome first, second, plain;
    read(first, {.maxAge = 30s, .forceRefresh = true});
    // A second forced read does not restart a request that is itself forced, and the plain read
    // joins it as well: one load for three callers.
    read(second, {.maxAge = 30s, .forceRefresh = true});
    read(plain);
    EXPECT_EQ(loads.starts(), 2);

    loads.answers[1].fail(std::make_exception_ptr(SampleError()));
    pumpEvents();
    for (const Outcome *out : {&first, &second, &plain})
        EXPECT_EQ(out->errorType, QStringLiteral("SampleError"));
    // No time has passed, so the first value would still be fresh if the forced read had kept it.
    // Compare the bypass test, where it survives a failure.
    EXPECT_EQ(readNow(), QStringLiteral("u1|w1 #3")) << "the forced read dropped the stored value";
}

TEST_F(KeyedFreshRequestCacheTest, InvalidationCancelsTheCallersOfARunningRequestAndStoresNothing)
{
    loads.honoursCancellation = false;
    Outcome waiting;
    read(waiting);
    cache.invalidate(threads);
    EXPECT_TRUE(loads.tokens[0].isCancelled());

    // The stubborn loader answers after the invalidation. The caller still sees a cancellation,
    // and the "#2" below shows that "stale" was not stored.
    loads.answers[0].finish(QStringLiteral("stale"));
    pumpEvents();
    EXPECT_EQ(waiting.errorType, QStringLiteral("CancellationError"));
    EXPECT_EQ(readNow(), QStringLiteral("u1|w1 #2"));
}

// The matching keys are known to the cache in three different ways: a1 by a stored value, a2 by a
// running request, and the last one only by an earlier invalidation. A search through stored
// values alone would miss two of them.
TEST_F(KeyedFreshRequestCacheTest, InvalidateMatchingReachesEveryKeyTheCacheKnows)
{
    const QString a1 = QStringLiteral("a|1"), a2 = QStringLiteral("a|2"), b1 = QStringLiteral("b|1");
    readNow(a1);
    Outcome runningA2;
    read(runningA2, {.maxAge = 30s}, {}, a2);
    readNow(b1);
    const QString gone = QStringLiteral("a|gone");
    cache.invalidate(gone); // known only by its generation now

    cache.invalidateMatching([](const QString &key) { return key.startsWith(QLatin1String("a|")); });

    EXPECT_EQ(cache.fillTicket(a1).generation, 1);
    EXPECT_EQ(cache.fillTicket(a2).generation, 1);
    // Invalidated twice, once by name and once by the predicate, while the unmatched key below
    // stays at 0.
    EXPECT_EQ(cache.fillTicket(gone).generation, 2);
    EXPECT_EQ(cache.fillTicket(b1).generation, 0);
    pumpEvents();
    EXPECT_EQ(runningA2.errorType, QStringLiteral("CancellationError"));
    // The third load was the one for this key, so "#3" means that its stored value survived. The
    // next line needs a fourth.
    EXPECT_EQ(readNow(b1), QStringLiteral("b|1 #3"));
    EXPECT_EQ(readNow(a1), QStringLiteral("a|1 #4"));
}

TEST_F(KeyedFreshRequestCacheTest, InvalidateAllCancelsEveryRequestAndDropsEveryValue)
{
    // One key has a stored value and the other a running request, so both kinds of state are
    // covered.
    const QString other = QStringLiteral("u2|w1");
    readNow(other);
    Outcome running;
    read(running);

    cache.invalidateAll();
    pumpEvents();
    EXPECT_EQ(running.errorType, QStringLiteral("CancellationError"));
    EXPECT_EQ(cache.fillTicket(threads).generation, 1);
    EXPECT_EQ(cache.fillTicket(other).generation, 1);
    EXPECT_EQ(readNow(other), QStringLiteral("u2|w1 #3"));
}

TEST_F(KeyedFreshRequestCacheTest, ALoaderErrorReachesEveryCallerAndIsNotStored)
{
    Outcome first, second;
    read(first);
    read(second);
    loads.answers[0].fail(std::make_exception_ptr(SampleError()));
    pumpEvents();
    EXPECT_EQ(first.errorType, QStringLiteral("SampleError"));
    EXPECT_EQ(second.errorType, QStringLiteral("SampleError"));
    EXPECT_EQ(readNow(), QStringLiteral("u1|w1 #2"));
}

TEST_F(KeyedFreshRequestCacheTest, ACancelledCallerLeavesAloneAndTheRequestGoesOn)
{
    CancellationSource leaving;
    Outcome left, staying;
    read(left, {.maxAge = 30s}, leaving.token());
    read(staying);

    leaving.cancel();
    pumpEvents();
    EXPECT_EQ(left.errorType, QStringLiteral("CancellationError"));
    EXPECT_FALSE(staying.done);
    // The caller's token and the request's token are separate: cancelling one caller must not stop
    // a load that another still waits for.
    EXPECT_FALSE(loads.tokens[0].isCancelled());

    loads.answers[0].finish(QStringLiteral("threads"));
    pumpEvents();
    EXPECT_EQ(staying.value, QStringLiteral("threads"));
    EXPECT_EQ(readNow(), QStringLiteral("threads"));
}

TEST_F(KeyedFreshRequestCacheTest, ACallerCancelledAfterTheValueArrivedStillGetsIt)
{
    CancellationSource late;
    Outcome first, second;
    // The first caller, resumed with the value, cancels the second's token
    // before the second has resumed.
    const auto firstThenCancel = [&]() -> QCoro::Task<void> {
        co_await collect(cache.value(threads, {.maxAge = 30s}, loads.loader()), first);
        late.cancel();
    };
    // Called before the second read so that this caller is first in line. Both join one request,
    // which starts when read() pumps.
    firstThenCancel();
    read(second, {.maxAge = 30s}, late.token());

    loads.answers[0].finish(QStringLiteral("threads"));
    pumpEvents();
    EXPECT_EQ(first.value, QStringLiteral("threads"));
    // A value that has been delivered wins over a cancellation that follows it.
    EXPECT_EQ(second.value, QStringLiteral("threads"));
}

TEST_F(KeyedFreshRequestCacheTest, AnAlreadyCancelledCallerStillStartsTheRequestThatFillsTheCache)
{
    CancellationSource cancelled;
    cancelled.cancel();
    Outcome out;
    // Uses collect() and not read(), which would pump events and hide whether the failure came
    // within the call itself.
    collect(cache.value(threads, {.maxAge = 30s}, loads.loader(), cancelled.token()), out);
    EXPECT_EQ(out.errorType, QStringLiteral("CancellationError")) << "fails inside the call";

    pumpEvents();
    ASSERT_EQ(loads.starts(), 1);
    loads.answers[0].finish(QStringLiteral("threads"));
    pumpEvents();
    // A new load would have answered "u1|w1 #2", so this text can only come from the request that
    // nobody waited for.
    EXPECT_EQ(readNow(), QStringLiteral("threads"));
}

// A fill is a value obtained elsewhere and offered with a ticket drawn beforehand. It is accepted
// only if the key has not since been invalidated or fetched and has no request running.
TEST_F(KeyedFreshRequestCacheTest, StoresAFillUnlessTheKeyMovedOn)
{
    enum class Meanwhile { nothing, invalidated, requestRunning, fetchedAfterTicket, fetchedBeforeTicket };
    const struct
    {
        Meanwhile meanwhile;
        bool stored;
    } cases[] = {
        {Meanwhile::nothing, true},
        {Meanwhile::invalidated, false},
        {Meanwhile::requestRunning, false},
        {Meanwhile::fetchedAfterTicket, false},
        {Meanwhile::fetchedBeforeTicket, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.meanwhile));
        KeyedFreshRequestCache<QString, QString> cache(clock);
        ScriptedLoads loads;
        // Answers a load only when the cache did not serve the read, so the returned text tells a
        // kept "bootstrap" from a new "fetched".
        const auto readValue = [&] {
            Outcome out;
            collect(cache.value(threads, {.maxAge = 30s}, loads.loader()), out);
            pumpEvents();
            if (!out.done) {
                loads.answers.last().finish(QStringLiteral("fetched"));
                pumpEvents();
            }
            return out;
        };
        // Stores a value one second older than the ticket, which the fill is allowed to replace.
        if (c.meanwhile == Meanwhile::fetchedBeforeTicket)
            readValue();
        clock.advance(1s);
        const FillTicket ticket = cache.fillTicket(threads);
        Outcome running;
        switch (c.meanwhile) {
        case Meanwhile::invalidated:
            cache.invalidate(threads);
            break;
        case Meanwhile::requestRunning:
            collect(cache.value(threads, {.maxAge = 30s}, loads.loader()), running);
            // Not pumped yet, so the request is known to the cache but its loader has not run. The
            // fill must already be turned down in this state.
            break;
        case Meanwhile::fetchedAfterTicket:
            // The clock stands still between ticket and fetch, so both carry the same time, and
            // the fill must lose even then.
            readValue();
            break;
        default:
            break;
        }
        // Separates the time of storing from the time of issue, so that the startedAt check below
        // can tell them apart.
        clock.advance(1s);
        cache.storeFill(threads, QStringLiteral("bootstrap"), ticket);
        if (c.meanwhile == Meanwhile::requestRunning) {
            // Must come before the answer, since the list has no entry until the loader has
            // started.
            pumpEvents();
            loads.answers.last().finish(QStringLiteral("fetched"));
            pumpEvents();
        }
        const Outcome served = readValue();
        EXPECT_EQ(served.value, c.stored ? QStringLiteral("bootstrap") : QStringLiteral("fetched"));
        if (c.stored) {
            // The value counts as being as old as its ticket, not as its arrival one second later.
            EXPECT_EQ(served.startedAt, ticket.issuedAt);
        }
    }
}

TEST_F(KeyedFreshRequestCacheTest, DestroyingTheCacheCancelsItsRequests)
{
    // Held by pointer so that the test can destroy it midway, while the fixture's clock and loads
    // live on.
    auto owned = std::make_unique<KeyedFreshRequestCache<QString, QString>>(clock);
    Outcome waiting;
    collect(owned->value(threads, {.maxAge = 30s}, loads.loader()), waiting);
    pumpEvents();
    owned.reset();
    // Checked before pumping: the tokens must be cancelled by the time the destructor returns.
    EXPECT_TRUE(loads.tokens[0].isCancelled());
    pumpEvents();
    EXPECT_EQ(waiting.errorType, QStringLiteral("CancellationError"));
}
