// The process's cache of local provider detections: callers sharing one
// discovery, forced refreshes racing an ordinary one, how long empty and
// non-empty answers are kept, and the preferred detection of a provider.

#include "localagent/discovery/LocalProviderDetectionCache.h"

#include "base/async/TaskHandle.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <deque>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::localproviderdetectioncachetest {
namespace {

using Detections = LocalProviderDetectionCache::Detections;

// The id joins provider and port, as in "hermes-8642", and the address is on loopback. Fields not
// named here keep their defaults, so two calls with the same arguments compare equal.
DetectedLocalProvider detection(const QString &provider, int port, bool requiresManualKey = false)
{
    return {.id = provider + u'-' + QString::number(port),
        .provider = provider,
        .displayName = provider,
        .baseURL = u"http://127.0.0.1:"_s + QString::number(port),
        .port = port,
        .requiresManualKey = requiresManualKey};
}

// Discoveries the test ends by hand, in any order.
class ScriptedDiscoveries
{
public:
    // Each run of the probe adds one token and one completion, so the same index finds both. The
    // token goes in first: once started() counts a run, its token can be read. The probe refers to
    // this object, which must therefore outlive any run of it.
    LocalProviderDetectionCache::Probe probe()
    {
        return [this](CancellationToken token) {
            m_tokens.push_back(token);
            m_runs.emplace_back();
            return m_runs.back().wait();
        };
    }
    int started() const { return static_cast<int>(m_runs.size()); }
    // A run can be ended only after it has started, since at() throws for an index not there yet.
    // Tests therefore wait for the start first.
    void finish(int run, Detections found) { m_runs.at(run).finish(std::move(found)); }
    const CancellationToken &token(int run) const { return m_tokens.at(run); }

private:
    // Appending to a deque leaves its elements where they are, so a run still being waited for is
    // not moved when a later one starts.
    std::deque<SharedCompletion<Detections>> m_runs;
    std::deque<CancellationToken> m_tokens;
};

class LocalProviderDetectionCacheTest : public ::testing::Test
{
protected:
    // A caller whose answer lands in the returned slot.
    std::shared_ptr<std::optional<Detections>> ask(bool forceRefresh)
    {
        // The slot is empty until the answer arrives, which keeps "no answer yet" apart from an
        // answer that lists no providers. Sharing it lets the task write to it whatever becomes of
        // the caller's copy.
        auto answer = std::make_shared<std::optional<Detections>>();
        startTaskNow([this, forceRefresh, answer](CancellationToken) -> QCoro::Task<void> {
            answer->emplace(co_await cache->detectedProviders(forceRefresh));
        });
        return answer;
    }

    // Fits only calls the cache can answer from what it keeps: a new discovery would wait for a
    // finish() that nobody makes while this blocks.
    Detections askAndWait(bool forceRefresh) { return test::runTask(cache->detectedProviders(forceRefresh)); }

    // Waiting for "at least" and then comparing exactly makes a surplus discovery fail the check
    // instead of slipping by.
    void awaitStarted(int runs)
    {
        ASSERT_TRUE(test::pumpUntil([&] { return discoveries.started() >= runs; }));
        EXPECT_EQ(discoveries.started(), runs);
    }

