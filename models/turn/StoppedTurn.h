#pragma once

#include "models/chat/ChatMessage.h"
#include "models/turn/TurnRendererState.h"
#include "models/turn/WorkTrace.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>

namespace quorell {

struct FinishedTurn;

// A turn the user stopped, kept in the conversation as a message of its own:
// the partial answer, if any, and a line saying when it was stopped and what
// the agent was doing.
struct StoppedTurn
{
    QString turnId{};
    // The turn and every id its snapshots carry.
    QSet<QString> turnIds{};
    QString threadId{};
    // The published partial answer, or empty.
    QString text{};
    QString line{};
    QDateTime createdAt{};
    std::optional<QString> authorId{};
    // The agent's own name, when the turn named it.
    std::optional<QString> agentName{};

    bool operator==(const StoppedTurn &) const = default;

    // Rebuilt from a finished turn's snapshots and facts: none unless the turn
    // ended cancelled (or long ago, or only an answer message is left); the
    // work trace comes with a full rebuild from facts.
    static std::optional<std::pair<StoppedTurn, std::optional<WorkTrace>>> rebuild(const QString &threadId,
        const QString &turnId, const std::optional<ChatMessage> &existingMessage, const FinishedTurn &finished,
        const QString &agentName, const QDateTime &now);

    // The partial answer as the agent's message (with the stop line in its
    // metadata, and the agent's name when no stored message names it), or a
    // local cancellation notice when there is no answer.
    ChatMessage stopLineMessage(const std::optional<ChatMessage> &existing) const;
};

// "You stopped this after 2 minutes while <agent> was on “<tool>”. It may have
// finished.", or what finished before the stop.
QString stopLine(const std::optional<double> &elapsedSeconds, const QList<TurnTraceStep> &steps,
    const QStringList &toolsInProgress, bool sawWholeRun, const QString &agentName);

// The earliest date, none for an empty list.
std::optional<QDateTime> earliestDate(const QList<QDateTime> &dates);

} // namespace quorell
