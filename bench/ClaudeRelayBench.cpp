/*
 * Times a run taking a large batch of text facts while its first push is still unanswered. Each
 * iteration builds a fresh fake helper and run, then steers them with two held replies: the
 * helper's second facts answer and the result of the first push. Setup parks both with the timer
 * paused. The timed part releases the facts, waits for the cursor to pass them, then finishes the
 * push and waits for the run to end. That order puts the whole batch behind the push in flight,
 * which the final count of two pushes confirms.
 */
#include "bench/Targets.h"
#include "base/async/SharedCompletion.h"
#include "base/time/Clock.h"
#include "localagent/claude/ClaudeAgentRun.h"
#include "localagent/claude/ClaudeHelperClient.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/Route.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

// A turn relayed from the Claude helper whose answer text (the argument: how
// many deltas) arrives in one long poll while the backend holds its reply to
// the run's first push: the deltas merge behind the fact in flight, and the
// run ends once the merged text is pushed and the helper is done.
namespace {

using namespace quorell;
using namespace std::chrono_literals;

const QString claudeRelayBenchTurn = QStringLiteral("5b2e8c1d-4a7f-4e3b-9c60-1f2a3b4c5d6e");

// The helper's facts reply: a tool step, or count text deltas after it.
QJsonObject claudeRelayBenchFacts(int count)
{
    static const char *const words[] = {"The ", "rep", "ort ", "shows ", "a ", "steady ", "rise ", "in ", "café ",
        "rev", "enue ", "— ", "12% ", "over ", "the ", "quarter. "};
    QJsonArray facts;
    if (count == 0) {
        facts.append(QJsonObject{{QStringLiteral("seq"), 1}, {QStringLiteral("kind"), QStringLiteral("tool")},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("name"), QStringLiteral("grep")}}}});
    }
    // Sequence numbers start at 2 because the tool step took 1. For 10000 deltas they run from 2
    // to 10001, which is the cursor value the benchmark waits for.
    for (int i = 0; i < count; ++i) {
        facts.append(QJsonObject{{QStringLiteral("seq"), i + 2}, {QStringLiteral("kind"), QStringLiteral("text")},
            {QStringLiteral("data"), QJsonObject{{QStringLiteral("delta"), QString::fromUtf8(words[i % 16])}}}});
    }
    // The tool step reports done as false, so the run polls again and meets the held answer; the
    // batch of deltas reports true, which lets the run end.
    return QJsonObject{{QStringLiteral("facts"), facts}, {QStringLiteral("done"), count > 0}};
}

// Waits in the event loop, without spinning, until done holds; false after
// a minute.
bool claudeRelayBenchPumpUntil(const std::function<bool()> &done)
{
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(60s);
    while (!done()) {
        if (!deadline.isActive())
            return false;
        // Blocks until an event comes. The deadline timer's own timeout is such an event, so the
        // loop wakes and sees the deadline even when nothing else happens.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void ClaudeRelay_heldDeltas(benchmark::State &state)
{
    const int count = int(state.range(0));
    // Both replies are built once, outside the loop, so making the JSON objects is not timed.
    const QJsonObject toolStep = claudeRelayBenchFacts(0);
    const QJsonObject deltas = claudeRelayBenchFacts(count);
    SystemClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        fake::FakeBackend helper;
        if (!helper.listen())
            return state.SkipWithError("the helper could not listen");
        helper.on("POST", "/v1/turns/{id}/stop").always(fake::Reply::empty(202));
        fake::Route &facts = helper.on("GET", "/v1/turns/{id}/facts");
        // The first poll gets the tool step at once and the next one waits at the gate, so the run
        // has one fact to push before any text arrives.
        facts.once(fake::Reply::json(toolStep));
        const std::shared_ptr<fake::Gate> answer = facts.hold();
        const int port = helper.port();
        const ClaudeHelperClient client(
            [port] {
                return ClaudeHelperClient::Endpoint{port, QStringLiteral("s")};
            },
            ClaudeHelperClient::ephemeralSession());
        // The push coroutine and the finish callback use these locals by reference, so they are
        // declared before the run and outlive it.
        SharedCompletion<QString> firstPush;
        int pushes = 0;
        const ClaudeAgentRun::PushFacts push = [&](QString, QJsonArray,
                                                   CancellationToken token) -> QCoro::Task<QString> {
            // Only the first push waits for firstPush; a later one is answered at once.
            if (++pushes == 1)
                co_return co_await firstPush.wait(token);
            co_return QStringLiteral("running");
        };
        bool finished = false;
        const auto run = std::make_shared<ClaudeAgentRun>(claudeRelayBenchTurn, std::nullopt,
            ClaudeAgentRun::Dependencies{client, push, clock}, [&finished](ClaudeAgentRun &) { finished = true; });
        run->start();
        // Both must hold before timing starts: the tool step's push is waiting for its answer and
        // the second poll has reached the gate.
        if (!claudeRelayBenchPumpUntil([&] { return pushes == 1 && answer->hasArrived(); }))
            return state.SkipWithError("the first push did not leave");
        state.ResumeTiming();

        answer->release(fake::Reply::json(deltas));
        // The push stays unanswered until the cursor shows that the last delta was taken. Finished
        // earlier, it could free the run to send before the text had gathered.
        if (!claudeRelayBenchPumpUntil([&] { return run->cursor() == count + 1; }))
            return state.SkipWithError("the deltas were not taken");
        firstPush.finish(QStringLiteral("running"));
        if (!claudeRelayBenchPumpUntil([&] { return finished; }))
            return state.SkipWithError("the merged text was not sent");

        state.PauseTiming();
        run->cancel();
        // One push carried the tool step and one the merged text. Any other count means a
        // different path was timed, so the result is dropped.
        if (pushes != 2)
            return state.SkipWithError("the deltas were not merged into one push");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(ClaudeRelay_heldDeltas)
    ->Name("ClaudeRelay/heldDeltas")
    ->Arg(10'000)
    ->Arg(20'000)
    ->Unit(benchmark::kMillisecond);

// Doubling the deltas should about double the time. A bound of 2.3 leaves a little room for noise,
// while quadratic merging would come out near 4.
const quorell::bench::Targets claudeRelayTargets{
    quorell::bench::atMostTimes("ClaudeRelay/heldDeltas/20000", 2.3, "ClaudeRelay/heldDeltas/10000"),
};
