#pragma once

#include "services/workspace/WaitingWork.h"

namespace quorell {

class ChatStreamingManager;

// The manager's sessions as the waiting work and the change feed read them:
// values of its live sessions, its restore (without watching), its thread
// reconciliation and its session removal. The manager must outlive every
// use; it need not be made yet when the record is.
WaitingWork::StreamingSessions streamingSessionsRecord(ChatStreamingManager &manager);

} // namespace quorell
