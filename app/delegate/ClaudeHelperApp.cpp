/*
 * Forwards the delegate's helper calls to the launcher and returns its tasks unchanged, so
 * results, failures and cancellation are the launcher's own.
 */
#include "app/delegate/ClaudeHelperApp.h"

#include "localagent/claude/ClaudeHelperLauncher.h"

#include <utility>

namespace quorell {

std::optional<qint64> ClaudeHelperApp::launchedPid() const
{
    return m_launcher.launchedPid();
}

QCoro::Task<void> ClaudeHelperApp::launchIfNeeded()
{
    return m_launcher.launchIfNeeded();
}

QCoro::Task<void> ClaudeHelperApp::quitIfLaunched(CancellationToken token)
{
    return m_launcher.quitIfOurs(std::move(token));
}

} // namespace quorell
