/*
 * Gives each case of AssetAPIError its sentence for the user.
 */
#include "api/assets/AssetAPIError.h"

namespace quorell {

QString AssetAPIError::message() const
{
    using namespace assetapierror;
    if (const auto *transition = caseAs<NotAStatusTransition>())
        return transition->action.title() + QStringLiteral(" is not an asset status transition.");
    if (caseAs<DownloadUnavailable>())
        return QStringLiteral("Asset downloads are unavailable in this context.");
    if (caseAs<CreationUnavailable>())
        return QStringLiteral("Asset creation is unavailable in this context.");
    // Only AssetUnavailable is left here. A case newly added to the variant would also get this
    // text until it has a branch.
    return QStringLiteral("The asset could not be loaded in this context.");
}

} // namespace quorell
