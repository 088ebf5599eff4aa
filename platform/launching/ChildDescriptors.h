#pragma once

// What a child process keeps of its parent's descriptors, for the code that
// sets a child up between fork and exec. Async-signal-safe.
namespace quorell::launching {

// Closes every descriptor from 3 on but keep (none when keep is below 3):
// close_range where the kernel has it, else each one below limit.
void closeDescriptorsExcept(int keep, int limit) noexcept;

} // namespace quorell::launching
