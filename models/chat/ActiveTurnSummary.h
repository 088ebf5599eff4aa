#pragma once

#include "models/chat/TurnStateSnapshot.h"
#include "models/workspace/LatestTurn.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

namespace TurnsAPI {

// A turn that is still running, with its full accumulated state, as the
// running-turn list and the workspace bootstrap report it. Read only; times
// stay the text received.
struct ActiveTurnSummary
{
    QString turnId{};
    QString threadId{};
    // As sent, unless a waiting turn can no longer be answered
    // (correctedWaitingStatus).
    QString status{};
    TurnStateInner state{};
    qint64 version{0};
    std::optional<QString> userId{};
    std::optional<QString> agentRunId{};
    std::optional<QString> rootTurnId{};
    std::optional<QString> continuesFromTurnId{};
    std::optional<QString> continuedByTurnId{};
    std::optional<qint64> sliceIndex{};
    bool hasPendingApproval{false};
    bool hasPendingClarification{false};
    std::optional<QString> agentQuestion{};
    std::optional<QString> lastFactAt{};
    std::optional<QString> runStartedAt{};
    std::optional<LocalAgentPresence> localAgent{};
    std::optional<QString> roleId{};

    static ActiveTurnSummary fromJson(const json::Reader &r);
};

// The running-turn list; one turn that does not read fails the list.
struct ActiveTurnListResponse
{
    QList<ActiveTurnSummary> turns{};

    static ActiveTurnListResponse fromJson(const json::Reader &r);
};

} // namespace TurnsAPI

} // namespace quorell
