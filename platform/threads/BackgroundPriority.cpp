#include "platform/threads/BackgroundPriority.h"

#include <QtCore/QtGlobal>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#endif

namespace quorell {

void lowerThisThreadsPriority()
{
#if defined(Q_OS_LINUX)
    // On Linux a nice value belongs to the thread (0 is the caller). At 10 a
    // thread gets about a tenth of a core it shares with one at 0.
    setpriority(PRIO_PROCESS, 0, 10);
#endif
}

} // namespace quorell
