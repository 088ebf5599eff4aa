#include "localagent/shell/LocalAgentShellTool.h"

#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/FileAccessRules.h"
#include "localagent/tools/LocalAgentFilePaths.h"

namespace quorell {

std::optional<QString> resolveShellWorkingDirectory(const std::optional<QString> &requested,
    const AllowedFolderAccess &access)
{
    const QStringList &folders = access.folderPaths;
    if (requested && !fileaccess::isUsablePath(*requested))
        return std::nullopt;
    const std::optional<QString> chosen = LocalAgentFileTools::resolvedWorkingDirectory(requested, folders);
    if (!chosen)
        return std::nullopt;
    // The first allowed folder is checked too: a link put in its place would
    // lead the command elsewhere.
    if (!fileaccess::isPathAllowed(*chosen, folders, access.enforceAllowedFolders))
        return std::nullopt;
    const fileaccess::RealPathResolution real = fileaccess::resolveRealPath(*chosen);
    // The boundary grants a command its working folder whole: one in a
    // read-only place of a granted home would be writable through it.
    if (real.linkLeft || fileaccess::isWithheldFromTools(real.path, access)
        || fileaccess::isReadOnlyForTools(real.path, access))
        return std::nullopt;
    return real.path;
}

} // namespace quorell
