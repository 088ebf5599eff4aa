#pragma once

#include "app/delegate/ClaudeHelperLauncher.h"

namespace quorell {

// The helper launcher until the local machine integration exists: no helper
// ships with this build, so none is launched and none is ours to stop.
class PendingClaudeHelper final : public ClaudeHelperLauncher
{
public:
    std::optional<qint64> launchedPid() const override { return std::nullopt; }
    QCoro::Task<void> launchIfNeeded() override;
    QCoro::Task<void> quitIfLaunched(CancellationToken token) override;
};

} // namespace quorell
