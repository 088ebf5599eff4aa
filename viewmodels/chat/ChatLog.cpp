/*
 * Defines the logging category that the thread screen's diagnostics are written to.
 */
#include "viewmodels/chat/ChatLog.h"

#include "platform/logging/LoggingCategory.h"

namespace quorell {

QUORELL_LOGGING_CATEGORY(lcChat, "chat")

} // namespace quorell
