#include "localagent/runtimes/LocalRuntimes.h"

#include "localagent/files/FileAccessManager.h"
#include "localagent/openclaw/OpenClawGatewayClients.h"
#include "localagent/runtimes/ClaudeAgentTools.h"
#include "localagent/runtimes/HermesLocalRuns.h"

namespace quorell {

LocalRuntimes::LocalRuntimes(Dependencies dependencies, QObject *parent)
    : LocalAgentRuntimes(parent)
    , m_deps(std::move(dependencies))
{
    connect(&m_deps.files, &FileAccessManager::changed, this, [this](FileAccessManager::Field field) {
        if (field == FileAccessManager::Field::allowedFolders)
            Q_EMIT allowedFoldersChanged();
    });
}

QStringList LocalRuntimes::openClawClientRequestIds() const
{
    return m_deps.openClawClients().requestIds();
}

QCoro::Task<void> LocalRuntimes::closeOpenClawClient(QString requestId)
{
    m_deps.openClawClients().close(requestId);
    co_return;
}

void LocalRuntimes::finishHermesLocalRuns()
{
    m_deps.hermesLocalRuns().finishHermesLocalRuns();
}

QCoro::Task<void> LocalRuntimes::resumeHermesLocalRuns(HermesResume resume)
{
    return m_deps.hermesLocalRuns().resumeHermesLocalRuns(std::move(resume));
}

QCoro::Task<void> LocalRuntimes::stopHermesLocalRun(QString turnId)
{
    return m_deps.hermesLocalRuns().stopHermesLocalRun(std::move(turnId));
}

void LocalRuntimes::clearHermesLocalRunRecords()
{
    m_deps.hermesLocalRuns().clearHermesLocalRunRecords();
}

QList<LocalAgentRuntimes::ClaudeAgentRun> LocalRuntimes::claudeAgentRuns() const
{
    QList<ClaudeAgentRun> runs;
    for (const auto &run : m_deps.claude().claudeAgentRuns())
        runs.append({.turnId = run->turnId(), .folderId = run->folderId()});
    return runs;
}

QCoro::Task<void> LocalRuntimes::stopClaudeAgentRuns(bool spareFailingFolderRuns)
{
    return m_deps.claude().stopClaudeAgentRuns(spareFailingFolderRuns);
}

QCoro::Task<void> LocalRuntimes::stopClaudeTurn(QString turnId)
{
    return m_deps.claude().stopClaudeTurn(std::move(turnId));
}

QCoro::Task<void> LocalRuntimes::failFolderUnavailable(QString turnId)
{
    return m_deps.claude().stopClaudeAgentRun(std::move(turnId));
}

QStringList LocalRuntimes::allowedFolderIds() const
{
    QStringList ids;
    for (const quorell::ClaudeAgentRun::FolderEntry &entry : ClaudeAgentTools::allowedFolderEntries(m_deps.files))
        ids.append(entry.id);
    return ids;
}

} // namespace quorell
