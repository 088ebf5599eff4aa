/*
 * Defines the single lcShell category that files including the header log to.
 */
#include "viewmodels/shell/ShellLog.h"

#include "platform/logging/LoggingCategory.h"

namespace quorell {

QUORELL_LOGGING_CATEGORY(lcShell, "shell")

} // namespace quorell
