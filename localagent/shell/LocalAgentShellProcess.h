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

// Runs "/bin/zsh -lc command" in the folder, with exactly the environment
// given ("NAME=value" entries), its input /dev/null, each output stream
// through an OutputCollector, and blocks the calling thread until it ends.
// The shell leads a session and process group of its own. When it still
// runs at the time limit, or once stop is requested, the whole group gets
// the terminate signal and, after terminationGrace, the kill signal, so no
// child it started outlives it there. A shell that ends by itself leaves
// its background children running. Output is read until both streams end
// or drainGrace (never past the time limit) has passed after the shell
// ended.
ShellRunResult runShellCommand(const QString &command, const QString &workingDirectory,
                               const QStringList &environment, std::chrono::milliseconds timeLimit,
                               std::stop_token stop = {});

} // namespace quorell::LocalAgentShellHelper
