/*
 * Answers every query with an empty list and every operation with nothing done, holding no state
 * of its own, so the order of calls does not matter.
 */
#pragma once

#include "localagent/service/LocalAgentRuntimes.h"

namespace quorell {

// The runtimes while none is built: no runs, no clients, no allowed folders;
// every operation does nothing.
class NoLocalAgentRuntimes final : public LocalAgentRuntimes
{
    Q_OBJECT

public:
    using LocalAgentRuntimes::LocalAgentRuntimes;

    QStringList openClawClientRequestIds() const override { return {}; }
    // Completes normally for any id, so a finished task does not tell that a client existed.
    QCoro::Task<void> closeOpenClawClient(QString requestId) override;
    void finishHermesLocalRuns() override {}
    QCoro::Task<void> resumeHermesLocalRuns(HermesResume resume) override;
    QCoro::Task<void> stopHermesLocalRun(QString turnId) override;
    void clearHermesLocalRunRecords() override {}
    QList<ClaudeAgentRun> claudeAgentRuns() const override { return {}; }
    // The flag makes no difference here, as there are no runs to spare.
    QCoro::Task<void> stopClaudeAgentRuns(bool spareFailingFolderRuns) override;
    QCoro::Task<void> stopClaudeTurn(QString turnId) override;
    QCoro::Task<void> failFolderUnavailable(QString turnId) override;
    QStringList allowedFolderIds() const override { return {}; }
};

} // namespace quorell
