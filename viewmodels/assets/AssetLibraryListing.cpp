/*
 * Takes the library's two visible groups as one value, from which the titled sections and the
 * lookup by id are answered without asking the library again.
 */
#include "viewmodels/assets/AssetLibraryListing.h"

#include "viewmodels/assets/AssetLibraryViewModel.h"

namespace quorell {

AssetLibraryListing AssetLibraryListing::of(const AssetLibraryViewModel &library)
{
    return {library.visibleProposals(), library.visibleAssets()};
}

QList<AssetLibrarySection> AssetLibraryListing::sections() const
{
    QList<AssetLibrarySection> sections;
    if (!needsReview.isEmpty())
        sections.append({QStringLiteral("Needs review \u00b7 ") + QString::number(needsReview.size()), needsReview});
    if (!others.isEmpty()) {
        std::optional<QString> title;
        if (!needsReview.isEmpty())
            title = QStringLiteral("Everything else");
        sections.append({title, others});
    }
    return sections;
}

std::optional<Asset> AssetLibraryListing::find(const QString &assetId) const
{
    // Proposals are searched before the others. The result is a copy, so it may outlive the
    // listing; an unknown id gives none.
    for (const QList<Asset> *group : {&needsReview, &others}) {
        for (const Asset &asset : *group) {
            if (asset.id == assetId)
                return asset;
        }
    }
    return std::nullopt;
}

} // namespace quorell
