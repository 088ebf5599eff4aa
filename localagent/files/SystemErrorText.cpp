#include "localagent/files/SystemErrorText.h"

#include <cstring>

namespace quorell {

QString systemErrorText(int error)
{
    char buffer[256];
    // The GNU strerror_r returns either its buffer or a static text.
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
}

} // namespace quorell
