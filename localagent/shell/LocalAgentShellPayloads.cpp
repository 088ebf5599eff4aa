/*
 * Shapes the JSON answer for a shell call that was rejected, only previewed or run. Errors that
 * know the command go through one helper, so they share the same keys, and a reader finds
 * exit_code and stderr even when no process started. The two errors without that context hand just
 * a message to ToolCallArguments::errorResult. runPayload picks the answer for a run from its
 * ShellRunResult.
 */
#include "localagent/shell/LocalAgentShellPayloads.h"

#include "localagent/dispatch/ToolCallArguments.h"

namespace quorell::LocalAgentShellHelper::detail {

namespace {

QJsonObject failure(const QString &command, const QString &workingDirectory, const QString &error, int exitCode,
    const QString &standardOutput, const QString &standardError)
{
    return QJsonObject{
        {QStringLiteral("status"), QStringLiteral("error")},
        {QStringLiteral("exit_code"), exitCode},
        {QStringLiteral("stdout"), standardOutput},
        {QStringLiteral("stderr"), standardError},
        {QStringLiteral("error"), error},
        {QStringLiteral("command"), command},
        {QStringLiteral("working_dir"), workingDirectory},
    };
}

} // namespace

QJsonObject missingCommandPayload()
{
    return ToolCallArguments::errorResult(QStringLiteral("shell.execute requires command"));
}

QJsonObject blockedPayload(const QString &command, const QString &workingDirectory, const QString &pattern,
    const QString &error)
{
    // exit_code is -1 because nothing ran. The pattern shows up in stderr, while error carries the
    // caller's own explanation.
    return failure(command, workingDirectory, error, -1, QString(),
        QStringLiteral("Command blocked for safety: ") + pattern);
}

QJsonObject refusedPayload(const QString &command, const QString &workingDirectory, const QString &error)
{
    return failure(command, workingDirectory, error, -1, QString(), QString());
}

QJsonObject dryRunPayload(const QString &command, const QString &workingDirectory)
{
    return QJsonObject{
        {QStringLiteral("status"), QStringLiteral("dry_run")},
        {QStringLiteral("command"), command},
        {QStringLiteral("working_dir"), workingDirectory},
        {QStringLiteral("message"), QStringLiteral("Command would run on this computer (dry run).")},
    };
}

QJsonObject dryRunDirectoryErrorPayload()
{
    return ToolCallArguments::errorResult(
        QStringLiteral("No access to working directory: it is outside the allowed folders or is a credential "
                       "location. Allowed folders are set in Settings \u203A This Computer."));
}

QJsonObject runDirectoryErrorPayload(const QString &command, const QString &requestedDirectory)
{
    return refusedPayload(command, requestedDirectory,
        QStringLiteral("No access to working directory: it is outside the allowed folders or is a "
                       "credential location. Add the project folder in Settings \u203A This Computer, "
                       "or set role tool_config.working_dir to that folder."));
}

QJsonObject runPayload(const ShellRunResult &result, const QString &command, const QString &workingDirectory)
{
    // Tested before status, which keeps its default of -1 when the shell did not start: the other
    // order would report "Command exited with code -1" and lose the real reason.
    if (result.startError)
        return refusedPayload(command, workingDirectory, *result.startError);
    // status may also be the number of the signal that ended the shell, so an end by signal 15
    // reads "Command exited with code 15".
    if (result.status != 0) {
        return failure(command, workingDirectory,
            QStringLiteral("Command exited with code ") + QString::number(result.status), result.status,
            result.standardOutput, result.standardError);
    }
    // A zero status counts as success even with text in stderr, which is passed on; there is no
    // error key.
    return QJsonObject{
        {QStringLiteral("status"), QStringLiteral("success")},
        {QStringLiteral("exit_code"), 0},
        {QStringLiteral("stdout"), result.standardOutput},
        {QStringLiteral("stderr"), result.standardError},
        {QStringLiteral("command"), command},
        {QStringLiteral("working_dir"), workingDirectory},
    };
}

} // namespace quorell::LocalAgentShellHelper::detail
