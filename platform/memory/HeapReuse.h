#pragma once

#include <cstddef>

namespace quorell {

// The free heap the C library keeps at its top for the next allocation.
constexpr std::size_t keptFreeHeapBytes = 32 * 1024 * 1024;

// Keeps freed heap in the process for the next allocation instead of handing
// it back to the kernel at once. A large workspace's lists (thousands of
// threads, each copy of a thread over a kilobyte) are rebuilt on every
// search keystroke and wyrle switch; by default the C library returns their
// blocks when they are freed and the next rebuild faults every page in
// again, which costs more than the rebuild's own work. While the app works,
// at most keptFreeHeapBytes of free heap is kept at the top of the heap; once
// it idles, all free heap goes back (IdleHeapReturn). Called once, first
// thing in main().
void keepFreedHeapForReuse();

} // namespace quorell
