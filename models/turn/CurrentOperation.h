#pragma once

#include "models/chat/AgentTask.h"
#include "models/chat/RunRecords.h"
#include "models/common/AnyCodable.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The one line that says what an agent is doing right now, from what is known
// of its turn, in a fixed order of precedence.
namespace quorell {

struct TurnRendererState;
struct TurnStateInner;

// From a turn's inner state and top-level status: approval, question, the
// tool in progress (with its command or path), run messages, the answer, the
// task and the planning text.
std::optional<QString> currentOperationText(const TurnStateInner &state, const QString &status);
// The same rules for a renderer state with no tool in progress.
std::optional<QString> operationText(const TurnRendererState &state);

// Run messages that say nothing about the work ("the agent is working" ...).
const QSet<QString> &genericProgressPhrases();
// Whether message, trimmed of blanks, ".", "…" and "!" and lower-cased, is one.
bool isGenericProgressPhrase(QStringView message);

// The line for the first tool in standard string order, naming its shell
// command, search or file when the details hold one.
std::optional<QString> toolOperationText(const QMap<QString, AnyCodable> &toolsInProgress);
// The first non-empty string (or list of strings, joined) under keys, or the
// value itself when it is a string or a list.
std::optional<QString> toolArgumentText(const AnyCodable *details, const QStringList &keys);
// "Using tool: web search" for "web_search"; "Using a tool" for "".
QString usingToolText(const QString &name);
std::optional<QString> meaningfulRunMessage(const std::optional<QString> &message, qsizetype limit);
std::optional<QString> latestTimelineMessage(const QList<HermesRunTimelineEvent> &events);
std::optional<QString> workingOnTaskText(const QList<AgentTask> &tasks);
std::optional<QString> thinkingLineText(const QString &planning);

} // namespace quorell
