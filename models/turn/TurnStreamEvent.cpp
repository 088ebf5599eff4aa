/*
 * Fills an event key by key from JSON; type stays a plain string, so an unfamiliar event name is
 * kept as it came.
 */
#include "models/turn/TurnStreamEvent.h"

#include "base/json/Reader.h"

namespace quorell {

TurnStreamEvent TurnStreamEvent::fromJson(const json::Reader &r)
{
    return TurnStreamEvent{
        .type = r.optional<QString>("type"),
        .content = r.optional<QString>("content"),
        .name = r.optional<QString>("name"),
        .tasks = r.optional<QList<AgentTask>>("tasks"),
        .status = r.optional<QString>("status"),
    };
}

} // namespace quorell
