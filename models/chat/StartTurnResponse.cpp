/*
 * Reads the reply to a turn start, where the ids and status are required and a missing
 * thread_unarchived stays absent rather than false.
 */
#include "models/chat/StartTurnResponse.h"

#include "base/json/Reader.h"

namespace quorell {

StartTurnResponse StartTurnResponse::fromJson(const json::Reader &r)
{
    return StartTurnResponse{
        .turnId = r.required<QString>("turn_id"),
        .threadId = r.required<QString>("thread_id"),
        .status = r.required<QString>("status"),
        .threadUnarchived = r.optional<bool>("thread_unarchived"),
    };
}

} // namespace quorell