    test::FakeClock clock;
    ScriptedDiscoveries discoveries;
    // Declared after the clock and the discoveries because it is built from both; members are
    // destroyed in reverse order, so the cache also goes before them.
    std::unique_ptr<LocalProviderDetectionCache> cache =
        std::make_unique<LocalProviderDetectionCache>(discoveries.probe(), clock);
    const Detections ollama{detection(u"openai_compatible"_s, 11434)};
    const Detections hermes{detection(u"hermes"_s, 8642)};
};

TEST_F(LocalProviderDetectionCacheTest, CallersArrivingMeanwhileShareOneDiscoveryAndItsAnswerIsKept)
{
    const auto first = ask(false);
    const auto second = ask(false);
    awaitStarted(1);
    discoveries.finish(0, ollama);
    ASSERT_TRUE(test::pumpUntil([&] { return first->has_value() && second->has_value(); }));
    EXPECT_EQ(**first, ollama);
    EXPECT_EQ(**second, ollama);

    // No run is open at this point, so the answer can come only from what was kept, and the count
    // stays at one.
    EXPECT_EQ(askAndWait(false), ollama);
    EXPECT_EQ(discoveries.started(), 1);
}

TEST_F(LocalProviderDetectionCacheTest, OnlyTheNewestForcedDiscoveryIsKeptWhicheverEndsFirst)
{
    // In both passes run 0 is the ordinary discovery and run 1 the forced one; only the order in
    // which they end is swapped.
    for (const bool olderEndsFirst : {true, false}) {
        SCOPED_TRACE(olderEndsFirst ? "the older ends first" : "the newer ends first");
        ScriptedDiscoveries runs;
        cache = std::make_unique<LocalProviderDetectionCache>(runs.probe(), clock);
        const auto older = ask(false);
        // Waiting for the ordinary run before forcing another fixes which index belongs to which
        // caller.
        ASSERT_TRUE(test::pumpUntil([&] { return runs.started() == 1; }));
        const auto newer = ask(true);
        ASSERT_TRUE(test::pumpUntil([&] { return runs.started() == 2; }));
        runs.finish(olderEndsFirst ? 0 : 1, olderEndsFirst ? ollama : hermes);
        runs.finish(olderEndsFirst ? 1 : 0, olderEndsFirst ? hermes : ollama);
        ASSERT_TRUE(test::pumpUntil([&] { return older->has_value() && newer->has_value(); }));
        // Each caller gets the answer of the discovery it waited for, even when the other one
        // ended earlier.
        EXPECT_EQ(**older, ollama);
        EXPECT_EQ(**newer, hermes);

        // The forced answer is the one kept in both orders. If the older run ends last, its late
        // answer must not replace the newer one.
        EXPECT_EQ(askAndWait(false), hermes);
        EXPECT_EQ(runs.started(), 2);
    }
}

TEST_F(LocalProviderDetectionCacheTest, AnOrdinaryCallAfterAForcedOneJoinsTheForcedDiscovery)
{
    const auto forced = ask(true);
    awaitStarted(1);
    // Run 0 is still open here, so this call has to join it; a second start would show in the
    // count below.
    const auto joined = ask(false);
    discoveries.finish(0, ollama);
    ASSERT_TRUE(test::pumpUntil([&] { return forced->has_value() && joined->has_value(); }));
    EXPECT_EQ(**joined, ollama);
    EXPECT_EQ(discoveries.started(), 1);
}

TEST_F(LocalProviderDetectionCacheTest, AnEmptyAnswerIsTrustedForAMinuteAndDetectionsUntilAForcedRefresh)
{
    const auto empty = ask(false);
    awaitStarted(1);
    discoveries.finish(0, {});
    ASSERT_TRUE(test::pumpUntil([&] { return empty->has_value(); }));

    // At 59 seconds the empty answer still holds. One more second makes exactly 60, and from there
    // the next call starts run 1.
    clock.advance(59s);
    EXPECT_EQ(askAndWait(false), Detections());
    EXPECT_EQ(discoveries.started(), 1);

    clock.advance(1s);
    const auto again = ask(false);
    awaitStarted(2);
    discoveries.finish(1, ollama);
    ASSERT_TRUE(test::pumpUntil([&] { return again->has_value(); }));
    EXPECT_EQ(**again, ollama);

    // Every server may have stopped since: what was found is kept all the same.
    clock.advance(5h);
    EXPECT_EQ(askAndWait(false), ollama);
    EXPECT_EQ(discoveries.started(), 2);

    // A forced refresh asks again even though detections are kept, and its caller gets the new
    // answer although it is empty.
    const auto forced = ask(true);
    awaitStarted(3);
    discoveries.finish(2, {});
    ASSERT_TRUE(test::pumpUntil([&] { return forced->has_value(); }));
    EXPECT_EQ(**forced, Detections());
}

TEST_F(LocalProviderDetectionCacheTest, ACacheThatGoesEndsItsDiscoveryAndItsCallersStillGetAnAnswer)
{
    const auto waiting = ask(false);
    awaitStarted(1);
    // Destroying the cache cancels the token of the open run but does not end the run itself. The
    // caller's answer arrives only after finish(), so its wait must not depend on the cache still
    // being there.
    cache.reset();
    EXPECT_TRUE(discoveries.token(0).isCancelled());
    discoveries.finish(0, ollama);
    ASSERT_TRUE(test::pumpUntil([&] { return waiting->has_value(); }));
    EXPECT_EQ(**waiting, ollama);
}

// The provider is matched first, then a detection that needs no key typed in wins, and only then
// the lowest port. So port 9000 without a key beats 8642 with one, while between two that need a
// key 8642 wins. The other provider's port 1000 never counts, though it is the lowest.
TEST(DetectedLocalProvider, PrefersTheLowestPortThatNeedsNoKeyTypedIn)
{
    const DetectedLocalProvider keyed = detection(u"hermes"_s, 8642, true);
    const DetectedLocalProvider open = detection(u"hermes"_s, 9000);
    const DetectedLocalProvider alsoKeyed = detection(u"hermes"_s, 9000, true);
    const DetectedLocalProvider other = detection(u"openclaw"_s, 1000);
    const struct
    {
        const char *name;
        QList<DetectedLocalProvider> detections;
        std::optional<DetectedLocalProvider> expected;
    } cases[] = {
        {"one needs no key", {open, other, keyed}, open},
        {"both need a key", {alsoKeyed, keyed}, keyed},
        {"none of the provider", {other}, std::nullopt},
        {"nothing found", {}, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DetectedLocalProvider::preferred(u"hermes"_s, c.detections), c.expected) << c.name;
}

} // namespace
} // namespace quorell::localproviderdetectioncachetest
