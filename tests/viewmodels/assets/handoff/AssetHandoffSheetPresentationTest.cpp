/*
 * Checks the texts the handoff sheet shows and speaks about its source asset. One asset is built,
 * turned into a presentation by of() and compared field by field, first for the listed statuses,
 * then for odd titles and for the custody values. No model or event loop takes part, so the tests
 * need no order or clean-up.
 */
#include "viewmodels/assets/handoff/AssetHandoffSheetPresentation.h"

#include "models/assets/Asset.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Builds an asset whose type is the raw "design_mockup", which the presentation turns into "Design
// Mockup".
Asset presentedAsset(AssetStatus status, QString title = QStringLiteral("Launch plan"))
{
    Asset asset;
    asset.id = QStringLiteral("asset-1");
    asset.title = std::move(title);
    asset.type = AssetType{QStringLiteral("design_mockup")};
    asset.status = status;
    return asset;
}

TEST(AssetHandoffSheetPresentation, EachStatusHasItsReviewTextsAndSentence)
{
    struct Case
    {
        AssetStatus status;
        const char *review;
        const char *spoken;
        const char *sentenceEnd;
    };
    // Proposed is the special row: it adds that nothing was reviewed, and its dash on screen
    // becomes a comma in the spoken forms. The other rows use the bare status word, followed by
    // "source" when spoken.
    const Case cases[] = {
        {AssetStatus::proposed, "Proposed \u2014 not reviewed", "Proposed source, not reviewed",
            "Proposed, not reviewed"},
        {AssetStatus::approved, "Approved", "Approved source", "Approved"},
        {AssetStatus::draft, "Draft", "Draft source", "Draft"},
        {AssetStatus::superseded, "Superseded", "Superseded source", "Superseded"},
        {AssetStatus::archived, "Archived", "Archived source", "Archived"},
        {AssetStatus::failed, "Failed", "Failed source", "Failed"},
        {AssetStatus::unknown, "Unknown", "Unknown source", "Unknown"},
    };
    for (const Case &c : cases) {
        const AssetHandoffSheetPresentation p = AssetHandoffSheetPresentation::of(presentedAsset(c.status));
        EXPECT_EQ(p.reviewLabel, QString::fromUtf8(c.review));
        EXPECT_EQ(p.reviewAccessibilityLabel, QString::fromUtf8(c.spoken));
        EXPECT_EQ(p.sourceTypeLabel, QStringLiteral("Design Mockup"));
        EXPECT_EQ(p.sourceAccessibilityLabel,
            QStringLiteral("Source asset, Launch plan, Design Mockup, ") + QString::fromUtf8(c.sentenceEnd));
    }
}

TEST(AssetHandoffSheetPresentation, TheTitleIsKeptAsStoredAndTheDisclosureIgnoresCustody)
{
    const AssetHandoffSheetPresentation empty =
        AssetHandoffSheetPresentation::of(presentedAsset(AssetStatus::draft, QString()));
    EXPECT_EQ(empty.sourceTitle, QString());
    EXPECT_EQ(empty.sourceAccessibilityLabel, QStringLiteral("Source asset, , Design Mockup, Draft"));
    EXPECT_EQ(AssetHandoffSheetPresentation::of(presentedAsset(AssetStatus::draft, QStringLiteral(" x "))).sourceTitle,
        QStringLiteral(" x "));

    QStringList disclosures;
    for (const AssetCustody custody :
        {AssetCustody::serverBlind, AssetCustody::serverReadable, AssetCustody::unknown}) {
        Asset asset = presentedAsset(AssetStatus::approved);
        asset.custody = custody;
        disclosures.append(AssetHandoffSheetPresentation::of(asset).custodyDisclosure);
    }
    // Three equal texts shrink to one, so comparing with a one-element list proves both the
    // wording and that custody makes no difference.
    disclosures.removeDuplicates();
    EXPECT_EQ(disclosures,
        QStringList({QStringLiteral("The agent receives an in-app asset reference. Asset files and "
                                    "encryption keys are not copied into chat.")}));
}

} // namespace
} // namespace quorell
