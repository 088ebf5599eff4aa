#pragma once

// The manager's operations are fixed at construction and its account
// generation moves only at a reset; a test that swaps one operation mid-way,
// or stands in for a reset that happened meanwhile, reaches them here.

#include "services/streaming/ChatStreamingManager.h"

namespace quorell {

class ChatStreamingManagerTestSeam
{
public:
    static ChatStreamingManager::Operations &operations(ChatStreamingManager &manager)
    {
        return manager.m_operations;
    }
    static qint64 &accountGeneration(ChatStreamingManager &manager) { return manager.m_accountGeneration; }
};

} // namespace quorell
