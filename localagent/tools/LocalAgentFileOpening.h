#pragma once

#include "localagent/files/AllowedFolderAccess.h"
#include "localagent/files/UniqueFileDescriptor.h"
#include "localagent/tools/LocalAgentFilePaths.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <sys/types.h>

#include <variant>

// How the file tools reach what they checked: the bounding folder is opened
// once for the call without following a link, and every folder below it
// and the target itself are opened from the one above beneath it
// (fileaccess::openBeneath: openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_MAGICLINKS), so a folder on the way that another process
// swapped for a link since the check cannot lead out of it. Private to this
// folder; safe on any thread.
namespace quorell::LocalAgentFileTools::detail {

// The folder that holds a tool's target, opened from the bounding folder.
struct TargetFolder
{
    UniqueFileDescriptor folder{};
    // The target's last component; "." when the target is the root itself.
    QByteArray name{};
    // Where the kernel said the folder was once it was open.
    QString path{};

    // The target's path under that folder.
    QString targetPath() const;
};

// Why a tool refuses a place.
enum class Refusal {
    none,
    // Out of the root, or a place the tools leave out.
    outsideOrWithheld,
    // A place that runs later, read-only in a granted home.
    readOnly,
    // A folder granted entry by entry: no new entries, no listing.
    entryByEntry,
};

// Why no folder was opened: the way led out of the root or to a place
// refused, or the system's error at one of the folders. For a read-only or
// an entry-by-entry refusal, folder is the place refused.
struct FolderFailure
{
    Refusal refused{Refusal::none};
    int error{0};
    QString folder{};
};

// Opens the folders from the root down to the target's parent, creating the
// missing ones (default mode) when asked for a write, then asks the kernel
// where the parent really is: at or under a place the tools leave out
// (fileaccess::isWithheldFromTools), the target is refused, and for a write
// also in a read-only place (fileaccess::isReadOnlyForTools); a folder is
// made only where new entries may be (fileaccess::isGrantedEntryByEntry).
// The target must lie at or under the root.
std::variant<TargetFolder, FolderFailure> openTargetFolder(const FileToolTarget &target,
    const AllowedFolderAccess &access, bool createMissing);

// The target opened in its folder (the flags get O_NOFOLLOW and O_CLOEXEC);
// -1 with errno set on failure.
int openInFolder(const TargetFolder &folder, int flags, mode_t mode = 0);

} // namespace quorell::LocalAgentFileTools::detail
