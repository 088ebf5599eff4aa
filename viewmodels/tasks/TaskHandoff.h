#pragma once

namespace quorell {

// How an agent's work on a handed-off task stands, as the task list shows it.
enum class TaskHandoff { working, paused, needsOK, needsAnswer, finished };

} // namespace quorell
