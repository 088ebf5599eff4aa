#pragma once

#include "base/ref/OptionalRef.h"
#include "services/workspace/WaitingWork.h"

namespace quorell {

class ChatStreamingManager;

// The signed-in account's sessions as the waiting work and the change feed
// read them: values of the live sessions of the manager in slot, its restore
// (without watching), its thread reconciliation and its session removal.
// While the slot is empty there are no sessions, a restore does not work and
// the rest does nothing. The slot must outlive every use.
WaitingWork::StreamingSessions streamingSessionsRecord(const OptionalRef<ChatStreamingManager> &slot);

} // namespace quorell
