/*
 * Decodes a turn fact and its nested payload from JSON, leaving the kind, status and outcome words
 * unchecked for later readers.
 */
#include "models/turn/TurnFact.h"

#include "base/json/Reader.h"

namespace quorell {

TurnFactPayload TurnFactPayload::fromJson(const json::Reader &r)
{
    return TurnFactPayload{
        .delta = r.optional<QString>("delta"),
        .tool = r.optional<QString>("tool"),
        .status = r.optional<QString>("status"),
        .outcome = r.optional<QString>("outcome"),
        .messageId = r.optional<QString>("message_id"),
    };
}

TurnFact TurnFact::fromJson(const json::Reader &r)
{
    // Read in the backend's key order, so the error names the same first failure.
    const qint64 seq = r.required<qint64>("seq");
    std::optional<QString> at = r.optional<QString>("at");
    QString kind = r.required<QString>("kind");
    TurnFactPayload payload = r.required<TurnFactPayload>("payload");
    QString turnId = r.required<QString>("turn_id");
    // Designated initializers must follow the members' declared order, which puts turnId first.
    // The locals keep the reading order apart from it.
    return TurnFact{.turnId = std::move(turnId),
        .seq = seq,
        .at = std::move(at),
        .kind = std::move(kind),
        .payload = std::move(payload)};
}

} // namespace quorell
