#pragma once

#include "app/delegate/HelperAppLauncher.h"

namespace quorell {

class ClaudeHelperLauncher;

// The Claude helper app as the application delegate drives it, through the
// one launcher of the process.
class ClaudeHelperApp final : public HelperAppLauncher
{
public:
    explicit ClaudeHelperApp(ClaudeHelperLauncher &launcher)
        : m_launcher(launcher)
    {
    }

    std::optional<qint64> launchedPid() const override;
    QCoro::Task<void> launchIfNeeded() override;
    QCoro::Task<void> quitIfLaunched(CancellationToken token) override;

private:
    ClaudeHelperLauncher &m_launcher;
};

} // namespace quorell
