#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include "localagent/files/UniqueFileDescriptor.h"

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

// A FIFO, device, socket or other item that is neither file nor folder.
QString notRegularFileText(const QString &target);

// What failed, on which path, and the system's error.
QString systemErrorDescription(const char *operation, const QString &path, int error);

// The file that reading or writing "path" acts on: its target when that
// stays within its root, else the result that refuses it.
std::variant<QString, QJsonObject> boundedTarget(const QString &path, const QJsonObject &arguments,
    const AllowedFolderAccess &access);

// The target opened with the flags (O_NOFOLLOW among them) and found a
// regular file once open, since what was checked by path may have been
// swapped since; else the failure result.
std::variant<UniqueFileDescriptor, QJsonObject> openRegularFile(const QString &target, int flags);

} // namespace quorell::LocalAgentFileTools::detail
