#include "localagent/shell/LocalAgentShellTool.h"

#include "localagent/files/FileAccessPaths.h"
#include "localagent/files/FileAccessRules.h"

namespace quorell {

std::optional<QString> resolveShellWorkingDirectory(const std::optional<QString> &requested,
                                                    const AllowedFolderAccess &access)
{
    const QStringList &folders = access.folderPaths;
    const bool enforce = access.enforceAllowedFolders;
    QString chosen;
    if (requested && !requested->isEmpty()) {
        if (!fileaccess::isUsablePath(*requested))
            return std::nullopt;
        chosen = fileaccess::expandingTilde(*requested);
    } else if (!folders.isEmpty()) {
        chosen = folders.first();
    } else {
        return std::nullopt;
    }
    // The first allowed folder is checked too: a link put in its place would
    // lead the command elsewhere.
    if (!fileaccess::isPathAllowed(chosen, folders, enforce))
        return std::nullopt;
    const fileaccess::RealPathResolution real = fileaccess::resolveRealPath(chosen);
    if (real.linkLeft || fileaccess::isCredentialPath(real.path, access.homeDirectory))
        return std::nullopt;
    return real.path;
}

} // namespace quorell
