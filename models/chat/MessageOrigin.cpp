/*
 * Hashes a message's origin over the fields its defaulted equality compares, so equal origins hash
 * alike; new fields must be added here.
 */
#include "models/chat/MessageOrigin.h"

#include "models/common/ValueHash.h"

namespace quorell {

size_t qHash(const MessageOrigin &o, size_t seed)
{
    return hashing::hashFields(seed, o.authorId, o.authorType, o.isTrustedTaskSource, o.parentMessageId, o.senderName,
        o.isFromSlack, o.sentIntoRunAgentName, o.sentIntoRunPending, o.sentIntoRunMayAnswerNext, o.sentIntoRunLate,
        o.answersSentIntoRun);
}

} // namespace quorell
