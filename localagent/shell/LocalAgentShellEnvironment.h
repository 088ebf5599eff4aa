#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <optional>

// The environment agents may give a shell command.
namespace quorell::LocalAgentShellHelper {

// The first name (in key order) an agent may not set: one that is not made
// of "A"-"Z", "0"-"9" and "_" only, one that begins "LD_" or "DYLD_", one
// of the variables that choose what the login shell reads and runs before
// the command or how it finds programs (PATH, HOME, ZDOTDIR, ENV, BASH_ENV,
// IFS, the prompts, NULLCMD ...), which would run code the vetting never
// saw, or one that shellEnvironment withholds, which would lead the command
// to the session's services.
std::optional<QString> refusedEnvironmentName(const QMap<QString, QString> &entries);

// This process's environment with the entries added or replacing, as
// "NAME=value" texts, less what leads to the desktop session's services
// and this app: the session and system bus addresses, the ssh, GnuPG and
// keyring agents, the display servers and their authority, the session
// manager, the runtime folder (where the session's sockets lie) and the
// app's own "QUORELL_" variables.
QStringList shellEnvironment(const QMap<QString, QString> &entries);

// Whether shellEnvironment leaves the variable out.
bool isWithheldEnvironmentName(QStringView name);

} // namespace quorell::LocalAgentShellHelper
