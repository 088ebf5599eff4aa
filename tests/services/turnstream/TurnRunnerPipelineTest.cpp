// A stream body framed into events and handed to a handler, with a bounded
// buffer between the reader and a slow handler.

#include "services/turnstream/TurnRunner.h"

#include "base/async/EventLoop.h"
#include "base/async/SharedCompletion.h"
#include "models/turn/SSEEventByteFramer.h"
#include "platform/net/HTTPStream.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "services/turnstream/SSEEventBuffer.h"
#include "tests/services/TurnRunnerFixture.h"
#include "tests/support/Async.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;

namespace {

using namespace std::chrono_literals;
using PipelineSignpost = test::RecordingSignposter::Kind;

// A body handed out one scripted chunk per pull; then, when holding, a pull
// that waits for release(); then the end, or the failure.
struct ScriptedBody
{
    // Pull n hands out chunks[n - 1]. An empty list goes straight to the hold, the failure or the
    // end.
    QList<QByteArray> chunks{};
    std::exception_ptr failure{};
    bool holding = false;
    // Counts each pull as it starts, including one still waiting and the one that reports the end,
    // so tests can tell how far the reader went.
    int pulls = 0;
    SharedCompletion<void> released{};

    // The returned callable keeps a pointer to this object and reads its fields again after
    // waiting, so the body must outlive every pull made through it.
    TurnRunner::ByteSource source()
    {
        return [this]() -> QCoro::Task<std::optional<QByteArray>> {
            ++pulls;
            // With two chunks, pulls 1 and 2 return chunks[0] and chunks[1], and pull 3 falls
            // through to the steps below.
            if (pulls <= chunks.size())
                co_return chunks[pulls - 1];
            // The hold comes before the failure and the end, so neither can reach the reader until
            // release() is called.
            if (holding)
                co_await released.wait();
            if (failure)
                std::rethrow_exception(failure);
            co_return std::nullopt;
        };
    }
    void release() { released.finish(); }
};

// What one run left behind. When the run throws, stop stays empty and failure is set; when it
// returns, it is the other way round.
struct PipelineOutcome
{
    bool done = false;
    std::optional<bool> stop;
    std::exception_ptr failure;
};

// Nothing awaits the task this returns: tests poll outcome.done instead, so an exception has to be
// caught here to be seen at all. The journeys and the outcome are held by reference, which is why
// each test declares its outcome before the task.
QCoro::Task<void> runPipelineInto(TurnRunner::ByteSource bytes, TurnRunner::EventHandler handler, Journeys &journeys,
    CancellationToken token, PipelineOutcome &outcome)
{
    try {
        outcome.stop = co_await TurnRunner::streamEvents(std::move(bytes), std::move(handler), journeys, token);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    // Set last on both paths, so once a test sees done, stop and failure are final.
    outcome.done = true;
}

// Both ends are included: (1, 2) gives "data: 1\n\ndata: 2\n\n", and (i, i) gives a single event.
QByteArray numberedDataEvents(int from, int to)
{
    QByteArray events;
    for (int i = from; i <= to; ++i)
        events += "data: " + QByteArray::number(i) + "\n\n";
    return events;
}

// The texts a handler should see for numberedDataEvents with the same range. The blank line that
// closes an event is not part of what is delivered.
QStringList numberedDataTexts(int from, int to)
{
    QStringList texts;
    for (int i = from; i <= to; ++i)
        texts << QStringLiteral("data: %1").arg(i);
    return texts;
}

class TurnRunnerPipelineTest : public ::testing::Test
{
protected:
    test::TurnRunnerFixture fixture;
    QStringList handled;
    // The handler stops at this text, or cancels the token while handling it.
    QString stopAt;
    QString cancelAt;
    // A cancel stays in force, so a test that runs several cases puts a new source here before
    // taking the next token.
    CancellationSource source;

    TurnRunner::EventHandler recordingHandler()
    {
        // The bytes are copied into a string before the first suspension, so nothing here depends
        // on the view afterwards. The cancel also comes before that suspension, so the token fires
        // while the handler is still busy with the event.
        return [this](QByteArrayView bytes) -> QCoro::Task<bool> {
            const QString text = QString::fromUtf8(bytes);
            if (text == cancelAt)
                source.cancel();
            // Gives the event loop a turn in the middle of each event, so the reader can run while
            // the handler is still at work.
            co_await nextEventLoopTurn();
            // Recorded before the stop is returned, so the event that stops the run is itself in
            // the list.
            handled << text;
            co_return text == stopAt;
        };
    }

    // The message must match exactly, so leaving it out counts only the signposts whose message is
    // empty.
    qsizetype chunkSignposts(PipelineSignpost kind, const QString &message = {}) const
    {
        qsizetype n = 0;
        for (const auto &call : fixture.signposter.calls())
            n += call.kind == kind && call.name == QStringLiteral("StreamChunk") && call.message == message;
        return n;
    }
};

} // namespace

TEST_F(TurnRunnerPipelineTest, DeliversCompleteEventsUntilTheBodyEndsOrFails)
{
    // The six bytes of "data: " come on top of maximumBytes, so the frame passes the limit
    // whatever that constant is.
    const QByteArray oversized = "data: " + QByteArray(SSEEventBuffer::maximumBytes, 'x');
    struct Case
    {
        const char *name;
        QList<QByteArray> chunks;
        std::exception_ptr failure;
        QStringList handled;
        std::optional<SSEEventByteFramerError> framingError;
    };
    // In the failure case the second chunk's leading newline completes event 2, and event 3
    // arrives whole. "data: 4" has no blank line when the body fails, so it is dropped and three
    // events are handled.
    const QList<Case> cases{
        {"empty body", {}, {}, {}, {}},
        {"last event without its blank line", {"data: 1\n\ndata: 2\n"}, {}, numberedDataTexts(1, 1), {}},
        {"failure after three events", {"data: 1\n\ndata: 2\n", "\ndata: 3\n\ndata: 4"},
            std::make_exception_ptr(std::runtime_error("reset")), numberedDataTexts(1, 3), {}},
        {"a frame over 8 MiB", {numberedDataEvents(1, 2), oversized.first(4096), oversized.sliced(4096), "\n\n"}, {},
            numberedDataTexts(1, 2), SSEEventByteFramerError(sseframer::FrameTooLarge{8'388'608})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        handled.clear();
        ScriptedBody body{.chunks = c.chunks, .failure = c.failure};
        PipelineOutcome outcome;
        auto running = runPipelineInto(body.source(), recordingHandler(), fixture.journeys, {}, outcome);
        ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(handled, c.handled);
        if (c.framingError) {
            ASSERT_TRUE(outcome.failure);
            try {
                std::rethrow_exception(outcome.failure);
            } catch (const SSEEventByteFramerError &error) {
                EXPECT_EQ(error, *c.framingError);
            } catch (...) {
                ADD_FAILURE() << "not a framing error";
            }
            // Pull 1 brings the two good events, pull 2 the first 4096 bytes and pull 3 the rest,
            // which passes the limit. The closing "\n\n" would be pull 4, so the failure must come
            // without waiting for the end of the frame.
            EXPECT_EQ(body.pulls, 3) << "nothing is read after the failure";
        } else if (c.failure) {
            // Exception pointers are equal only when they refer to the same exception object, so a
            // wrapped or rebuilt error would not pass.
            EXPECT_EQ(outcome.failure, c.failure);
        } else {
            EXPECT_FALSE(outcome.failure);
            // An empty optional does not equal false, so this also checks that the run returned a
            // value.
            EXPECT_EQ(outcome.stop, false);
        }
    }
    // The signposts are not cleared between the cases, so this covers all of them together.
    EXPECT_EQ(chunkSignposts(PipelineSignpost::end, QStringLiteral("not handled")), 0);
}

TEST_F(TurnRunnerPipelineTest, AStopOrACancelDuringTheHandlerDropsTheRestAndReadsNoFurther)
{
    struct Case
    {
        const char *name;
        const char *stopAt;
        const char *cancelAt;
    };
    // A stop and a cancel must look the same from outside, so both cases share every expectation
    // below.
    for (const Case &c : {Case{"stop on the first of five", "data: 1", ""},
             Case{"cancelled while the first of five is handled", "", "data: 1"}}) {
        SCOPED_TRACE(c.name);
        fixture.signposter.clear();
        handled.clear();
        stopAt = QString::fromUtf8(c.stopAt);
        cancelAt = QString::fromUtf8(c.cancelAt);
        source = CancellationSource();
        // All five events come in one chunk, so the last four are already framed when the first is
        // handled. Holding keeps the body from ending, so the run can finish only through the stop
        // or the cancel.
        ScriptedBody body{.chunks = {numberedDataEvents(1, 5)}, .holding = true};
        PipelineOutcome outcome;
        auto running = runPipelineInto(body.source(), recordingHandler(), fixture.journeys, source.token(), outcome);
        ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
        EXPECT_EQ(outcome.stop, true);
        EXPECT_FALSE(outcome.failure);
        EXPECT_EQ(handled, numberedDataTexts(1, 1));
        EXPECT_EQ(chunkSignposts(PipelineSignpost::end, QStringLiteral("no visible text")), 1);
        // Every event that was begun also gets an end: one handled and four dropped make the five.
        EXPECT_EQ(chunkSignposts(PipelineSignpost::end, QStringLiteral("not handled")), 4);
        // The pull that waited for more is left to end by itself.
        EXPECT_EQ(body.pulls, 2);
        // Lets the held pull run to its end while the body still exists. The count stays at 2
        // because nobody asks for more.
        body.release();
        test::pumpEvents();
        EXPECT_EQ(body.pulls, 2);
    }
}

TEST_F(TurnRunnerPipelineTest, ASlowHandlerHoldsTheReaderBackWithoutLosingEvents)
{
    ScriptedBody body;
    // One event per chunk makes pulls and events the same number, and 300 is well above what can
    // be in flight at once.
    for (int i = 0; i < 300; ++i)
        body.chunks << numberedDataEvents(i, i);
    SharedCompletion<void> handlerGo;
    // Unlike recordingHandler, this reads the view after waiting, so the bytes must stay valid
    // until the handler's task is finished.
    const TurnRunner::EventHandler slow = [&](QByteArrayView text) -> QCoro::Task<bool> {
        co_await handlerGo.wait();
        handled << QString::fromUtf8(text);
        co_return false;
    };
    PipelineOutcome outcome;
    auto running = runPipelineInto(body.source(), slow, fixture.journeys, {}, outcome);
    test::pumpEvents();
    test::pumpEvents();
    // The batch in the handler, a full buffer, and one event waiting for room.
    EXPECT_EQ(body.pulls, 64 + 64 + 1);
    // The event still waiting for room has its begin signpost too, so the count equals the pulls.
    EXPECT_EQ(chunkSignposts(PipelineSignpost::begin), 64 + 64 + 1);
    handlerGo.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.stop, false);
    EXPECT_EQ(handled, numberedDataTexts(0, 299));
    EXPECT_EQ(chunkSignposts(PipelineSignpost::end, QStringLiteral("no visible text")), 300);
}

TEST_F(TurnRunnerPipelineTest, ACancelWhileWaitingForDataEndsPromptly)
{
    ScriptedBody body{.chunks = {numberedDataEvents(1, 1)}, .holding = true};
    PipelineOutcome outcome;
    auto running = runPipelineInto(body.source(), recordingHandler(), fixture.journeys, source.token(), outcome);
    // Event 1 must be through the handler first, so that the cancel finds the run waiting for data
    // and not in a handler.
    ASSERT_TRUE(test::pumpUntil([&] { return handled.size() == 1; }));
    test::pumpEvents();
    EXPECT_FALSE(outcome.done);
    // The body would hold until released: only the cancel ends the run.
    source.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.stop, true);
    body.release();
    test::pumpEvents();
    EXPECT_EQ(body.pulls, 2);
}

