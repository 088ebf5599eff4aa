#include "localagent/shell/LocalAgentShellTool.h"

#include "base/async/BackgroundWork.h"
#include "localagent/dispatch/ToolCallArguments.h"
#include "localagent/shell/LocalAgentShellEnvironment.h"
#include "localagent/shell/LocalAgentShellHelper.h"
#include "localagent/shell/LocalAgentShellPayloads.h"
#include "localagent/shell/LocalAgentShellProcess.h"

#include <QtCore/QJsonValue>
#include <QtCore/QMap>
#include <QtCore/QThreadPool>

#include <functional>
#include <stop_token>

namespace quorell {

struct LocalAgentShellTool::Runs
{
    QThreadPool pool{};
    std::stop_source closing{};
};

namespace {

namespace payloads = LocalAgentShellHelper::detail;

// The refusal of a command or environment that must not run, or none.
std::optional<QJsonObject> vettingRefusal(const QString &command, const QMap<QString, QString> &environment,
    const QString &requestedDirectory)
{
    if (LocalAgentShellHelper::commandHoldsNul(command))
        return payloads::refusedPayload(command, requestedDirectory,
            QStringLiteral("Command contains a NUL character"));
    if (const std::optional<QString> pattern = LocalAgentShellHelper::blockedCommandPattern(command))
        return payloads::blockedPayload(command, requestedDirectory, *pattern,
            QStringLiteral("Blocked command pattern: ") + *pattern);
    // A value is text the command can run ("sh -c \"$X\""): it is vetted alike.
    for (auto entry = environment.begin(); entry != environment.end(); ++entry) {
        if (const std::optional<QString> pattern = LocalAgentShellHelper::blockedCommandPattern(entry.value()))
            return payloads::blockedPayload(command, requestedDirectory, *pattern,
                QStringLiteral("Blocked command pattern: %1 (environment variable %2)").arg(*pattern, entry.key()));
    }
    if (const std::optional<QString> name = LocalAgentShellHelper::refusedEnvironmentName(environment))
        return payloads::refusedPayload(command, requestedDirectory,
            QStringLiteral("Environment variable not allowed: ") + *name);
    return std::nullopt;
}

// Runs the command on the tool's threads; runs is used before the first wait
// only, and values after it: the tool may be gone when the command ends.
QCoro::Task<QJsonObject> performShellRun(LocalAgentShellTool::Runs &runs, QString command,
    LocalAgentShellHelper::ShellPlaces places, QStringList environment, std::chrono::milliseconds timeLimit,
    CancellationToken token)
{
    std::stop_source stopRun;
    const std::function<void()> requestStop = [stopRun]() mutable { stopRun.request_stop(); };
    const CancellationRegistration onCancel = token.onCancel(requestStop);
    const QString workingDirectory = places.workingDirectory;
    auto work = [command, places = std::move(places), environment = std::move(environment), timeLimit,
                    closing = runs.closing.get_token(), stopRun]() mutable {
        const std::stop_callback onClosing(closing, [&stopRun] { stopRun.request_stop(); });
        return LocalAgentShellHelper::runShellCommand(command, places, environment, timeLimit, stopRun.get_token());
    };
    FutureResult<LocalAgentShellHelper::ShellRunResult> running = runInBackground(std::move(work), runs.pool);
    const LocalAgentShellHelper::ShellRunResult result = co_await running;
    co_return payloads::runPayload(result, command, workingDirectory);
}

} // namespace

LocalAgentShellTool::LocalAgentShellTool(Dependencies dependencies)
    : m_dependencies(std::move(dependencies))
    , m_runs(std::make_shared<Runs>())
{
    m_runs->pool.setMaxThreadCount(concurrentRuns);
}

LocalAgentShellTool::~LocalAgentShellTool()
{
    m_runs->closing.request_stop();
    m_runs->pool.waitForDone();
}

QCoro::Task<QJsonObject> LocalAgentShellTool::runShellExecute(QJsonObject arguments, CancellationToken token)
{
    const std::optional<QString> command = ToolCallArguments::stringArgument(arguments, QLatin1StringView("command"));
    if (!command || command->isEmpty())
        co_return payloads::missingCommandPayload();
    const std::optional<QString> requested =
        ToolCallArguments::stringArgument(arguments, QLatin1StringView("working_dir"));
    const QJsonValue dryRunValue = arguments.value(QStringLiteral("dry_run"));
    const bool dryRun = dryRunValue.isBool() && dryRunValue.toBool();
    // Empty unless "env" is an object of texts.
    const QMap<QString, QString> environment = ToolCallArguments::textMapArgument(arguments, QLatin1StringView("env"));
    const QString requestedText = requested.value_or(QString());
    // What the tool holds is taken before the first wait.
    const AllowedFolderAccess access = m_dependencies.access();
    const std::optional<QString> directory = resolveShellWorkingDirectory(requested, access);
    const QString temporaryFolder = m_dependencies.temporaryFolder;
    const std::chrono::milliseconds timeLimit = m_dependencies.timeLimit;
    const std::weak_ptr<Runs> tool = m_runs;

    // The time vetting takes grows with the text: a long command never holds
    // the main thread. A refusal comes before any answer about the folder.
    auto vetting = [command = *command, environment, requestedText] {
        return vettingRefusal(command, environment, requestedText);
    };
    FutureResult<std::optional<QJsonObject>> vetted = runInBackground(std::move(vetting));
    std::optional<QJsonObject> refusal = co_await vetted;
    if (refusal)
        co_return std::move(*refusal);

    if (dryRun) {
        if (!directory)
            co_return payloads::dryRunDirectoryErrorPayload();
        co_return payloads::dryRunPayload(*command, *directory);
    }
    if (!directory)
        co_return payloads::runDirectoryErrorPayload(*command, requestedText);
    const std::shared_ptr<Runs> runs = tool.lock();
    if (!runs) {
        co_return payloads::refusedPayload(*command, *directory,
            QStringLiteral("Local tools stopped before the command ran"));
    }
    QStringList shellEnvironment = LocalAgentShellHelper::shellEnvironment(environment);
    LocalAgentShellHelper::ShellPlaces places{
        .workingDirectory = *directory,
        .grantedFolders = access.folderPaths,
        .homeDirectory = access.homeDirectory,
        .appFolders = access.appFolders,
        .temporaryParent = temporaryFolder,
    };
    QCoro::Task<QJsonObject> run =
        performShellRun(*runs, *command, std::move(places), std::move(shellEnvironment), timeLimit, token);
    QJsonObject result = co_await std::move(run);
    co_return result;
}

} // namespace quorell
