/*
 * Puts together the line shown under an asset search from the coverage counts and flags. The cases
 * are tried in order: an empty list comes before a reading in progress, which comes before the
 * comparison of searched with total. The sentence about the limit is added after whichever case
 * applied, and single spaces join the sentences.
 */
#include "viewmodels/assets/AssetSearchStatus.h"

#include <QtCore/QStringList>

namespace quorell {

namespace {

QString assetCount(int count)
{
    return count == 1 ? QStringLiteral("1 asset") : QString::number(count) + QStringLiteral(" assets");
}

} // namespace

QString searchStatusText(const AssetSearchCoverage &coverage)
{
    const int total = coverage.total;
    const int searched = coverage.searched;
    QStringList sentences;
    if (total == 0) {
        sentences.append(QStringLiteral("There are no assets to search."));
    } else if (coverage.reading) {
        sentences.append(
            QStringLiteral("Searching %1 of %2 on this device\u2026").arg(searched).arg(assetCount(total)));
    } else if (searched == total) {
        sentences.append(total == 1 ? QStringLiteral("Searched the one asset on this device.")
                                    : QStringLiteral("Searched all %1 assets on this device.").arg(total));
    } else {
        // With 7 assets and 6 searched this reads "Searched 6 of 7 assets on this device." and the
        // singular sentence follows; with 5 searched, rest is 2 and the plural one names the
        // number.
        sentences.append(QStringLiteral("Searched %1 of %2 on this device.").arg(searched).arg(assetCount(total)));
        const int rest = total - searched;
        sentences.append(rest == 1
                ? QStringLiteral("The other one wasn't searched in full: it's locked here, has files that aren't "
                                 "text or are too large, or couldn't be read.")
                : QStringLiteral("The other %1 weren't searched in full: they're locked here, have files that "
                                 "aren't text or are too large, or couldn't be read.")
                      .arg(rest));
    }
    if (coverage.reachedLimit)
        sentences.append(QStringLiteral("Only the 200 most recently updated assets are searched."));
    return sentences.join(QLatin1Char(' '));
}

} // namespace quorell
