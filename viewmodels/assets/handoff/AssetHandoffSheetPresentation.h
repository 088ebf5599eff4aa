#pragma once

#include <QtCore/QString>

namespace quorell {

struct Asset;

// The texts the hand-off forms derive from their source asset: the source
// card's title, type and review state, and what the agent receives. Built
// afresh each time a form is built; nothing caches it.
struct AssetHandoffSheetPresentation
{
    QString sourceTitle{};
    QString sourceTypeLabel{};
    QString reviewLabel{};
    QString reviewAccessibilityLabel{};
    QString custodyDisclosure{};
    // One sentence that stands for the whole source card.
    QString sourceAccessibilityLabel{};

    bool operator==(const AssetHandoffSheetPresentation &) const = default;

    // The title as stored (untrimmed, empty stays empty); the custody
    // disclosure is one text whatever the asset's custody.
    static AssetHandoffSheetPresentation of(const Asset &asset);
};

} // namespace quorell
