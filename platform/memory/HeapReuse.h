#pragma once

namespace quorell {

// Keeps freed heap in the process for the next allocation instead of handing
// it back to the kernel at once. A large workspace's lists (thousands of
// threads, each copy of a thread over a kilobyte) are rebuilt on every
// search keystroke and wyrle switch; by default the C library returns their
// blocks when they are freed and the next rebuild faults every page in
// again, which costs more than the rebuild's own work. At most 32 MiB of
// free heap is kept. Called once, first thing in main().
void keepFreedHeapForReuse();

} // namespace quorell
