#pragma once

#include "base/async/Cancellation.h"
#include "localagent/files/AllowedFolderAccess.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quorell {

// The folder a command runs in, or none when access is refused: a requested
// folder ("~" expanded) that lies in an allowed folder when the grants are
// enforced, else the first allowed folder; as a real path, never a
// credential location nor a read-only place of a granted home (the boundary
// grants the working folder whole). Whether it exists is left to the start.
std::optional<QString> resolveShellWorkingDirectory(const std::optional<QString> &requested,
    const AllowedFolderAccess &access);

// "shell.execute": vets the command line and its environment, finds the
// folder to run in, then reports what would run (a dry run) or runs it
// through zsh with a time limit, on a thread of its own, inside the
// boundary of the grants (LocalAgentShellBoundary.h), and answers with the
// result object. It never throws.
class LocalAgentShellTool final
{
public:
    // Commands that run at once; more wait for one of them to end.
    static constexpr int concurrentRuns = 16;

    struct Dependencies
    {
        // The grants of the moment, read on the main thread at each call.
        std::function<AllowedFolderAccess()> access{};
        // The app's private temporary folder; each command gets a folder of
        // its own in it.
        QString temporaryFolder{};
        std::chrono::milliseconds timeLimit{std::chrono::seconds(90)};
    };

    explicit LocalAgentShellTool(Dependencies dependencies);
    // Ends the commands still running as the time limit would, and waits
    // for their threads.
    ~LocalAgentShellTool();
    LocalAgentShellTool(const LocalAgentShellTool &) = delete;
    LocalAgentShellTool &operator=(const LocalAgentShellTool &) = delete;

    // Main thread; the wait for the command does not hold it. Arguments:
    // "command" (required text), "working_dir", "dry_run", "env" (an object
    // of texts). A cancelled token ends a running command as the time limit
    // does, and the result tells how it ended.
    QCoro::Task<QJsonObject> runShellExecute(QJsonObject arguments, CancellationToken token = {});

    // The threads commands run on, and the stop that closing the tool sends
    // them; a call that resumes after the tool is gone finds it expired.
    struct Runs;

private:
    Dependencies m_dependencies;
    std::shared_ptr<Runs> m_runs;
};

} // namespace quorell
