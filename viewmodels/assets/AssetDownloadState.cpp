/*
 * Divides the byte counts as doubles, so 50 of 200 gives 0.25, not 0.
 */
#include "viewmodels/assets/AssetDownloadState.h"

#include <algorithm>

namespace quorell {

double AssetDownloadState::fraction() const
{
    if (total <= 0)
        return 0.0;
    return std::min(1.0, static_cast<double>(received) / static_cast<double>(total));
}

} // namespace quorell
