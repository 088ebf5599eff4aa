#pragma once

#include <QtCore/QLatin1StringView>
#include <QtCore/QStringList>

namespace quorell {

// Posted on the bus when asset proposals change; names the assets whose
// proposals did. Screens showing one of them load it again.
struct AssetProposalDidChange
{
    static constexpr QLatin1StringView name{"assetProposalDidChange"};
    QStringList assetIds;
};

} // namespace quorell
