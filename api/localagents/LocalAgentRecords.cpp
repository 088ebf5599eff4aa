/*
 * Maps the local-agent records to and from JSON by hand, so a key's spelling and whether it may be
 * missing are decided here.
 */
#include "api/localagents/LocalAgentRecords.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell {

QJsonObject LocalAgentRegisterBody::toJson() const
{
    json::Writer w;
    w.always("agent_id", agentId);
    w.always("device_name", deviceName);
    w.always("device_type", deviceType);
    w.always("os_version", osVersion);
    w.always("capabilities", capabilities);
    return w.object();
}

LocalAgentStatusDTO::HermesLocalRunDTO LocalAgentStatusDTO::HermesLocalRunDTO::fromJson(const json::Reader &r)
{
    // The service's own order: "p" is checked first.
    const qint64 p = r.required<qint64>("p");
    QString turnId = r.required<QString>("turn_id");
    QString runId = r.required<QString>("run_id");
    // The values are read into locals first because braced initialisers run from left to right:
    // reading them inside this return would check "turn_id" before "p".
    return {.turnId = std::move(turnId), .runId = std::move(runId), .p = p};
}

LocalAgentStatusDTO LocalAgentStatusDTO::fromJson(const json::Reader &r)
{
    // Keys are read in member order, so "id" is the first to fail. Missing counters become 0 and a
    // missing run list becomes empty, while a missing "os_version" or "last_seen_at" stays unset
    // and can be told from a real value.
    return {
        .id = r.required<QString>("id"),
        .agentId = r.required<QString>("agent_id"),
        .deviceName = r.required<QString>("device_name"),
        .deviceType = r.required<QString>("device_type"),
        .osVersion = r.optional<QString>("os_version"),
        .status = r.required<QString>("status"),
        .lastSeenAt = r.optional<QDateTime>("last_seen_at"),
        .createdAt = r.required<QDateTime>("created_at"),
        .connectionGeneration = r.valueOr<qint64>("connection_generation", 0),
        .pendingRequestCount = r.valueOr<qint64>("pending_request_count", 0),
        .pendingStreamCount = r.valueOr<qint64>("pending_stream_count", 0),
        .hermesLocalRuns = r.valueOr<QList<HermesLocalRunDTO>>("hermes_local_runs", {}),
    };
}

} // namespace quorell
