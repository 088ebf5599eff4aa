/*
 * Defines the logging category that its header declares for streaming diagnostics.
 */
#include "services/streaming/StreamingLog.h"

#include "platform/logging/LoggingCategory.h"

namespace quorell {

QUORELL_LOGGING_CATEGORY(lcStreaming, "streaming")

} // namespace quorell
