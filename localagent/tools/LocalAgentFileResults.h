#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include "localagent/files/UniqueFileDescriptor.h"
#include "localagent/tools/LocalAgentFileOpening.h"
#include "localagent/tools/LocalAgentFilePaths.h"

#include <sys/stat.h>

#include <optional>
#include <variant>

namespace quorell {
struct AllowedFolderAccess;
}

// The result shapes and argument readers the three file tools share;
// private to this folder.
namespace quorell::LocalAgentFileTools::detail {

// {"status": "error", "error": message}, with "path" when one is given.
QJsonObject errorResult(const QString &message, const std::optional<QString> &path = std::nullopt);

// The refusal of a path outside the allowed folders or at a credential
// location.
QJsonObject refusalResult();
// The refusal of that kind, naming the target where the kind is not the
// plain refusal.
QJsonObject refusalResult(Refusal refusal, const QString &target);

// A FIFO, device, socket or other item that is neither file nor folder.
QString notRegularFileText(const QString &target);

// A regular file that has names besides the one the tool was given.
bool hasOtherNames(const struct stat &status);
// The refusal of such a file.
QJsonObject otherNamesResult(const QString &target);

// What failed, on which path, and the system's error.
QString systemErrorDescription(const char *operation, const QString &path, int error);

// The file that reading or writing "path" acts on and its root, when the
// target stays within that root; else the result that refuses it.
std::variant<FileToolTarget, QJsonObject> boundedTarget(const QString &path, const QJsonObject &arguments,
    const AllowedFolderAccess &access);

// The result of a folder that did not open on the way to target: the
// refusal, missingText for a target that is not there, or the system's error.
QJsonObject folderFailureResult(const FolderFailure &failure, const QString &target, const QString &missingText);

// The target opened in its folder with the flags and found a regular file
// of one name once open, since what was checked by name may have been
// swapped since; else the failure result. A file with other names (hard
// links) is refused, saying so: they may lie outside every grant, and
// nothing short of a search of the disk tells where.
std::variant<UniqueFileDescriptor, QJsonObject> openRegularFile(const TargetFolder &folder, const QString &target,
    int flags, mode_t mode = 0);

} // namespace quorell::LocalAgentFileTools::detail
