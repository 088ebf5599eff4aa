#include "platform/memory/HeapReuse.h"

// Included before the C library is asked for: only its headers define
// __GLIBC__, and a test of it before any of them always fails.
#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace quorell {

void keepFreedHeapForReuse()
{
#if defined(__GLIBC__)
    // Setting either turns off the library's own adjustment of both, so
    // both are set: blocks under 16 MiB come from the heap, and the heap's
    // top is given back only past 32 MiB free.
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, int(keptFreeHeapBytes));
#endif
}

} // namespace quorell
