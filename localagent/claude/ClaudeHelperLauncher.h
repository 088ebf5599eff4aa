#pragma once

#include "base/async/Cancellation.h"
#include "base/async/TaskGroup.h"
#include "base/time/Clock.h"
#include "localagent/claude/ClaudeHelperClient.h"
#include "localagent/claude/ClaudeHelperFile.h"
#include "localagent/claude/ClaudeHelperLaunching.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace quorell {

// Finds the Claude helper app, starts it when it does not answer, remembers
// whether this process started it, and at exit asks it to quit only then.
// It speaks to the helper only through ClaudeHelperClient. The helper is
// started as a program of its own, never as our child, and found again among
// this user's running processes by its program's file name, which stands for
// its bundle identifier "com.quorell.helper". Nothing is kept across
// processes: a helper an earlier process left running is never ours. Made
// once by the root; main thread only.
class ClaudeHelperLauncher final : public QObject, public ClaudeHelperLaunching
{
    Q_OBJECT

public:
    struct Dependencies
    {
        Clock &clock;
        ClaudeHelperFile::Location helperFile;
        // The helper that ships with the program; taken only when a file is there.
        QString bundledHelperPath;
        // The helper program's file name: of the bundled copy, of one
        // installed on the PATH, and of the running helpers.
        QString programName;
    };

    // The file name of the helper program.
    static constexpr QLatin1StringView helperProgramName{"quorell-helper"};
    // A launch the helper has not answered stays pending for this long.
    static constexpr std::chrono::seconds launchPendingLimit{60};
    // The started helper's process is looked for this often, this many times.
    static constexpr std::chrono::milliseconds processWatchInterval{500};
    static constexpr int processWatchAttempts = 20;

    explicit ClaudeHelperLauncher(Dependencies dependencies, QObject *parent = nullptr);
    // A launch's watch still running ends with it.
    ~ClaudeHelperLauncher() override;

    // Starts the helper when it is installed and does not answer its status;
    // logs why not otherwise. Never throws.
    QCoro::Task<void> launchIfNeeded();
    // A launch was made less than launchPendingLimit ago and the helper has
    // not answered since.
    bool isLaunchPending() const override;
    // Where the helper program is: the bundled copy, else one on the PATH.
    std::optional<QString> helperAppURL() const override;
    // Starts the helper at the path unless a development slot is set or a
    // launch is pending, and watches for its process. When a helper process
    // already runs it is not started twice, as a desktop opens a running
    // application, and it is never taken for ours.
    void launch(const QString &helperApp) override;
    // Asks the helper to quit (1 s) when the one "helper.json" names is the
    // process this launcher recorded; logs the outcome. Never throws.
    QCoro::Task<void> quitIfOurs(CancellationToken token = {});
    // This user's running helper processes, in ascending order.
    QList<qint64> runningHelperPids() const;

    // When the most recent launch was made; none before one or after its failure.
    std::optional<Clock::Instant> launchedAt() const override { return m_launchedAt; }
    // Whether the helper has answered since the most recent launch.
    bool answered() const { return m_answered; }
    // The helper has answered a status request.
    void markAnswered() override { m_answered = true; }
    // The process id of the helper this process started, once its process
    // was seen; never cleared.
    std::optional<qint64> launchedPid() const { return m_launchedPid; }

private:
    QCoro::Task<void> openAndWatch(QString helperApp, quint64 launch, bool alreadyRunning, CancellationToken token);
    bool isCurrentLaunch(quint64 launch) const;

    Dependencies m_deps;
    const std::optional<QString> m_bundledHelperPath;
    const ClaudeHelperClient m_client;
    std::optional<Clock::Instant> m_launchedAt;
    // Tells launches apart, even two made at one instant.
    quint64 m_launchNumber = 0;
    bool m_answered = false;
    std::optional<qint64> m_launchedPid;
    TaskGroup m_tasks;
};

} // namespace quorell
