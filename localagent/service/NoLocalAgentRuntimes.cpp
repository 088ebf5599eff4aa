/*
 * Each body holds only co_return, which makes it a coroutine: the caller gets a task to await that
 * completes with no work done and its argument unused.
 */
#include "localagent/service/NoLocalAgentRuntimes.h"

namespace quorell {

QCoro::Task<void> NoLocalAgentRuntimes::closeOpenClawClient(QString) { co_return; }
QCoro::Task<void> NoLocalAgentRuntimes::resumeHermesLocalRuns(HermesResume) { co_return; }
QCoro::Task<void> NoLocalAgentRuntimes::stopHermesLocalRun(QString) { co_return; }
QCoro::Task<void> NoLocalAgentRuntimes::stopClaudeAgentRuns(bool) { co_return; }
QCoro::Task<void> NoLocalAgentRuntimes::stopClaudeTurn(QString) { co_return; }
QCoro::Task<void> NoLocalAgentRuntimes::failFolderUnavailable(QString) { co_return; }

} // namespace quorell
