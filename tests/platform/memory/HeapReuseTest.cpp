// Freed heap kept in the process for the next large list.

#include "platform/memory/HeapReuse.h"

#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <cstdlib>
#include <cstring>

namespace {

#if defined(__GLIBC__)
TEST(HeapReuse, AFreedLargeBlockStaysInTheHeapForTheNextAllocation)
{
    if (quorell::test::underAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks its own way";
    quorell::keepFreedHeapForReuse();
    // Larger than the C library's own thresholds, so by default it is mapped
    // apart and handed back to the kernel when freed; within the kept ones.
    constexpr std::size_t blockBytes = 12 * 1024 * 1024;
    // From a heap whose top holds nothing free, as the tests before may have
    // left up to the kept allowance there: the block must fit within it.
    malloc_trim(0);
    const std::size_t freeBefore = mallinfo2().fordblks;
    // Through a volatile pointer, so the compiler keeps the block.
    void *volatile block = std::malloc(blockBytes);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, blockBytes);
    std::free(block);
    EXPECT_GE(mallinfo2().fordblks, freeBefore + blockBytes);
}
#endif

} // namespace
