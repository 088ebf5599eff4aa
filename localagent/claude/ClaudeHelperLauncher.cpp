#include "localagent/claude/ClaudeHelperLauncher.h"

#include "base/async/GuardedAwait.h"
#include "localagent/claude/ClaudeHelperError.h"
#include "platform/launching/DetachedLaunch.h"
#include "platform/launching/RunningProcesses.h"
#include "platform/logging/LoggingCategory.h"

#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <utility>

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcClaudeHelperLauncher, "ClaudeHelperLauncher")

void logLauncher(QLatin1StringView message)
{
    qCInfo(lcClaudeHelperLauncher).noquote() << message;
}

void logLauncherError(QLatin1StringView message)
{
    qCWarning(lcClaudeHelperLauncher).noquote() << message;
}

std::optional<QString> existingHelperPath(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path) ? std::optional(path) : std::nullopt;
}

bool isNotRunning(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ClaudeHelperError &error) {
        return error == ClaudeHelperError::notRunning();
    } catch (...) {
        return false;
    }
}

} // namespace

ClaudeHelperLauncher::ClaudeHelperLauncher(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_bundledHelperPath(existingHelperPath(m_deps.bundledHelperPath))
    , m_client(ClaudeHelperFile::helperFileEndpoint(m_deps.helperFile), ClaudeHelperClient::ephemeralSession())
{
}

ClaudeHelperLauncher::~ClaudeHelperLauncher() = default;

QCoro::Task<void> ClaudeHelperLauncher::launchIfNeeded()
{
    if (m_deps.helperFile.devSlot) {
        logLauncher(QLatin1StringView("helper launch: dev slot"));
        co_return;
    }
    if (isLaunchPending())
        co_return;
    const std::optional<QString> helperApp = helperAppURL();
    if (!helperApp) {
        logLauncher(QLatin1StringView("helper launch: not installed"));
        co_return;
    }
    const Settled<ClaudeHelperClient::Status> status = co_await guarded(this, settled(m_client.status()));
    if (status.failure && isNotRunning(status.failure)) {
        launch(*helperApp);
        co_return;
    }
    // A helper that answers at all, even with a refusal, runs: no second copy.
    logLauncher(QLatin1StringView("helper launch: already running"));
}

bool ClaudeHelperLauncher::isLaunchPending() const
{
    if (!m_launchedAt || m_answered)
        return false;
    return m_deps.clock.monotonicNow() - *m_launchedAt < launchPendingLimit;
}

std::optional<QString> ClaudeHelperLauncher::helperAppURL() const
{
    if (m_bundledHelperPath)
        return m_bundledHelperPath;
    return existingHelperPath(QStandardPaths::findExecutable(m_deps.programName));
}

void ClaudeHelperLauncher::launch(const QString &helperApp)
{
    if (m_deps.helperFile.devSlot || isLaunchPending())
        return;
    m_launchedAt = m_deps.clock.monotonicNow();
    m_answered = false;
    const quint64 launch = ++m_launchNumber;
    const bool alreadyRunning = !runningHelperPids().isEmpty();
    m_tasks.startLater([this, helperApp, launch, alreadyRunning](CancellationToken token) {
        return openAndWatch(helperApp, launch, alreadyRunning, std::move(token));
    });
}

QCoro::Task<void> ClaudeHelperLauncher::openAndWatch(QString helperApp, quint64 launch, bool alreadyRunning,
    CancellationToken token)
{
    if (!alreadyRunning && !launching::startDetached(helperApp)) {
        // The next check may launch again at once.
        if (isCurrentLaunch(launch))
            m_launchedAt.reset();
        logLauncherError(QLatin1StringView("helper launch: failed"));
        co_return;
    }
    logLauncher(QLatin1StringView("helper launch: opened"));
    if (alreadyRunning)
        co_return;
    for (int attempt = 0; attempt < processWatchAttempts; ++attempt) {
        co_await guarded(this, m_deps.clock.sleep(processWatchInterval, token));
        if (!isCurrentLaunch(launch))
            co_return;
        const QList<qint64> pids = runningHelperPids();
        if (!pids.isEmpty()) {
            m_launchedPid = pids.first();
            co_return;
        }
    }
}

bool ClaudeHelperLauncher::isCurrentLaunch(quint64 launch) const
{
    return m_launchedAt && m_launchNumber == launch;
}

QCoro::Task<void> ClaudeHelperLauncher::quitIfOurs(CancellationToken token)
{
    const std::optional<ClaudeHelperFile::EndpointAndPid> file =
        ClaudeHelperFile::helperFileEndpointAndPid(m_deps.helperFile);
    if (!file || !m_launchedPid || file->pid != *m_launchedPid) {
        logLauncher(QLatin1StringView("helper quit: not ours"));
        co_return;
    }
    // The endpoint just read, not the file again.
    const ClaudeHelperClient quitting([endpoint = file->endpoint] { return endpoint; },
        ClaudeHelperClient::ephemeralSession());
    try {
        co_await quitting.quit(std::move(token));
        logLauncher(QLatin1StringView("helper quit: sent"));
    } catch (...) {
        logLauncherError(QLatin1StringView("helper quit: failed"));
    }
}

QList<qint64> ClaudeHelperLauncher::runningHelperPids() const
{
    return launching::runningProcessesNamed(m_deps.programName);
}

} // namespace quorell
