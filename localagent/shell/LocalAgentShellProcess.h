#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <chrono>
#include <optional>
#include <stop_token>

// Running one command line through zsh and collecting what it prints.
namespace quorell::LocalAgentShellHelper {

// The shell every command runs in, as a login shell ("-lc").
inline constexpr char shellPath[] = "/bin/zsh";

// How long a shell may take to end after the terminate signal, and how
// long its streams are read once it has ended.
inline constexpr std::chrono::milliseconds terminationGrace{1000};
inline constexpr std::chrono::milliseconds drainGrace{1000};

struct ShellRunResult
{
    // Why the shell did not start; nothing else is set then.
    std::optional<QString> startError{};
    // The exit status, or the number of the signal that ended the shell.
    int status{-1};
    QString standardOutput{};
    QString standardError{};
};

// Where one command runs and what it may reach.
struct ShellPlaces
{
    // The real path of the folder the shell starts in.
    QString workingDirectory{};
    // The granted folders (real paths), the home folder the withheld home
    // locations are measured from, and the app's own folders, withheld too.
    QStringList grantedFolders{};
    QString homeDirectory{};
    QStringList appFolders{};
    // The app's private temporary folder, in which each run gets one of its
    // own, named by TMPDIR (and TMPPREFIX, where zsh writes here-documents)
    // and gone when the run is.
    QString temporaryParent{};
};

// Runs "/bin/zsh -lc command" in the working folder, with exactly the
// environment given ("NAME=value" entries) but TMPDIR and TMPPREFIX, inside
// the boundary
// (LocalAgentShellBoundary.h: the granted folders, the working folder and
// its temporary folder), its input /dev/null, each output stream through an
// OutputCollector, and blocks the calling thread until it ends. The child
// is set up between fork and exec; a failure there (the folder, the
// boundary, the namespaces, the limits, the start of zsh) is the start
// error. It runs under a supervisor of its own (LocalAgentShellTree.h) with
// the resource limits of LocalAgentShellLimits.h, leading a process group
// of its own. When it still runs at the time limit, or once stop is
// requested, its group gets the terminate signal and, after
// terminationGrace, every process of the command the kill signal. When the
// shell ends, by itself or so, every process it left goes with it: a child
// in a session of its own, a double fork, a daemon. Output is read until
// both streams end or drainGrace (never past the time limit) has passed
// after the shell ended.
ShellRunResult runShellCommand(const QString &command, const ShellPlaces &places, QStringList environment,
    std::chrono::milliseconds timeLimit, std::stop_token stop = {});

} // namespace quorell::LocalAgentShellHelper
