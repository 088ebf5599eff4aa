#pragma once

#include "localagent/shell/LocalAgentShellProcess.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

// The result objects of "shell.execute"; private to this folder.
namespace quorell::LocalAgentShellHelper::detail {

QJsonObject missingCommandPayload();
// A command refused before anything ran; workingDirectory as requested.
QJsonObject blockedPayload(const QString &command, const QString &workingDirectory, const QString &pattern,
    const QString &error);
QJsonObject refusedPayload(const QString &command, const QString &workingDirectory, const QString &error);
QJsonObject dryRunPayload(const QString &command, const QString &workingDirectory);
QJsonObject dryRunDirectoryErrorPayload();
QJsonObject runDirectoryErrorPayload(const QString &command, const QString &requestedDirectory);
// How a run ended: not started, a non-zero status, or success.
QJsonObject runPayload(const ShellRunResult &result, const QString &command, const QString &workingDirectory);

} // namespace quorell::LocalAgentShellHelper::detail
