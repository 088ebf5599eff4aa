// Freed heap goes back to the kernel once the event loop idles after real
// work, and a loop woken by its timers alone gives nothing back.

#include "platform/memory/IdleHeapReturn.h"

#include <QtCore/QEventLoop>
#include <QtCore/QProcess>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using namespace std::chrono_literals;
using quorell::IdleHeapReturn;

// A process whose CPU time moves only by what the test calls work, and whose
// returns are counted; a return's own walk of the heap costs walkCost.
struct CountedHeap
{
    std::chrono::nanoseconds used{};
    std::chrono::nanoseconds walkCost{};
    int returns = 0;
    // The CPU time when the last return came.
    std::chrono::nanoseconds returnedAt{};

    IdleHeapReturn::Heap heap()
    {
        return {.cpuTimeSoFar = [this] { return used; },
            .returnFreed =
                [this] {
                    ++returns;
                    returnedAt = used;
                    used += walkCost;
                }};
    }
};

// A timer's wake: far less CPU time than real work.
constexpr std::chrono::nanoseconds blinkCost = 50us;
constexpr std::chrono::nanoseconds workCost = 5ms;

// Runs the loop, a blink every 2 ms, until done() holds or the deadline
// passes; false then.
bool runBlinking(CountedHeap &counted, const std::function<bool()> &done, std::chrono::milliseconds deadline = 5s)
{
    QEventLoop loop;
    QTimer blink;
    blink.setInterval(2ms);
    QObject::connect(&blink, &QTimer::timeout, &loop, [&] {
        counted.used += blinkCost;
        if (done())
            loop.quit();
    });
    bool inTime = true;
    QTimer::singleShot(deadline, &loop, [&] {
        inTime = false;
        loop.quit();
    });
    blink.start();
    loop.exec();
    return inTime;
}

// Blinks for as many wakes, however long they take.
void blinkFor(CountedHeap &counted, int wakes)
{
    int woke = 0;
    EXPECT_TRUE(runBlinking(
        counted, [&] { return ++woke == wakes; }, 60s))
        << "woke " << woke << " of " << wakes;
}

TEST(IdleHeapReturn, WakesOfTimersAloneGiveNothingBack)
{
    CountedHeap counted;
    const IdleHeapReturn heapReturn(counted.heap(), 10ms);
    // Some 50 times the wait, far more blinks than a wait's worth of work.
    blinkFor(counted, 250);
    EXPECT_EQ(counted.returns, 0);
}

// Once, and not again for the blinks after it, nor for the return's own
// walk of the heap, though that costs far more than real work.
TEST(IdleHeapReturn, RealWorkGivesBackOnceTheLoopIdled)
{
    CountedHeap counted;
    counted.walkCost = 50ms;
    const IdleHeapReturn heapReturn(counted.heap(), 10ms);
    QTimer::singleShot(0, [&] { counted.used += workCost; });
    ASSERT_TRUE(runBlinking(counted, [&] { return counted.returns > 0; }));
    blinkFor(counted, 100);
    EXPECT_EQ(counted.returns, 1);

    // Work later on gives back again.
    QTimer::singleShot(0, [&] { counted.used += workCost; });
    ASSERT_TRUE(runBlinking(counted, [&] { return counted.returns > 1; }));
    EXPECT_EQ(counted.returns, 2);
}

// A burst of work longer than the wait ends in one return, after its last
// piece: work every 5 ms for some 200 ms against a wait of 30 ms.
TEST(IdleHeapReturn, WorkWhileWaitingPutsTheReturnOffUntilTheWorkEnds)
{
    CountedHeap counted;
    const IdleHeapReturn heapReturn(counted.heap(), 30ms);
    QTimer work;
    work.setInterval(5ms);
    int pieces = 0;
    std::chrono::nanoseconds lastPieceAt{};
    QObject::connect(&work, &QTimer::timeout, &work, [&] {
        counted.used += workCost;
        lastPieceAt = counted.used;
        if (++pieces == 40)
            work.stop();
    });
    work.start();
    ASSERT_TRUE(runBlinking(counted, [&] { return counted.returns > 0; }));
    EXPECT_EQ(pieces, 40);
    EXPECT_GE(counted.returnedAt, lastPieceAt);
    blinkFor(counted, 50);
    EXPECT_EQ(counted.returns, 1);
}

// Against the C library's own heap, in a program of its own built without
// the sanitizers: each round of blocks freed goes back, the second as well
// as the first, though the library still counts the first round's pages as
// free heap after they went back. In the middle of the heap, and at its top,
// where the library keeps what it frees for the next rebuild while the app
// works.
void expectEachRoundGivenBack(const char *where, qint64 leastGivenBack)
{
    QProcess program;
    program.start(QStringLiteral(QUORELL_HEAP_RETURN_PROGRAM),
        {QString::fromLatin1(where), QString::number(leastGivenBack)});
    ASSERT_TRUE(program.waitForFinished(60'000));
    const QByteArray output = program.readAllStandardOutput();
    EXPECT_EQ(program.exitCode(), 0) << where << ": " << output.toStdString();
    const QList<QByteArray> lines = output.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << where << ": " << output.toStdString();
    for (const QByteArray &line : lines)
        EXPECT_TRUE(line.startsWith("round ")) << where << ": " << line.toStdString();
}

TEST(IdleHeapReturn, FreedHeapGoesBackOnceTheLoopIdlesInTheMiddleAndAtTheTop)
{
    // Most of what a round freed: 96 MiB in the middle, 24 MiB at the top.
    constexpr qint64 mebibyte = 1024 * 1024;
    expectEachRoundGivenBack("middle", 48 * mebibyte);
    expectEachRoundGivenBack("top", 16 * mebibyte);
}

} // namespace
