/*
 * Hashes the display form of a message; a field added to the struct joins the defaulted equality
 * by itself but must be listed here by hand.
 */
#include "models/chat/EnhancedChatMessage.h"

#include "models/common/ValueHash.h"

namespace quorell {

size_t qHash(const EnhancedChatMessage &m, size_t seed)
{
    return hashing::hashFields(seed, m.id, m.threadId, m.role, m.content, m.agentRole, m.model, m.provider, m.tokens,
        m.cost, m.thoughts, m.toolCalls, m.attachments, m.images, m.generatedFiles, m.createdAt, m.origin,
        m.isIntermediate, m.isError, m.recoveryActions, m.errorCode, m.failedProvider, m.turnId, m.agentRunId,
        m.isStopLine, m.stopLine, m.isEncrypted);
}

} // namespace quorell
