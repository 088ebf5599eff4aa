#pragma once

#include "localagent/service/LocalAgentRuntimes.h"

#include <functional>

namespace quorell {

class ClaudeAgentTools;
class FileAccessManager;
class HermesLocalRuns;
class OpenClawGatewayClients;

// The runs and clients of this computer's runtimes as the relay reaches
// them: the Hermes runs relayed from here, the Claude agent runs, the
// gateway clients of running OpenClaw requests and the folders the user
// granted. The holders of runs and clients are made after the relay they
// answer through, so they are reached through getters called only once
// the app is made. Main thread only.
class LocalRuntimes final : public LocalAgentRuntimes
{
    Q_OBJECT

public:
    struct Dependencies
    {
        const FileAccessManager &files;
        std::function<OpenClawGatewayClients &()> openClawClients;
        std::function<ClaudeAgentTools &()> claude;
        std::function<HermesLocalRuns &()> hermesLocalRuns;
    };

    explicit LocalRuntimes(Dependencies dependencies, QObject *parent = nullptr);

    QStringList openClawClientRequestIds() const override;
    QCoro::Task<void> closeOpenClawClient(QString requestId) override;
    void finishHermesLocalRuns() override;
    QCoro::Task<void> resumeHermesLocalRuns(HermesResume resume) override;
    QCoro::Task<void> stopHermesLocalRun(QString turnId) override;
    void clearHermesLocalRunRecords() override;
    QList<ClaudeAgentRun> claudeAgentRuns() const override;
    QCoro::Task<void> stopClaudeAgentRuns(bool spareFailingFolderRuns) override;
    QCoro::Task<void> stopClaudeTurn(QString turnId) override;
    QCoro::Task<void> failFolderUnavailable(QString turnId) override;
    QStringList allowedFolderIds() const override;

private:
    Dependencies m_deps;
};

} // namespace quorell
