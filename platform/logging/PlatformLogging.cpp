/*
 * Defines the platform code's shared logging categories, each printing from info level up unless
 * rules change it.
 */
#include "platform/logging/PlatformLogging.h"

#include "platform/logging/LoggingCategory.h"

namespace quorell {

QUORELL_LOGGING_CATEGORY(lcDefaults, "defaults")
QUORELL_LOGGING_CATEGORY(lcFiles, "files")
QUORELL_LOGGING_CATEGORY(lcSignpost, "signpost")
QUORELL_LOGGING_CATEGORY(lcAccessibility, "accessibility")

} // namespace quorell
