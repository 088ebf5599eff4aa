/*
 * Turns the result of the kernel's Landlock check into one line for the settings pane, or into
 * nothing when Landlock is available. The error number picks the reason, and each reason ends in
 * the same consequence.
 */
#include "viewmodels/settings/ShellBoundaryNotice.h"

#include "localagent/files/SystemErrorText.h"

#include <QtCore/QCoreApplication>

#include <cerrno>

namespace quorell {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("ShellBoundaryNotice", text);
}

} // namespace

std::optional<QString> shellBoundaryNotice(const LocalAgentShellHelper::ShellBoundaryStatus &status)
{
    // Landlock ABI versions start at 1, so the error is read only for zero or less.
    if (status.landlockABI > 0)
        return std::nullopt;
    const QString consequence =
        translated("commands agents run on this computer are checked before they run, but not kept to the "
                   "allowed folders.");
    switch (status.landlockError) {
    case ENOSYS:
        return translated("This Linux kernel has no Landlock: %1").arg(consequence);
    case EOPNOTSUPP:
        return translated("Landlock is turned off in this Linux kernel (\u201Clandlock\u201D is missing from its "
                          "lsm= boot option): %1")
            .arg(consequence);
    default:
        // One arg call fills both places, so a percent sign in the system's text is not taken for
        // a placeholder.
        return translated("This Linux kernel refused Landlock (%1): %2")
            .arg(systemErrorText(status.landlockError), consequence);
    }
}

} // namespace quorell
