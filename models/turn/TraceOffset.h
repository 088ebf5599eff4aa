#pragma once

#include <QtCore/QString>

namespace quorell {

// A step's offset from the start of its turn as a clock: whole seconds
// (truncated, never below 0) as "1:05" below an hour, else "1:00:00".
QString formatTraceOffset(double seconds);

} // namespace quorell
