#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The environment agents may give a shell command.
namespace quorell::LocalAgentShellHelper {

// The first name (in key order) an agent may not set: one that is not made
// of "A"-"Z", "0"-"9" and "_" only, one that begins "LD_" or "DYLD_", or
// one of the variables that choose what the login shell reads and runs
// before the command or how it finds programs (PATH, HOME, ZDOTDIR, ENV,
// BASH_ENV, IFS, the prompts, NULLCMD ...). Any of these would run code the
// vetting never saw.
std::optional<QString> refusedEnvironmentName(const QMap<QString, QString> &entries);

// This process's environment with the entries added or replacing, as
// "NAME=value" texts.
QStringList shellEnvironment(const QMap<QString, QString> &entries);

} // namespace quorell::LocalAgentShellHelper
