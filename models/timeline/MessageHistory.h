#pragma once

#include "base/list/GrowingList.h"
#include "models/chat/EnhancedChatMessage.h"

namespace quorell {

// A thread's messages, oldest first. A list grown from another by append
// alone knows, with no look at its messages, that it begins with it.
using MessageHistory = GrowingList<EnhancedChatMessage>;

} // namespace quorell
