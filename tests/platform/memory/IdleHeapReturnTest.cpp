// Freed heap beyond the kept allowance goes back to the kernel once the
// event loop idles.

#include "platform/memory/HeapReuse.h"
#include "platform/memory/IdleHeapReturn.h"

#include "tests/support/Sanitizers.h"

#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace std::chrono_literals;

#if defined(__GLIBC__)
// An optimising compiler drops writes into a block that is freed unread, and
// its pages then never become resident: this makes the block count as read.
void keepWrites(void *block)
{
    asm volatile("" : : "g"(block) : "memory");
}

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

TEST(IdleHeapReturn, HeapFreedInTheMiddleGoesBackOnceTheLoopIdles)
{
    if (quorell::test::underAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks its own way";
    quorell::keepFreedHeapForReuse();
    // Blocks the C library takes from its heap, all freed but the highest:
    // the top of the heap stays in use, so only a trim gives them back.
    constexpr std::size_t blockBytes = 256 * 1024;
    constexpr qint64 freedBytes = 96 * 1024 * 1024;
    std::vector<void *> blocks;
    for (qint64 taken = 0; taken <= freedBytes; taken += blockBytes) {
        blocks.push_back(std::malloc(blockBytes));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, blockBytes);
        keepWrites(blocks.back());
    }
    const auto highest = std::max_element(blocks.begin(), blocks.end(), std::less<>());
    void *const held = *highest;
    blocks.erase(highest);
    for (void *block : blocks)
        std::free(block);
    const qint64 freedButResident = residentBytes();

    const quorell::IdleHeapReturn heapReturn(0ms);
    const qint64 atLeastReturned = freedBytes - qint64(quorell::keptFreeHeapBytes) - 16 * 1024 * 1024;
    const auto returned = [&] { return residentBytes() < freedButResident - atLeastReturned; };
    // A loop that blocks between its looks, as the app's does when idle.
    QEventLoop loop;
    QTimer look;
    look.setInterval(10ms);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (returned())
            loop.quit();
    });
    QTimer::singleShot(10s, &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    EXPECT_TRUE(returned()) << "resident " << residentBytes() << " bytes, " << freedButResident
                            << " before the loop idled";
    std::free(held);
}
#endif

} // namespace
