// Frees heap of the C library's main heap in two rounds, each the work of
// one pass of a running event loop that an IdleHeapReturn watches. In the
// middle: 96 MiB, the highest block of each round kept so that the top of
// the heap stays in use. At the top: every block of 24 MiB, less than the
// library gives back at a free by itself. Only a return gives either back.
// After each round it prints "round <n> <resident bytes once freed>
// <resident bytes then>" once the resident memory fell by more than <least
// given back> bytes, or "kept ..." and ends with status 1 when it did not
// within ten seconds. Built without the sanitizers, whose allocator keeps
// freed blocks its own way.
//
//     heap_return_program middle|top <least given back>

#include "platform/memory/HeapReuse.h"
#include "platform/memory/IdleHeapReturn.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr std::size_t kBlockBytes = 256 * 1024;
constexpr std::size_t kMiddleFreedBytes = 96 * 1024 * 1024;
constexpr std::size_t kTopFreedBytes = quorell::keptFreeHeapBytes * 3 / 4;
constexpr int kRounds = 2;

long long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Blocks the C library takes from its heap, written and all freed; in the
// middle, the highest stays in held. An optimising compiler drops writes
// into a block freed unread, and its pages then never become resident: the
// empty asm makes each block count as read.
void fillAndFree(bool middle, std::vector<void *> &held)
{
    std::vector<void *> blocks;
    const std::size_t freed = middle ? kMiddleFreedBytes : kTopFreedBytes;
    for (std::size_t taken = 0; taken <= freed; taken += kBlockBytes) {
        void *block = std::malloc(kBlockBytes);
        if (!block)
            std::exit(3);
        std::memset(block, 1, kBlockBytes);
        asm volatile("" : : "g"(block) : "memory");
        blocks.push_back(block);
    }
    if (middle) {
        const auto highest = std::max_element(blocks.begin(), blocks.end(), std::less<>());
        held.push_back(*highest);
        blocks.erase(highest);
    }
    for (void *block : blocks)
        std::free(block);
}

} // namespace

int main(int argc, char **argv)
{
    quorell::keepFreedHeapForReuse();
    QCoreApplication app(argc, argv);
    if (argc != 3 || (std::strcmp(argv[1], "middle") != 0 && std::strcmp(argv[1], "top") != 0))
        return 2;
    const bool middle = std::strcmp(argv[1], "middle") == 0;
    const long long leastGivenBack = std::atoll(argv[2]);
    const quorell::IdleHeapReturn heapReturn(quorell::IdleHeapReturn::systemHeap(), std::chrono::milliseconds(50));

    std::vector<void *> held;
    int round = 0;
    long long freedButResident = 0;
    QElapsedTimer waited;
    // A look every 10 ms: a timer's wake, which is no work.
    QTimer look;
    look.setInterval(10);
    std::function<void()> nextRound = [&] {
        ++round;
        fillAndFree(middle, held);
        freedButResident = residentBytes();
        waited.start();
        look.start();
    };
    QObject::connect(&look, &QTimer::timeout, &app, [&] {
        const long long resident = residentBytes();
        const bool givenBack = resident < freedButResident - leastGivenBack;
        if (!givenBack && !waited.hasExpired(10'000))
            return;
        look.stop();
        std::printf("%s %d %lld %lld\n", givenBack ? "round" : "kept", round, freedButResident, resident);
        std::fflush(stdout);
        if (!givenBack)
            app.exit(1);
        else if (round == kRounds)
            app.quit();
        else
            QTimer::singleShot(0, &app, nextRound);
    });
    QTimer::singleShot(0, &app, nextRound);
    const int status = QCoreApplication::exec();
    for (void *block : held)
        std::free(block);
    return status;
}
