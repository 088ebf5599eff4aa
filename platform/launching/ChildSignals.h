#pragma once

// How a child process starts out with signals, for the code that sets a child
// up between fork and exec. Async-signal-safe.
namespace quorell::launching {

// Every signal that can be caught back to its default handling: nothing of
// the parent's handlers carries into the program.
void restoreDefaultSignals() noexcept;

} // namespace quorell::launching
