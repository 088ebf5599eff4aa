/*
 * Builds the error for a refused bootstrap version and words its message from the stored case.
 */
#include "services/workspace/WorkspaceBootstrapStoreError.h"

namespace quorell {

WorkspaceBootstrapStoreError WorkspaceBootstrapStoreError::unsupportedVersion(qint64 version)
{
    return WorkspaceBootstrapStoreError(workspacebootstrapstoreerror::UnsupportedVersion{version});
}

QString WorkspaceBootstrapStoreError::message() const
{
    // std::get throws for any other alternative, so a case added to the variant needs its own
    // branch here.
    const auto &unsupported = std::get<workspacebootstrapstoreerror::UnsupportedVersion>(errorCase());
    return QStringLiteral("Workspace bootstrap v%1 is no longer supported").arg(unsupported.version);
}

} // namespace quorell
