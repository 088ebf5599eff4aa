#pragma once

#include "base/json/RawValue.h"
#include "models/common/AnyCodable.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

namespace json {
class Reader;
}

namespace TurnsAPI {

// Replies of the turn endpoints; read only, times kept as the text received.

// A turn that waits for the user's approval or answer.
struct WaitingTurn
{
    enum class Kind { approval, question };

    QString turnId{};
    QString threadId{};
    std::optional<QString> wyrleId{};
    Kind pending{Kind::approval};
    QString updatedAt{};

    static WaitingTurn fromJson(const json::Reader &r);
    friend bool operator==(const WaitingTurn &, const WaitingTurn &) = default;
};

constexpr auto rawValues(WaitingTurn::Kind)
{
    return std::to_array<json::RawValue<WaitingTurn::Kind>>({
        {WaitingTurn::Kind::approval, "approval"},
        {WaitingTurn::Kind::question, "question"},
    });
}

size_t qHash(const WaitingTurn &turn, size_t seed = 0);

struct WaitingTurnListResponse
{
    QList<WaitingTurn> turns{};

    static WaitingTurnListResponse fromJson(const json::Reader &r);
};

// One turn-activity event of a thread; identified by id.
struct ThreadActivityEvent
{
    qint64 id = 0;
    QString threadId{};
    std::optional<QString> turnId{};
    std::optional<QString> agentRunId{};
    QString eventType{};
    QMap<QString, AnyCodable> payload{};
    std::optional<QDateTime> createdAt{};

    static ThreadActivityEvent fromJson(const json::Reader &r);
    friend bool operator==(const ThreadActivityEvent &, const ThreadActivityEvent &) = default;
};

struct ThreadActivityListResponse
{
    QList<ThreadActivityEvent> events{};
    // The cursor of the next page read.
    qint64 nextAfterId = 0;

    static ThreadActivityListResponse fromJson(const json::Reader &r);
};

// The message that arrived too late for a turn, and the agent to answer it.
struct LateMessageResponse
{
    std::optional<QString> messageId{};
    std::optional<QString> roleId{};

    static LateMessageResponse fromJson(const json::Reader &r);
    friend bool operator==(const LateMessageResponse &, const LateMessageResponse &) = default;
};

struct SteeringResponse
{
    QString status{};
    QString messageId{};

    static SteeringResponse fromJson(const json::Reader &r);
};

struct PushedTurnFactsResponse
{
    qint64 p = 0;
    QString status{};

    static PushedTurnFactsResponse fromJson(const json::Reader &r);
};

// The approval result. Servers send "resolved" as a boolean, a count or text
// of either; what cannot be read leaves both fields absent and never fails.
struct HermesApprovalResolutionResponse
{
    std::optional<QString> runId{};
    std::optional<QString> status{};
    std::optional<bool> resolved{};
    std::optional<qint64> resolvedCount{};

    static HermesApprovalResolutionResponse fromJson(const json::Reader &r);
    friend bool operator==(const HermesApprovalResolutionResponse &,
        const HermesApprovalResolutionResponse &) = default;
};

} // namespace TurnsAPI

} // namespace quorell
