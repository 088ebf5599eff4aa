#pragma once

#include "models/assets/ImplementationBrief.h"
#include "viewmodels/assets/AssetDetailSectionContent.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Asset;

// What the last block of a brief's page shows: the first case that holds.
struct AssetBriefBlock
{
    enum class Kind {
        // The pane has not read this asset's brief yet.
        loading,
        // The description is not brief JSON; text is its trimmed form, if any.
        unstructured,
        // No brief to draw: the description as it stands, if any.
        description,
        structured,
    };

    Kind kind{Kind::loading};
    std::optional<QString> text{};
    std::optional<ImplementationBrief> brief{};

    bool operator==(const AssetBriefBlock &) const = default;
};

// The brief fields are those the pane read for decodedAssetId.
AssetBriefBlock assetBriefBlock(const Asset &asset, const std::optional<QString> &decodedAssetId, bool decodeFailed,
    const std::optional<ImplementationBrief> &decoded);
QString assetBriefUnreadableText();

// Layout notes, then responsive notes, those not empty, joined by a blank.
std::optional<QString> briefLayoutAndResponsiveText(const ImplementationBrief &brief);
// The 1-based number of an acceptance criterion, at least two digits ("01").
QString briefCriterionNumber(qsizetype position);
// The colour a token's swatch is filled with, as hex; none for the border colour.
std::optional<QString> briefTokenSwatchHex(const BriefDesignToken &token);
// "Platform", "Repo" and "Path hint" for those known; the last two are code.
QList<AssetDetailFact> briefTargetFacts(const BriefTarget &target);

} // namespace quorell
