/*
 * Turns the JSON of a thread's latest turn into value records, reading the nested local agent
 * presence through its own fromJson, and hashes both records field by field.
 */
#include "models/workspace/LatestTurn.h"

#include "base/json/Reader.h"
#include "models/common/ValueHash.h"

namespace quorell {

LocalAgentPresence LocalAgentPresence::fromJson(const json::Reader &r)
{
    // The contains call looks at the key itself, so "agent_id": null still sets namesItsMac
    // although no id comes with it.
    return LocalAgentPresence{
        .state = r.required<QString>("state"),
        .lastSeenAt = r.optional<QString>("last_seen_at"),
        .agentId = r.optional<QString>("agent_id"),
        .namesItsMac = r.contains("agent_id"),
    };
}

size_t qHash(const LocalAgentPresence &p, size_t seed)
{
    return hashing::hashFields(seed, p.state, p.lastSeenAt, p.agentId, p.namesItsMac);
}

LatestTurn LatestTurn::fromJson(const json::Reader &r)
{
    return LatestTurn{
        .turnId = r.required<QString>("turn_id"),
        .status = r.required<QString, json::RepeatedText>("status"),
        .pending = r.optional<QString>("pending"),
        .failureCode = r.optional<QString>("failure_code"),
        .lastFactAt = r.optional<QString>("last_fact_at"),
        .startedAt = r.optional<QString>("started_at"),
        .runningConfirmedAt = r.optional<QString>("running_confirmed_at"),
        .runningTool = r.optional<QString>("running_tool"),
        .agentName = r.optional<QString>("agent_name"),
        .localAgent = r.optional<LocalAgentPresence>("local_agent"),
    };
}

size_t qHash(const LatestTurn &t, size_t seed)
{
    // The defaulted operator== picks up a new field by itself; this list and fromJson do not, so
    // extend both by hand.
    return hashing::hashFields(seed, t.turnId, t.status, t.pending, t.failureCode, t.lastFactAt, t.startedAt,
        t.runningConfirmedAt, t.runningTool, t.agentName, t.localAgent);
}

} // namespace quorell
