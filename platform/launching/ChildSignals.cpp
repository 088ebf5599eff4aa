#include "platform/launching/ChildSignals.h"

#include <csignal>

namespace quorell::launching {

void restoreDefaultSignals() noexcept
{
    struct sigaction defaults = {};
    defaults.sa_handler = SIG_DFL;
    ::sigemptyset(&defaults.sa_mask);
    // An exec resets caught signals by itself but leaves ignored ones ignored, so those need this
    // loop; SIGKILL and SIGSTOP cannot be changed.
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP)
            ::sigaction(signal, &defaults, nullptr);
    }
}

} // namespace quorell::launching
