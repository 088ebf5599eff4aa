/*
 * Defines the logging category that both browser-confirmed sign-ins write to.
 */
#include "viewmodels/settings/ProviderKeyFormLog.h"

#include "platform/logging/LoggingCategory.h"

namespace quorell {

QUORELL_LOGGING_CATEGORY(lcProviderKeyForm, "providerKeyForm")

} // namespace quorell
