#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// The presence of the local agent a turn runs on, as thread replies report it.
// Read only; timestamps stay the text received.
struct LocalAgentPresence
{
    QString state{};
    std::optional<QString> lastSeenAt{};
    std::optional<QString> agentId{};
    // The reply named a Mac at all: the "agent_id" key was there, even as null.
    bool namesItsMac{false};

    static LocalAgentPresence fromJson(const json::Reader &r);

    bool operator==(const LocalAgentPresence &) const = default;
};

size_t qHash(const LocalAgentPresence &presence, size_t seed = 0);

// The latest turn of a thread, from thread details. Read only; timestamps stay
// the text received.
struct LatestTurn
{
    QString turnId{};
    QString status{};
    std::optional<QString> pending{};
    std::optional<QString> failureCode{};
    std::optional<QString> lastFactAt{};
    std::optional<QString> startedAt{};
    std::optional<QString> runningConfirmedAt{};
    std::optional<QString> runningTool{};
    std::optional<QString> agentName{};
    std::optional<LocalAgentPresence> localAgent{};

    static LatestTurn fromJson(const json::Reader &r);

    bool operator==(const LatestTurn &) const = default;
};

size_t qHash(const LatestTurn &turn, size_t seed = 0);

} // namespace quorell
