#include "models/slack/SlackAnswers.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "base/time/Iso8601.h"

namespace quorell {

SlackAnswers SlackAnswers::fromJson(const json::Reader &r)
{
    return SlackAnswers{
        .on = r.required<bool>("on"),
        .expiresAt = r.optional<QDateTime>("expires_at"),
        .holds = r.optional<GrantHoldings>("holds"),
    };
}

QJsonObject SlackAnswers::toJson() const
{
    json::Writer w;
    w.always("on", on);
    w.whenPresent("expires_at", expiresAt, iso8601::Precision::milliseconds);
    w.whenPresent("holds", holds);
    return w.object();
}

SlackAnswerAgent SlackAnswerAgent::fromJson(const json::Reader &r)
{
    return SlackAnswerAgent{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .emoji = r.optional<QString>("emoji"),
        .isDefault = r.required<bool>("is_default"),
        .unavailable = r.optional<QString>("unavailable"),
    };
}

QJsonObject SlackAnswerAgent::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("name", name);
    w.whenPresent("emoji", emoji);
    w.always("is_default", isDefault);
    w.whenPresent("unavailable", unavailable);
    return w.object();
}

SlackAnsweringWyrle SlackAnsweringWyrle::fromJson(const json::Reader &r)
{
    return SlackAnsweringWyrle{
        .wyrleId = r.required<QString>("wyrle_id"),
        .wyrleName = r.required<QString>("wyrle_name"),
        .expiresAt = r.required<QDateTime>("expires_at"),
        .agentName = r.optional<QString>("agent_name"),
    };
}

QJsonObject SlackAnsweringWyrle::toJson() const
{
    json::Writer w;
    w.always("wyrle_id", wyrleId);
    w.always("wyrle_name", wyrleName);
    w.always("expires_at", expiresAt, iso8601::Precision::milliseconds);
    w.whenPresent("agent_name", agentName);
    return w.object();
}

} // namespace quorell
