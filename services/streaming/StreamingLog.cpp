#include "services/streaming/StreamingLog.h"

namespace quorell {

Q_LOGGING_CATEGORY(lcStreaming, "quorell.streaming", QtInfoMsg)

} // namespace quorell
