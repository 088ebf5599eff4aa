#pragma once

// The wire fields of the records of SlackAnswers.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/slack/SlackAnswers.h"

namespace quorell {

inline auto SlackAnswers::jsonFields()
{
    return json::fields(json::required("on", &SlackAnswers::on),
        json::optional<json::MillisecondDate>("expires_at", &SlackAnswers::expiresAt),
        json::optional("holds", &SlackAnswers::holds));
}

inline auto SlackAnswerAgent::jsonFields()
{
    return json::fields(json::required("id", &SlackAnswerAgent::id), json::required("name", &SlackAnswerAgent::name),
        json::optional("emoji", &SlackAnswerAgent::emoji), json::required("is_default", &SlackAnswerAgent::isDefault),
        json::optional("unavailable", &SlackAnswerAgent::unavailable));
}

inline auto SlackAnsweringWyrle::jsonFields()
{
    return json::fields(json::required("wyrle_id", &SlackAnsweringWyrle::wyrleId),
        json::required("wyrle_name", &SlackAnsweringWyrle::wyrleName),
        json::required<json::MillisecondDate>("expires_at", &SlackAnsweringWyrle::expiresAt),
        json::optional("agent_name", &SlackAnsweringWyrle::agentName));
}

} // namespace quorell
