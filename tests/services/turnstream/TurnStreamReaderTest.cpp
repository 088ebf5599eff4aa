// Framing a turn stream's chunks into its buffer, with back-pressure and a
// "StreamChunk" interval per event.

#include "services/turnstream/TurnStreamReader.h"

#include "platform/net/HTTPStream.h"
#include "platform/net/HTTPTransport.h"
#include "platform/net/TransportError.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/journeys/Journeys.h"
#include "services/turnstream/SSEEventBuffer.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingSignposter.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;

namespace {

using Kind = test::RecordingSignposter::Kind;
using namespace std::chrono_literals;

// The body of a live reply, chunk by chunk as it arrives, into the reader;
// no further chunk is read while the reader waits for room.
QCoro::Task<void> readReplyBody(net::HTTPStream &body, TurnStreamReader &reader)
{
    // The coroutine is not awaited for its result, so a failure has to reach the consumer through
    // the reader and the buffer rather than as an exception thrown from here.
    try {
        while (const std::optional<QByteArray> chunk = co_await body.next()) {
            // False means that the reader wants no more bytes, whether after a framing error, a
            // refusal by the buffer or a cancellation. The rest of the body stays unread, and
            // end() is not called for it.
            if (!co_await reader.read(*chunk))
                co_return;
        }
        reader.end();
    } catch (...) {
        // Hands over whatever body.next() threw, so that the consumer gets the same exception once
        // the events already queued are taken.
        reader.end(std::current_exception());
    }
}

// Makes a suspended read visible: `going` stays empty while the reader waits for room, then holds
// what read() returned. It is a reference written after the suspension, so it must outlive the
// task.
QCoro::Task<void> keepRead(QCoro::Task<bool> task, std::optional<bool> &going)
{
    going = co_await std::move(task);
}

// Takes batches until the stream is over; the texts, then the failure.
QCoro::Task<void> drainStream(SSEEventBuffer &buffer, QStringList &texts, qsizetype &largestBatch,
    std::exception_ptr &failure, bool &over)
{
    try {
        // An empty optional is the normal end of the stream; a failed stream throws from
        // nextBatch() instead.
        while (const std::optional<QList<ArrivedEvent>> batch = co_await buffer.nextBatch()) {
            largestBatch = std::max(largestBatch, batch->size());
            for (const ArrivedEvent &event : *batch)
                texts << QString::fromUtf8(event.text());
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Set after a failure too, so a test that pumps until `over` finishes either way and can then
    // look at `failure`.
    over = true;
}

// The member order matters: journeys is built from signposts and runLoop, the buffer from
// journeys, and the reader from both, and they are destroyed in reverse.
class TurnStreamReaderTest : public ::testing::Test
{
protected:
    test::RecordingSignposter signposts;
    RunLoopObservers runLoop;
    Journeys journeys{signposts, runLoop};
    SSEEventBuffer buffer{journeys};
    TurnStreamReader reader{buffer, journeys};

    // Counts the "StreamChunk" calls of one kind with exactly this message. The default is a null
    // QString, which Qt compares equal to an empty one, so it matches calls without a message.
    qsizetype count(Kind kind, const QString &message = {}) const
    {
        qsizetype n = 0;
        for (const auto &call : signposts.calls())
            n += call.kind == kind && call.name == QStringLiteral("StreamChunk") && call.message == message;
        return n;
    }
};

} // namespace

TEST_F(TurnStreamReaderTest, FramesChunksAsTheyArrive)
{
    // Mixes LF and CRLF line ends, a comment block and an unfinished tail, which must not come out
    // as an event.
    const QByteArray body =
        "event: fact\ndata: {\"seq\":1}\n\n: keep-alive\n\nevent: fact\r\ndata: {\"seq\":2}\r\n\r\ntail";
    // Runs from 1 to size - 1, so neither chunk is empty and each position gets its turn,
    // including those between a CR and its LF.
    for (qsizetype split = 1; split < body.size(); ++split) {
        SSEEventBuffer splitBuffer(journeys);
        TurnStreamReader splitReader(splitBuffer, journeys);
        EXPECT_TRUE(test::runTask(splitReader.read(body.first(split))));
        EXPECT_TRUE(test::runTask(splitReader.read(body.sliced(split))));
        // Ends the stream before draining it; otherwise nextBatch() would have no end to report
        // after the last event.
        splitReader.end();
        QStringList texts;
        while (const auto batch = test::runTask(splitBuffer.nextBatch())) {
            for (const ArrivedEvent &event : *batch)
                texts << QString::fromUtf8(event.text());
        }
        // The blank line that closes an event is not part of its text, while a CRLF inside the
        // event is kept.
        EXPECT_EQ(texts,
            QStringList({QStringLiteral("event: fact\ndata: {\"seq\":1}"), QStringLiteral(": keep-alive"),
                QStringLiteral("event: fact\r\ndata: {\"seq\":2}")}))
            << "split at " << split;
    }
}

TEST_F(TurnStreamReaderTest, AnEventWithinOneChunkSharesItsBytesAndOneAcrossChunksOutlivesThem)
{
    // The third event is cut in the middle of its value: "data: 3" and then "3\n\n" must join to
    // "data: 33".
    const QByteArray first = "data: 1\n\ndata: 2\n\ndata: 3";
    EXPECT_TRUE(test::runTask(reader.read(first)));
    // The framer's own buffer holds the third event until it completes; the
    // chunks are gone by the time it is read.
    EXPECT_TRUE(test::runTask(reader.read(QByteArray("3\n\n"))));
    reader.end();
    const std::optional<QList<ArrivedEvent>> batch = test::runTask(buffer.nextBatch());
    ASSERT_TRUE(batch);
    ASSERT_EQ(batch->size(), 3);
    // Both events are compared with the start of the chunk, although the second one's text begins
    // 9 bytes in. Their `bytes` is thus the whole shared chunk, and text() picks out the event's
    // part.
    for (qsizetype i = 0; i < 2; ++i)
        EXPECT_EQ(batch->at(i).bytes.constData(), first.constData()) << "event " << i << " was copied";
    EXPECT_EQ(batch->at(0).text(), "data: 1");
    EXPECT_EQ(batch->at(1).text(), "data: 2");
    EXPECT_EQ(batch->at(2).text(), "data: 33");
}

TEST_F(TurnStreamReaderTest, WaitsForTheConsumerWhenTheBufferIsFull)
{
    QByteArray body;
    // 150 events are more than two buffers of 64, so a single batch cannot empty the stream.
    for (int i = 0; i < 150; ++i)
        body += "data: " + QByteArray::number(i) + "\n\n";
    std::optional<bool> going;
    // A QCoro task runs at once up to its first real suspension, so by the next line the reader
    // has filled the buffer and is waiting, without any pumping.
    auto reading = keepRead(reader.read(body), going);
    EXPECT_FALSE(going.has_value());
    EXPECT_EQ(buffer.waitingEvents(), 64);
    // An interval begins when its event is framed, before there is room for it: 64 queued and 1
    // waiting make 65.
    EXPECT_EQ(count(Kind::begin), 65) << "the 65th event is framed and waits for room";

    QStringList texts;
    qsizetype largestBatch = 0;
    std::exception_ptr failure;
    bool over = false;
    // Taking batches is what frees room, so the pending read can go on from here.
    auto consumer = drainStream(buffer, texts, largestBatch, failure, over);
    ASSERT_TRUE(test::pumpUntil([&] { return going.has_value(); }));
    EXPECT_TRUE(*going);
    // Called after read() has finished, so the end comes behind all 150 events. Without it the
    // consumer would keep waiting for another batch.
    reader.end();
    ASSERT_TRUE(test::pumpUntil([&] { return over; }));
    ASSERT_EQ(texts.size(), 150);
    for (int i = 0; i < 150; ++i)
        EXPECT_EQ(texts[i], QStringLiteral("data: ") + QString::number(i));
    EXPECT_LE(largestBatch, 64);
    EXPECT_EQ(count(Kind::begin), 150);
    // A refused event would end its interval with this message, so zero shows that the wait for
    // room lost none.
    EXPECT_EQ(count(Kind::end, QStringLiteral("not handled")), 0);
}

TEST_F(TurnStreamReaderTest, AFramingErrorFailsTheStreamAfterEarlierEvents)
{
    // The byte 0xFF cannot occur in UTF-8, so the second event fails the framing. The first is
    // still delivered, the third is not, and the buffer reports the error without a call to end().
    EXPECT_FALSE(test::runTask(reader.read("data: 1\n\ndata: \xFF\n\ndata: 3\n\n")));
    EXPECT_EQ(test::runTask(buffer.nextBatch())->size(), 1);
    EXPECT_THROW(test::runTask(buffer.nextBatch()), SSEEventByteFramerError);
}

TEST_F(TurnStreamReaderTest, TheTransportsFailureEndsTheStream)
{
    EXPECT_TRUE(test::runTask(reader.read("data: 1\n\ndata: 2")));
    // "data: 2" has no closing blank line and is dropped, so the batch below holds one event, and
    // the failure follows it.
    reader.end(std::make_exception_ptr(std::runtime_error("reset")));
    EXPECT_EQ(test::runTask(buffer.nextBatch())->size(), 1);
    EXPECT_THROW(test::runTask(buffer.nextBatch()), std::runtime_error);
}

TEST_F(TurnStreamReaderTest, StopsWhenTheBufferRefuses)
{
    buffer.cancel();
    EXPECT_FALSE(test::runTask(reader.read("data: 1\n\ndata: 2\n\n")));
    // The first event is framed, which begins its interval, and is then refused, which ends it as
    // "not handled". The second is not framed at all, hence 1 and not 2.
    EXPECT_EQ(count(Kind::begin), 1);
    EXPECT_EQ(count(Kind::end, QStringLiteral("not handled")), 1);
}

TEST_F(TurnStreamReaderTest, StopsWhenCancelled)
{
    CancellationSource source;
    source.cancel();
    EXPECT_FALSE(test::runTask(reader.read("data: 1\n\n", source.token())));
    // With the token already cancelled no event is framed, so there is no interval to close.
    EXPECT_EQ(count(Kind::begin), 0);
    // Cancelling ends the stream normally: the consumer gets an empty optional, not an exception.
    EXPECT_EQ(test::runTask(buffer.nextBatch()), std::nullopt);
}

TEST_F(TurnStreamReaderTest, ReadsALiveReplyCutAnywhere)
{
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    // The cuts fall between the two line ends of a blank line, inside the word "fact", and between
    // the last CR and its LF.
    QList<fake::Reply::Part> parts{{0ms, "event: fact\ndata: {\"seq\":1}\n"}, {5ms, "\nevent: fa"},
        {5ms, "ct\r\ndata: {\"seq\":2}\r\n\r"}, {0ms, "\n"}};
    // Adds events 3 to 199, which is 197, so with the two above the stream has 199. The text at
    // index k is "data: k+1" from index 2 on, so index 198 holds "data: 199".
    for (int i = 3; i < 200; ++i)
        parts.append({0ms, "data: " + QByteArray::number(i) + "\n\n"});
    backend.on("GET", "/api/v1/turns/t/events").once(fake::Reply::eventStream(parts));
    // The first event takes 9 bytes, so a drop after 13 leaves it whole and cuts the second 4
    // bytes in.
    backend.on("GET", "/api/v1/turns/cut/events")
        .once(fake::Reply::eventStream({{0ms, "data: 1\n\n"}, {5ms, "data: 2\n\n"}}).droppingAfter(13));

    net::HTTPTransport transport;
    net::HTTPRequest request;
    request.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/turns/t/events")));
    const std::unique_ptr<net::HTTPStream> body = test::runTask(transport.open(request));
    QStringList texts;
    qsizetype largestBatch = 0;
    std::exception_ptr failure;
    bool over = false;
    // Reader and consumer run side by side on the event loop; 199 events do not fit the buffer at
    // once, so neither could finish first. Both hold references to the locals above.
    auto reading = readReplyBody(*body, reader);
    auto consumer = drainStream(buffer, texts, largestBatch, failure, over);
    ASSERT_TRUE(test::pumpUntil([&] { return over; }));
    EXPECT_FALSE(failure);
    ASSERT_EQ(texts.size(), 199);
    EXPECT_EQ(texts[0], QStringLiteral("event: fact\ndata: {\"seq\":1}"));
    EXPECT_EQ(texts[1], QStringLiteral("event: fact\r\ndata: {\"seq\":2}"));
    EXPECT_EQ(texts[198], QStringLiteral("data: 199"));

    SSEEventBuffer cutBuffer(journeys);
    TurnStreamReader cutReader(cutBuffer, journeys);
    request.url = backend.baseUrl().resolved(QUrl(QStringLiteral("/api/v1/turns/cut/events")));
    const std::unique_ptr<net::HTTPStream> cutBody = test::runTask(transport.open(request));
    // drainStream() appends to `texts` and sets `over` without resetting it, so both are cleared
    // for the second stream.
    texts.clear();
    over = false;
    auto cutReading = readReplyBody(*cutBody, cutReader);
    auto cutConsumer = drainStream(cutBuffer, texts, largestBatch, failure, over);
    ASSERT_TRUE(test::pumpUntil([&] { return over; }));
    EXPECT_EQ(texts, QStringList{QStringLiteral("data: 1")});
    // The drop reaches the consumer as the transport's own error, after the one complete event.
    EXPECT_THROW(std::rethrow_exception(failure), net::TransportError);
}
