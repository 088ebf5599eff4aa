#pragma once

// The manager's operations are fixed at construction; a test that swaps one
// operation mid-way reaches them here.

#include "services/streaming/ChatStreamingManager.h"

namespace quorell {

class ChatStreamingManagerTestSeam
{
public:
    static ChatStreamingManager::Operations &operations(ChatStreamingManager &manager) { return manager.m_operations; }
};

} // namespace quorell
