// Who made an asset, who can read it, how it is sealed and where a copy came
// from, as the detail pane words them.

#include "viewmodels/assets/AssetCustodyNotes.h"

#include "models/assets/Asset.h"
#include "models/assets/AssetAvailability.h"
#include "models/assets/AssetLabels.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Checks the exact custody and provenance texts against tables of inputs. Each table crosses the
// inputs that decide a text, so a row shows which one wins when they disagree. The provenance test
// instead changes one record step by step, so its later checks depend on the fields set before
// them.
const QString custodyLongProposalNote =
    u"Proposed for review. An agent can use it now; approval marks it as reviewed."_qs;
const QString custodyShortProposalNote = u"Proposed for review."_qs;

// Sets the status through its setter and leaves the rest at its defaults, so the note can follow
// from the status and the two arguments alone.
Asset custodyAsset(AssetStatus status)
{
    Asset asset;
    asset.id = u"asset-1"_qs;
    asset.setStatus(status);
    return asset;
}

} // namespace

TEST(AssetCustodyNotes, proposalNoteIsLongOnlyForAReadableAssetOthersCanRead)
{
    const auto locked = AssetAvailability::locked(AssetLockReason::missingContentKey);
    struct Case
    {
        AssetStatus status;
        AssetAvailability availability;
        bool onlyOwnerCanRead;
        std::optional<QString> note;
    };
    // The long note needs all three at once: proposed, readable, and open to others. The next
    // three rows break one or both of the last two and get the short note; any other status gets
    // none, not even an empty text.
    const Case cases[] = {
        {AssetStatus::proposed, AssetAvailability::readable(), false, custodyLongProposalNote},
        {AssetStatus::proposed, locked, false, custodyShortProposalNote},
        {AssetStatus::proposed, AssetAvailability::readable(), true, custodyShortProposalNote},
        {AssetStatus::proposed, locked, true, custodyShortProposalNote},
        {AssetStatus::draft, AssetAvailability::readable(), false, std::nullopt},
        {AssetStatus::approved, AssetAvailability::readable(), false, std::nullopt},
        {AssetStatus::archived, locked, true, std::nullopt},
        {AssetStatus::unknown, AssetAvailability::readable(), false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        EXPECT_EQ(assetProposalNote(custodyAsset(c.status), c.availability, c.onlyOwnerCanRead), c.note);
    }
}

TEST(AssetCustodyNotes, whoCanReadFollowsCustodyAndOwnerOnlyButUnknownStaysUnknown)
{
    struct Case
    {
        AssetCustody custody;
        bool onlyOwnerCanRead;
        QString text;
    };
    // Unknown custody wins over the owner flag: both of its rows read "Unknown", so the text
    // claims nothing about who can read.
    const Case cases[] = {
        {AssetCustody::serverBlind, true, u"You"_qs},
        {AssetCustody::serverBlind, false, u"This wyrle"_qs},
        {AssetCustody::serverReadable, true, u"You and Quorell"_qs},
        {AssetCustody::serverReadable, false, u"Quorell can read"_qs},
        {AssetCustody::unknown, true, u"Unknown"_qs},
        {AssetCustody::unknown, false, u"Unknown"_qs},
    };
    for (const Case &c : cases)
        EXPECT_EQ(assetWhoCanRead(c.custody, c.onlyOwnerCanRead), c.text);
}

TEST(AssetCustodyNotes, custodyFooterReadsAsOneParagraphPerCustody)
{
    const QString blind = assetCustodyFooter(AssetCustody::serverBlind);
    // The two sentence groups meet at one blank.
    EXPECT_TRUE(blind.contains(u"text files here. Quorell's servers keep copies"_qs)) << blind.toStdString();
    EXPECT_TRUE(blind.endsWith(u"the Privacy Policy lists them."_qs));
    // Two blanks in a row would mean that both sentence groups brought their own at the join.
    EXPECT_FALSE(blind.contains(u"  "_qs));
    EXPECT_EQ(assetCustodyFooter(AssetCustody::serverReadable),
        u"Encrypted at rest with a Quorell-managed asset key, so Quorell can read it and authorized services "
        u"can process, search, and stream it."_qs);
    EXPECT_EQ(assetCustodyFooter(AssetCustody::unknown),
        u"This version of Quorell doesn't recognise who can read this asset."_qs);
}

TEST(AssetCustodyNotes, provenanceHeadlineSourceAndTransfer)
{
    AssetImportProvenance provenance;
    provenance.transferId = u"0f6c1e2a-9b7d-4c3e-8a21-5d9e0b7c4f13"_qs;
    provenance.importedByYou = true;
    provenance.importedByName = u"Mara"_qs;
    provenance.sourceStatus = u"approved"_qs;
    provenance.sourceType = AssetType{u"design_mockup"_qs};
    // The name is set as well, so this shows that "by you" goes before "by Mara".
    EXPECT_EQ(importedLabel(provenance), u"Imported from another wyrle by you"_qs);
    // The type key "design_mockup" becomes title case, while the status after the comma stays in
    // lower case.
    EXPECT_EQ(sourceLabel(provenance), u"Design Mockup, approved at transfer"_qs);
    // The short id is the first eight characters, here the part before the first hyphen. The five
    // characters of "ab12c" below come back whole.
    EXPECT_EQ(assetTransferShortId(provenance), u"0f6c1e2a"_qs);

    provenance.importedByYou = false;
    EXPECT_EQ(importedLabel(provenance), u"Imported from another wyrle by Mara"_qs);
    // A name of nothing but white space counts as no name, so the "by" goes with it.
    provenance.importedByName = u" \n\t "_qs;
    EXPECT_EQ(importedLabel(provenance), u"Imported from another wyrle"_qs);

    // Without a type the status opens the label and gets a capital. Approved keeps "at transfer",
    // while draft stands alone.
    provenance.sourceType.reset();
    EXPECT_EQ(sourceLabel(provenance), u"Approved at transfer"_qs);
    provenance.sourceStatus = u"draft"_qs;
    EXPECT_EQ(sourceLabel(provenance), u"Draft"_qs);

    provenance.transferId = u"ab12c"_qs;
    EXPECT_EQ(assetTransferShortId(provenance), u"ab12c"_qs);
}
