#pragma once

#include "models/chat/AgentTask.h"
#include "models/chat/RunRecords.h"
#include "models/common/AnyCodable.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// A turn's working state, read leniently: a key that is absent, null or of
// the wrong type leaves its field at the default shown. Times stay as the text
// the backend sent. Read only.
struct TurnStateInner
{
    QString answer{};
    QString scratchpad{};
    QMap<QString, AnyCodable> toolsInProgress{};
    QList<AnyCodable> toolsCompleted{};
    QList<AgentTask> tasks{};
    // "running" by default; "awaiting_user" becomes "agent_unreachable" once
    // the approval is consumed and no question is open.
    QString status{QStringLiteral("running")};
    qint64 version{0};
    std::optional<QString> lastEventType{};
    std::optional<QString> lastProgressAt{};
    std::optional<QString> errorCode{};
    std::optional<QString> resetAt{};
    std::optional<QString> phase{};
    std::optional<QString> currentProvider{};
    std::optional<QString> currentModel{};
    std::optional<QString> lifecycleEvent{};
    std::optional<QString> stopReason{};
    std::optional<QString> clarificationQuestion{};
    // Absent when the request read has been consumed.
    std::optional<HermesApprovalRequest> approvalRequest{};
    // The consumed flag of the request read; no key of its own.
    bool approvalConsumed{false};
    // 0 when the key is absent; the largest qint64 when it is present but not
    // a non-negative integer (null included).
    qint64 approvalConsumedVersion{0};
    std::optional<QString> runStatusMessage{};
    std::optional<QString> runningConfirmedAt{};
    std::optional<QString> runningTool{};
    QList<HermesRunTimelineEvent> debugTimeline{};
    QList<RunArtifact> artifacts{};

    // Never fails on content; only a value that is not an object fails
    // (through the codec, before this is called).
    static TurnStateInner fromJson(const json::Reader &r);
};

// A turn that says it waits for the user, whose approval was already consumed
// and which has no open question, can no longer be answered: the agent is
// gone, so "awaiting_user" reads as "agent_unreachable". Any other status
// stays exactly as sent.
QString correctedWaitingStatus(const QString &status, const TurnStateInner &state);

// A turn's full state: a strict envelope around the lenient inner state. A
// missing or mistyped envelope key fails the whole snapshot. Read only.
struct TurnStateSnapshot
{
    QString turnId{};
    QString threadId{};
    QString userId{};
    // After the same waiting-status correction as the inner status.
    QString status{};
    TurnStateInner state{};
    qint64 version{0};
    std::optional<QString> startedAt{};
    std::optional<QString> runStartedAt{};
    std::optional<QString> finishedAt{};
    std::optional<QString> cancelRequestedAt{};
    std::optional<QString> updatedAt{};
    std::optional<QString> agentRunId{};
    std::optional<QString> rootTurnId{};
    std::optional<QString> continuesFromTurnId{};
    std::optional<QString> continuedByTurnId{};
    std::optional<qint64> sliceIndex{};

    static TurnStateSnapshot fromJson(const json::Reader &r);
};

} // namespace quorell
