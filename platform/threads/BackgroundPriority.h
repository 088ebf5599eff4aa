#pragma once

namespace quorell {

// Lowers the calling thread's share of a busy processor below the window's
// threads, for work that nothing waits on: on a machine with no idle core it
// would otherwise take its time from the main thread's. It still runs at
// full speed on an idle core. There is no way back: an unprivileged thread
// may not raise its priority again.
void lowerThisThreadsPriority();

} // namespace quorell
