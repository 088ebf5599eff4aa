/*
 * Defines the lcSettings logging category under the name "settings".
 */
#include "viewmodels/settings/SettingsLog.h"

#include "platform/logging/LoggingCategory.h"

namespace quorell {

QUORELL_LOGGING_CATEGORY(lcSettings, "settings")

} // namespace quorell
