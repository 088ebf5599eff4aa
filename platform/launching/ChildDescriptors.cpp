#include "platform/launching/ChildDescriptors.h"

#include <unistd.h>

namespace quorell::launching {

void closeDescriptorsExcept(int keep, int limit) noexcept
{
    // With keep 7 this closes 3 to 6, then 8 upwards; with keep 3 the lower range would be 3 to 2,
    // which the kernel rejects, so it is skipped.
    if (keep < 3) {
        if (::close_range(3, ~0U, 0) == 0)
            return;
    } else if ((keep == 3 || ::close_range(3, unsigned(keep - 1), 0) == 0)
        && ::close_range(unsigned(keep + 1), ~0U, 0) == 0) {
        return;
    }
    for (int fd = 3; fd < limit; ++fd) {
        if (fd != keep)
            ::close(fd);
    }
}

} // namespace quorell::launching