TEST_F(TurnRunnerPipelineTest, AnAlreadyCancelledCallReadsAndDeliversNothing)
{
    ScriptedBody body{.chunks = {numberedDataEvents(1, 3)}};
    source.cancel();
    PipelineOutcome outcome;
    auto running = runPipelineInto(body.source(), recordingHandler(), fixture.journeys, source.token(), outcome);
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.stop, true);
    EXPECT_TRUE(handled.isEmpty());
    // The token is checked before the first pull, not just between events.
    EXPECT_EQ(body.pulls, 0);
    EXPECT_EQ(chunkSignposts(PipelineSignpost::begin), 0);
}

TEST_F(TurnRunnerPipelineTest, ReadsALiveStreamWithPausesAndACutBody)
{
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    // The parts are 28, 10, 23 and 16 bytes long, 77 in all. Event 3 is complete at byte 70, so a
    // cut after 75 leaves only "data:" of the fourth event. The parts also split a blank line and
    // the word "fact", and mix both kinds of line ending.
    backend.on("GET", "/api/v1/turns/t/events")
        .once(fake::Reply::eventStream({{0ms, "event: fact\ndata: {\"seq\":1}\n"}, {5ms, "\nevent: fa"},
                                           {5ms, "ct\r\ndata: {\"seq\":2}\r\n\r\n"}, {5ms, "data: 3\n\ndata: 4"}})
                  .droppingAfter(75));
    net::HTTPTransport transport;
    net::HTTPRequest request;
    request.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/turns/t/events")));
    const std::unique_ptr<net::HTTPStream> stream = test::runTask(transport.open(request));
    // The source only borrows the stream. The test owns it and declares it before the task, so it
    // outlives the run.
    net::HTTPStream *const body = stream.get();
    PipelineOutcome outcome;
    auto running = runPipelineInto([body] { return body->next(); }, recordingHandler(), fixture.journeys, {}, outcome);
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    // The line ending inside the second event stays "\r\n": framing removes the closing blank line
    // and leaves the rest as it was sent.
    EXPECT_EQ(handled,
        QStringList({QStringLiteral("event: fact\ndata: {\"seq\":1}"),
            QStringLiteral("event: fact\r\ndata: {\"seq\":2}"), QStringLiteral("data: 3")}));
    EXPECT_THROW(std::rethrow_exception(outcome.failure), net::TransportError);
}

TEST_F(TurnRunnerPipelineTest, AStopReturnsWhileTheServerKeepsTheStreamOpen)
{
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    // The third event is a minute away, so after the first two the read stays pending and the stop
    // has to end the run without it.
    backend.on("GET", "/api/v1/turns/t/events")
        .once(fake::Reply::eventStream({{0ms, numberedDataEvents(1, 2)}, {60s, numberedDataEvents(3, 3)}}));
    net::HTTPTransport transport;
    net::HTTPRequest request;
    request.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/turns/t/events")));
    std::unique_ptr<net::HTTPStream> stream = test::runTask(transport.open(request));
    net::HTTPStream *const body = stream.get();
    stopAt = QStringLiteral("data: 2");
    PipelineOutcome outcome;
    auto running = runPipelineInto([body] { return body->next(); }, recordingHandler(), fixture.journeys, {}, outcome);
    ASSERT_TRUE(test::pumpUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.stop, true);
    EXPECT_EQ(handled, numberedDataTexts(1, 2));
    // Dropping the stream ends the read that was left waiting.
    stream.reset();
    test::pumpEvents();
}
