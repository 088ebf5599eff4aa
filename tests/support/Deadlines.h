#pragma once

#include <chrono>

namespace quorell::test {

// The most a wait on an event may take on this machine now. A wait ends at
// its event; the deadline only stops a hang. On a machine busy with other
// work the same steps take longer, so the bound grows with the threads
// waiting for a core over the last minute, to four times at most, and with
// QUORELL_E2E_SLOWDOWN under a slow tool (valgrind). On a machine of its own
// it is the deadline as given.
std::chrono::milliseconds machineDeadline(std::chrono::milliseconds deadline);

} // namespace quorell::test
