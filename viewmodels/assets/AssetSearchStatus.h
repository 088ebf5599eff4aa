#pragma once

#include <QtCore/QString>

namespace quorell {

// How far the asset library's on-device search reaches for the current list.
struct AssetSearchCoverage
{
    // Listed assets, an asset put in front by a reveal not counted.
    int total = 0;
    // Those whose searchable text includes their content.
    int searched = 0;
    bool reading = false;
    // The listing was cut off at its limit.
    bool reachedLimit = false;

    bool operator==(const AssetSearchCoverage &) const = default;
};

// The line under an active search, also announced when a reading ends:
// "Searched all 5 assets on this device.", "Searching 2 of 7 assets on this device…".
QString searchStatusText(const AssetSearchCoverage &coverage);

} // namespace quorell
