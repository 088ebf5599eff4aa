/*
 * Turns the path an agent passes into a real path and the root that bounds it, or into nothing
 * when a rule forbids it. An absolute or tilde path is bounded by the granted folder it falls in,
 * a relative one by the working directory. The target's links are resolved before the grant and
 * withheld rules see it, so they judge the place and not a name for it.
 */
#include "localagent/tools/LocalAgentFilePaths.h"

#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/FileAccessRules.h"

namespace quorell::LocalAgentFileTools {

namespace {

std::optional<QString> realTarget(const QString &path)
{
    const fileaccess::RealPathResolution real = fileaccess::resolveRealPath(path);
    // A link still unresolved means the final place is unknown, so there is nothing the rules
    // could judge.
    if (real.linkLeft)
        return std::nullopt;
    return real.path;
}

} // namespace

QString refusalText()
{
    return QStringLiteral("Path is outside the allowed folders or is a credential location. "
                          "Allowed folders are set in Settings \u203A This Computer.");
}

bool isPathWithin(const QString &path, const QString &root)
{
    return fileaccess::isAtOrUnder(fileaccess::resolvedRealPath(path), fileaccess::resolvedRealPath(root));
}

QString relativeDisplayPath(const QString &root, const QString &fullPath)
{
    const QString realRoot = fileaccess::resolvedRealPath(root);
    const QString realFull = fileaccess::resolvedRealPath(fullPath);
    // The slash keeps a sibling out: with root /a/b, /a/b/c.txt gives "c.txt", while /a/bc/d.txt
    // does not match and gives its last component, "d.txt".
    const QString prefix = realRoot + u'/';
    if (realFull.startsWith(prefix))
        return realFull.sliced(prefix.size());
    return fileaccess::lastPathComponent(fullPath);
}

std::optional<QString> resolvedWorkingDirectory(const std::optional<QString> &workingDirectory,
    const QStringList &folderPaths)
{
    if (workingDirectory && !workingDirectory->isEmpty())
        return fileaccess::expandingTilde(*workingDirectory);
    if (!folderPaths.isEmpty())
        return folderPaths.first();
    return std::nullopt;
}

std::optional<FileToolTarget> resolveFileToolPath(const QString &path, const std::optional<QString> &workingDirectory,
    const AllowedFolderAccess &access)
{
    if (!fileaccess::isUsablePath(path) || (workingDirectory && !fileaccess::isUsablePath(*workingDirectory)))
        return std::nullopt;
    const QStringList &folders = access.folderPaths;

    if (path.startsWith(u'/') || path.startsWith(u'~')) {
        // Whatever the enforcement, a path named outright must lie in a
        // granted folder.
        const std::optional<QString> target = realTarget(fileaccess::expandingTilde(path));
        if (!target)
            return std::nullopt;
        const std::optional<QString> root = fileaccess::allowedRoot(*target, folders);
        if (!root || fileaccess::isWithheldFromTools(*target, access))
            return std::nullopt;
        return FileToolTarget{*target, *root};
    }

    const std::optional<QString> directory = resolvedWorkingDirectory(workingDirectory, folders);
    // The enforcement flag counts on this branch only; the absolute branch asks allowedRoot, which
    // is not given it.
    if (!directory || !fileaccess::isPathAllowed(*directory, folders, access.enforceAllowedFolders))
        return std::nullopt;
    const std::optional<QString> base = realTarget(*directory);
    if (!base)
        return std::nullopt;
    // The target is not compared with base here. From /a/b, "../x" becomes /a/x, which can pass
    // when /a is granted; boundedTarget then refuses it for lying outside its root.
    const std::optional<QString> target = realTarget(fileaccess::appendingPathComponent(*base, path));
    if (!target || !fileaccess::isPathAllowed(*target, folders, access.enforceAllowedFolders)
        || fileaccess::isWithheldFromTools(*target, access))
        return std::nullopt;
    return FileToolTarget{*target, *base};
}

} // namespace quorell::LocalAgentFileTools
