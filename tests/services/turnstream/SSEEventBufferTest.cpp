// The bounded hand-off between a turn stream's reader and its consumer.

#include "services/turnstream/SSEEventBuffer.h"

#include "platform/runloop/RunLoopObservers.h"
#include "services/journeys/Journeys.h"
#include "tests/support/Async.h"
#include "tests/support/RecordingSignposter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace quorell;

namespace {

using BufferBatch = std::optional<QList<ArrivedEvent>>;

// Runs a buffer operation as its own coroutine and keeps what it gave.
QCoro::Task<void> keepEnqueued(QCoro::Task<bool> task, std::optional<bool> &accepted)
{
    // A QCoro task starts running at once. If the buffer has room, the flag is therefore set
    // before the caller gets the task back; if it stays empty, the enqueue is waiting.
    accepted = co_await std::move(task);
}

// The two levels of optional tell three states apart: an empty outer one means still waiting, an
// outer one holding nullopt means the stream has ended, and otherwise there is a list of events. A
// failure goes to error and leaves batch as it was.
QCoro::Task<void> keepBatch(QCoro::Task<BufferBatch> task, std::optional<BufferBatch> &batch, std::exception_ptr &error)
{
    try {
        batch = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
}

QStringList textsOf(const QList<ArrivedEvent> &events)
{
    QStringList texts;
    for (const ArrivedEvent &event : events)
        texts << QString::fromUtf8(event.text());
    return texts;
}

class SSEEventBufferTest : public ::testing::Test
{
protected:
    test::RecordingSignposter signposts;
    RunLoopObservers runLoop;
    // Declared after the signposter and the run loop observers it refers to and before the buffer
    // that uses it, so that destruction in reverse order never leaves a dangling reference.
    Journeys journeys{signposts, runLoop};
    SSEEventBuffer buffer{journeys};

    ArrivedEvent event(const QString &text)
    {
        const QByteArray bytes = text.toUtf8();
        // The size is that of the UTF-8 bytes, which the byte limit counts. Beginning the chunk
        // opens a signpost interval whose id the cancel test looks for later.
        return ArrivedEvent{.bytes = bytes, .size = bytes.size(), .arrival = journeys.beginStreamChunk()};
    }
    bool enqueueNow(const QString &text)
    {
        std::optional<bool> accepted;
        auto task = keepEnqueued(buffer.enqueue(event(text)), accepted);
        // An enqueue that suspends has set nothing by now, so this fails instead of hanging when a
        // test expected room.
        EXPECT_TRUE(accepted.has_value()) << "the enqueue waits";
        return accepted.value_or(false);
    }
    BufferBatch batchNow() { return test::runTask(buffer.nextBatch()); }
    QStringList notHandled() const
    {
        QStringList ended;
        for (const auto &call : signposts.calls()) {
            if (call.kind == test::RecordingSignposter::Kind::end && call.message == QStringLiteral("not handled"))
                ended << QString::number(call.id);
        }
        return ended;
    }
};

} // namespace

TEST_F(SSEEventBufferTest, HoldsSixtyFourEventsThenWaitsForTheNextBatch)
{
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(enqueueNow(QString::number(i)));
    std::optional<bool> accepted;
    // The 65th event. The task is kept in a variable while its reader waits for room.
    auto waiting = keepEnqueued(buffer.enqueue(event(QStringLiteral("64"))), accepted);
    test::pumpEvents();
    EXPECT_FALSE(accepted.has_value());

    const BufferBatch batch = batchNow();
    ASSERT_TRUE(batch);
    // A batch takes everything that is held. That empties the buffer, and the waiting event can
    // then move in as the single one left, with the two bytes of "64".
    ASSERT_EQ(batch->size(), 64);
    EXPECT_EQ(batch->first().text().toByteArray(), QByteArray("0"));
    EXPECT_EQ(batch->last().text().toByteArray(), QByteArray("63"));
    ASSERT_TRUE(test::pumpUntil([&] { return accepted.has_value(); }));
    EXPECT_TRUE(*accepted);
    EXPECT_EQ(buffer.waitingEvents(), 1);
    EXPECT_EQ(buffer.bufferedBytes(), 2);
}

TEST_F(SSEEventBufferTest, HoldsEightMebibytesOfText)
{
    for (int i = 0; i < 62; ++i)
        ASSERT_TRUE(enqueueNow(QString(133'000, QLatin1Char('x'))));
    // 62 × 133,000 + 142,000 = 8,388,000 bytes in 63 events. The next one adds 608 to reach
    // exactly 8,388,608, so a buffer that is filled to the limit still accepts the event that
    // fills it.
    ASSERT_TRUE(enqueueNow(QString(142'000, QLatin1Char('x'))));
    EXPECT_EQ(buffer.bufferedBytes(), 8'388'000);
    EXPECT_TRUE(enqueueNow(QString(608, QLatin1Char('x'))));
    EXPECT_EQ(buffer.bufferedBytes(), SSEEventBuffer::maximumBytes);
    batchNow();

    // Text counts in UTF-8 bytes: "é€😀" is 2 + 3 + 4.
    ASSERT_TRUE(enqueueNow(QString::fromUtf8("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")));
    EXPECT_EQ(buffer.bufferedBytes(), 9);
    // Leaves exactly 608 bytes free, so an event of 609 has to wait. Just two events are held at
    // this point, which shows that the byte limit holds it back and not the limit of 64.
    ASSERT_TRUE(enqueueNow(QString(SSEEventBuffer::maximumBytes - 9 - 608, QLatin1Char('x'))));
    std::optional<bool> accepted;
    auto waiting = keepEnqueued(buffer.enqueue(event(QString(609, QLatin1Char('x')))), accepted);
    test::pumpEvents();
    EXPECT_FALSE(accepted.has_value());
    EXPECT_EQ(batchNow()->size(), 2);
    ASSERT_TRUE(test::pumpUntil([&] { return accepted.has_value(); }));
    EXPECT_TRUE(*accepted);
}

TEST_F(SSEEventBufferTest, DeliversWaitingEventsBeforeTheFailure)
{
    for (const char *text : {"a", "b", "c"})
        ASSERT_TRUE(enqueueNow(QString::fromLatin1(text)));
    buffer.finish(std::make_exception_ptr(std::runtime_error("cut")));
    // A second finish does not replace the first, so the failure must still come out below.
    buffer.finish();
    EXPECT_FALSE(enqueueNow(QStringLiteral("late")));
    EXPECT_EQ(textsOf(*batchNow()), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // The failure is not used up by being delivered; asking again throws it again.
    EXPECT_THROW(batchNow(), std::runtime_error);
    EXPECT_THROW(batchNow(), std::runtime_error);

    // A cancel forgets the failure.
    buffer.cancel();
    EXPECT_EQ(batchNow(), std::nullopt);
}

TEST_F(SSEEventBufferTest, EndsAfterTheLastBatchOnSuccess)
{
    ASSERT_TRUE(enqueueNow(QStringLiteral("a")));
    buffer.finish();
    EXPECT_EQ(textsOf(*batchNow()), QStringList{QStringLiteral("a")});
    EXPECT_EQ(batchNow(), std::nullopt);
}

TEST_F(SSEEventBufferTest, WakesTheConsumerWithNewEventsOrTheEnd)
{
    std::optional<BufferBatch> batch;
    std::exception_ptr error;
    auto consumer = keepBatch(buffer.nextBatch(), batch, error);
    test::pumpEvents();
    EXPECT_FALSE(batch.has_value());
    ASSERT_TRUE(enqueueNow(QStringLiteral("a")));
    ASSERT_TRUE(test::pumpUntil([&] { return batch.has_value(); }));
    EXPECT_EQ(textsOf(**batch), QStringList{QStringLiteral("a")});

    // Cleared so that the old batch cannot be mistaken for a result of the second wait.
    batch.reset();
    auto failing = keepBatch(buffer.nextBatch(), batch, error);
    // Finishing with nothing held wakes the waiting consumer directly with the failure, and no
    // empty batch comes before it.
    buffer.finish(std::make_exception_ptr(std::runtime_error("cut")));
    ASSERT_TRUE(test::pumpUntil([&] { return error != nullptr; }));
    EXPECT_FALSE(batch.has_value());
}

TEST_F(SSEEventBufferTest, CancelEndsWaitsAndWaitingIntervals)
{
    std::optional<BufferBatch> batch;
    std::exception_ptr error;
    auto consumer = keepBatch(buffer.nextBatch(), batch, error);
    buffer.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return batch.has_value(); }));
    EXPECT_EQ(*batch, std::nullopt);

    SSEEventBuffer full(journeys);
    QStringList waitingIds;
    for (int i = 0; i < 64; ++i) {
        ArrivedEvent arrived = event(QString::number(i));
        // The id is noted before the event is handed over, to compare it with the intervals that
        // the cancel ends.
        waitingIds << QString::number(arrived.arrival.id.value);
        std::optional<bool> accepted;
        auto task = keepEnqueued(full.enqueue(arrived), accepted);
        ASSERT_EQ(accepted, true);
    }
    std::optional<bool> accepted;
    auto reader = keepEnqueued(full.enqueue(event(QStringLiteral("64"))), accepted);
    full.cancel();
    ASSERT_TRUE(test::pumpUntil([&] { return accepted.has_value(); }));
    EXPECT_FALSE(*accepted);
    // Cancelling ends the interval of each held event, in order of arrival. The 65th was still
    // waiting to get in, so it is not among them.
    EXPECT_EQ(notHandled(), waitingIds);
    EXPECT_EQ(full.waitingEvents(), 0);
    EXPECT_EQ(full.bufferedBytes(), 0);
    EXPECT_EQ(test::runTask(full.nextBatch()), std::nullopt);
}

TEST_F(SSEEventBufferTest, RefusesEventsOfACancelledReader)
{
    CancellationSource source;
    source.cancel();
    // The buffer is empty and has room, so the cancelled token alone causes the refusal, and
    // nothing may be left behind in the buffer.
    EXPECT_FALSE(test::runTask(buffer.enqueue(event(QStringLiteral("a")), source.token())));
    EXPECT_EQ(buffer.waitingEvents(), 0);
}

TEST_F(SSEEventBufferTest, AWaiterOutlivesItsBuffer)
{
    std::optional<BufferBatch> batch;
    std::exception_ptr error;
    std::optional<QCoro::Task<void>> consumer;
    {
        SSEEventBuffer gone(journeys);
        // The buffer is destroyed at the end of this block while the consumer is still suspended
        // in nextBatch. The consumer has to wake with the ordinary end, so the task and the
        // variables it writes to are declared outside the block.
        consumer.emplace(keepBatch(gone.nextBatch(), batch, error));
    }
    ASSERT_TRUE(test::pumpUntil([&] { return batch.has_value(); }));
    EXPECT_EQ(*batch, std::nullopt);
}
