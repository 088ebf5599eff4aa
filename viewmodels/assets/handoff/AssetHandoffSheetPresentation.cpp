/*
 * Turns an asset's title, type and status into the fixed strings the hand-off form shows and
 * speaks about its source. The status is first mapped to three wordings, which of then combines
 * with the title and the type label.
 */
#include "viewmodels/assets/handoff/AssetHandoffSheetPresentation.h"

#include "models/assets/Asset.h"
#include "models/assets/AssetLabels.h"

namespace quorell {

namespace {

// One status in three forms: the visible label, a spoken label that stands alone, and the words
// that end the longer spoken description of the source.
struct AssetHandoffReviewTexts
{
    QString label;
    QString accessibilityLabel;
    QString statusWords;
};

AssetHandoffReviewTexts assetHandoffReviewTexts(AssetStatus status)
{
    // For a status whose wording needs no extra care: "Draft" gives "Draft", "Draft source" and
    // "Draft".
    const auto plain = [](const QString &word) {
        return AssetHandoffReviewTexts{word, word + QStringLiteral(" source"), word};
    };
    switch (status) {
    case AssetStatus::proposed:
        return {QStringLiteral("Proposed \u2014 not reviewed"), QStringLiteral("Proposed source, not reviewed"),
            QStringLiteral("Proposed, not reviewed")};
    case AssetStatus::approved:
        return {QStringLiteral("Approved"), QStringLiteral("Approved source"), QStringLiteral("Approved")};
    case AssetStatus::draft:
        return plain(QStringLiteral("Draft"));
    case AssetStatus::superseded:
        return plain(QStringLiteral("Superseded"));
    case AssetStatus::archived:
        return plain(QStringLiteral("Archived"));
    case AssetStatus::failed:
        return plain(QStringLiteral("Failed"));
    // Leaves the switch for the shared fallback, which also catches a value outside the listed
    // ones.
    case AssetStatus::unknown:
        break;
    }
    return plain(QStringLiteral("Unknown"));
}

} // namespace

// For a proposed asset titled "Plan", the source's spoken label is "Source asset, Plan, ", then
// the type label, then ", Proposed, not reviewed". The strings are built once from the asset
// passed in and don't follow later changes to it.
AssetHandoffSheetPresentation AssetHandoffSheetPresentation::of(const Asset &asset)
{
    const AssetHandoffReviewTexts review = assetHandoffReviewTexts(asset.status);
    const QString typeLabel = humanizedSnakeCase(asset.type.rawValue);
    return {
        .sourceTitle = asset.title,
        .sourceTypeLabel = typeLabel,
        .reviewLabel = review.label,
        .reviewAccessibilityLabel = review.accessibilityLabel,
        .custodyDisclosure = QStringLiteral("The agent receives an in-app asset reference. Asset files and "
                                            "encryption keys are not copied into chat."),
        .sourceAccessibilityLabel = QStringLiteral("Source asset, ") + asset.title + QStringLiteral(", ") + typeLabel
            + QStringLiteral(", ") + review.statusWords,
    };
}

} // namespace quorell
