#pragma once

#include "localagent/files/FileAccessRules.h"
#include "localagent/files/UniqueFileDescriptor.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <variant>

// The boundary behind the vetting: every command of the shell tool runs
// with no new privileges (a set-uid program, sudo and su among them, gains
// nothing) and, where the kernel has Landlock, inside a ruleset that lets it
// read and run the system's folders (/usr, /bin, /lib*, /etc, /opt), read
// /proc and /sys, read and write its folders (the granted ones, its working
// folder and its private temporary folder) and /dev/null, and nothing else:
// no socket file elsewhere, no abstract unix socket and no signal to a
// process outside the command. The credential locations, the start-up files
// and other withheld places under the home folder and the app's own folders
// stay out of reach even in a granted folder that holds them: such a folder
// is granted entry by entry, around them. In a granted home, its hidden
// entries and the command folders inside it are read and run only, unless
// granted by name (fileaccess::isReadOnlyForTools). The network is left alone. Best
// effort by the ABI the kernel reports, told once in the log with what an
// older kernel leaves open; without Landlock the command runs with the
// vetting alone.
namespace quorell::LocalAgentShellHelper {

// What the kernel offers to confine commands, asked once per process.
struct ShellBoundaryStatus
{
    // The Landlock ABI the kernel reports; 0 when it has none.
    int landlockABI{0};
    // Why it has none: ENOSYS (not built in), EOPNOTSUPP (turned off at
    // boot), or another error of the question.
    int landlockError{0};

    bool operator==(const ShellBoundaryStatus &) const = default;
};

// Any thread. The first call logs what the kernel's ABI leaves open.
ShellBoundaryStatus shellBoundaryStatus();

// What commands can still do on a kernel of this Landlock ABI that the
// newest one the boundary knows would stop, a phrase each; empty from the
// ABI that closes them all, and for no Landlock at all (nothing is closed).
QStringList boundaryGaps(int landlockABI);

// The folders one command may use besides the system's.
struct ShellBoundaryFolders
{
    // Real paths it may read, write and run in, around the withheld places;
    // a missing one is left out.
    QStringList folders{};
    // The home folder the withheld home locations are measured from; none
    // when empty.
    QString homeDirectory{};
    // The app's own folders, withheld like the credential locations.
    QStringList appFolders{};
    // The folders commands are looked up in: the ones the command inherits
    // on its PATH, unless told.
    QStringList commandFolders = fileaccess::commandSearchFolders(homeDirectory);
    // The command's own temporary folder: granted whole, wherever it lies.
    QString temporaryFolder{};
};

// The confinement of one command: made in this process before the fork,
// entered by the child between fork and exec.
class ShellConfinement
{
public:
    // The ruleset for the folders, or the errno of the call that failed.
    // With no Landlock, one that sets no new privileges only.
    static std::variant<ShellConfinement, int> prepare(const ShellBoundaryFolders &folders,
        const ShellBoundaryStatus &status);

    // Async-signal-safe, in the child: sets no new privileges, then restricts
    // the process to the ruleset, with reading the /proc it sees now. 0, or
    // the errno of the step that failed.
    int enter() const noexcept;

private:
    ShellConfinement(UniqueFileDescriptor ruleset, quint64 handled)
        : m_ruleset(std::move(ruleset))
        , m_handled(handled)
    {
    }

    // Not open without Landlock.
    UniqueFileDescriptor m_ruleset;
    // The rights the ruleset handles.
    quint64 m_handled;
};

} // namespace quorell::LocalAgentShellHelper
