#pragma once

#include <QtCore/QString>

#include <optional>

namespace quorell {

// How an agent's work on a handed-off task stands, as the task list shows it.
enum class TaskHandoff { working, paused, needsOK, needsAnswer, finished };

// How an agent's turn for a task stands, in words; agentName is the task's
// handoffAgentName.
QString taskHandoffWords(TaskHandoff handoff, const std::optional<QString> &agentName);

} // namespace quorell
