#pragma once

#include <functional>

namespace quorell::test {

// How many times longer work(largeSize) takes than work(smallSize), in this
// thread's CPU time (a busy machine does not count), the best of three runs
// each: near largeSize / smallSize for linear work, its square for quadratic.
// A complexity check, never a speed target.
double cpuTimeGrowth(const std::function<void(int size)> &work, int smallSize, int largeSize);

} // namespace quorell::test
