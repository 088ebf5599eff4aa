#pragma once

#include "localagent/files/AllowedFolderAccess.h"

#include <QtCore/QString>

#include <optional>

// Where a file tool's "path" leads and what bounds it. Pure functions of
// their arguments and the file system, callable from any thread.
namespace quorell::LocalAgentFileTools {

// The answer to any path the tools refuse; it never says which check failed.
QString refusalText();

// Both made real (32 hops): the path equals the root or lies under it.
bool isPathWithin(const QString &path, const QString &root);

// The part of the entry's real path below the root's real path; the entry's
// last path component as passed when it does not lie below.
QString relativeDisplayPath(const QString &root, const QString &fullPath);

// A "working_dir" given and not empty, its leading "~" expanded; else the
// first allowed folder; else none.
std::optional<QString> resolvedWorkingDirectory(const std::optional<QString> &workingDirectory,
    const QStringList &folderPaths);

struct FileToolTarget
{
    // The real path the tool acts on: no link on the way, so what was
    // checked is what is opened.
    QString target{};
    // The folder the target must stay within.
    QString root{};
};

// The target of "path" and its bounding root, or none when the tools
// refuse it. An absolute path ("/" or "~" first) must lie in an allowed
// folder, which is its root. A relative path is taken in the working
// directory, which is its root; with enforcement both the directory and the
// target must lie in an allowed folder. A credential location is refused
// either way, and so is a path with a NUL or lone surrogate, or one whose
// links run past the hop limit.
std::optional<FileToolTarget> resolveFileToolPath(const QString &path, const std::optional<QString> &workingDirectory,
    const AllowedFolderAccess &access);

} // namespace quorell::LocalAgentFileTools
