#pragma once

#include "models/chat/AgentTask.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The older form of a turn-stream event ("turn_event"): every key is optional,
// but a present one must have its type. type names the event
// ("answer_chunk", "tool_started", ...).
struct TurnStreamEvent
{
    std::optional<QString> type{};
    std::optional<QString> content{};
    std::optional<QString> name{};
    std::optional<QList<AgentTask>> tasks{};
    std::optional<QString> status{};

    static TurnStreamEvent fromJson(const json::Reader &r);
    bool operator==(const TurnStreamEvent &) const = default;
};

} // namespace quorell
