/*
 * Words the notes about an asset's review, readers, encryption and origin. Each function builds
 * its text from its arguments alone, so callers must ask again when the asset, its availability or
 * its ownership changes.
 */
#include "viewmodels/assets/AssetCustodyNotes.h"

#include "base/text/Graphemes.h"
#include "models/assets/Asset.h"
#include "models/assets/AssetAvailability.h"

namespace quorell {

// Gives the longer note only if the asset is readable now and not limited to its owner; a proposed
// asset that fails either test gets the short one. Nothing is returned for other statuses, so the
// caller can leave the footer out.
std::optional<QString> assetProposalNote(const Asset &asset, const AssetAvailability &availability,
    bool onlyOwnerCanRead)
{
    if (asset.status != AssetStatus::proposed)
        return std::nullopt;
    // Only an asset others can open now is of use to an agent before review.
    if (availability.isReadable() && !onlyOwnerCanRead)
        return QStringLiteral("Proposed for review. An agent can use it now; approval marks it as reviewed.");
    return QStringLiteral("Proposed for review.");
}

QString assetDeletedThreadNote()
{
    return QStringLiteral(
        "Its thread was deleted, so only you can see it, and it can't be sent to an agent in this wyrle.");
}

// The owner flag narrows the readers within a custody: serverReadable gives "You and Quorell" with
// it and "Quorell can read" without it. Unknown custody ignores the flag.
QString assetWhoCanRead(AssetCustody custody, bool onlyOwnerCanRead)
{
    switch (custody) {
    case AssetCustody::serverBlind:
        return onlyOwnerCanRead ? QStringLiteral("You") : QStringLiteral("This wyrle");
    case AssetCustody::serverReadable:
        return onlyOwnerCanRead ? QStringLiteral("You and Quorell") : QStringLiteral("Quorell can read");
    case AssetCustody::unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

// The explanations match those of assetcreation::custodyFooter word for word, without its closing
// sentence about later changes. A change of wording here belongs there too, or the form and the
// detail will disagree.
QString assetCustodyFooter(AssetCustody custody)
{
    switch (custody) {
    case AssetCustody::serverBlind:
        // Two sentence groups read as one paragraph; the first ends with its blank.
        return QStringLiteral("Encrypted at rest with your workspace key. Quorell processes it only while it works on "
                              "a request, a turn, or a repeating job, and doesn't index it; when this device can "
                              "open it, the Assets search reads its text files here. ")
            + QStringLiteral("Quorell's servers keep copies of your key that they can open; the Privacy "
                             "Policy lists them.");
    case AssetCustody::serverReadable:
        return QStringLiteral("Encrypted at rest with a Quorell-managed asset key, so Quorell can read it and "
                              "authorized services can process, search, and stream it.");
    case AssetCustody::unknown:
        break;
    }
    return QStringLiteral("This version of Quorell doesn't recognise who can read this asset.");
}

// Cuts by grapheme, not by code unit, so a combined character is never split. "a1b2c3d4e5" becomes
// "a1b2c3d4".
QString assetTransferShortId(const AssetImportProvenance &provenance)
{
    return text::truncatedToGraphemes(provenance.transferId, 8);
}

QString assetImportProvenanceFooter()
{
    return QStringLiteral("This is a copy. Its review here starts fresh, and changes to the original don't reach it.");
}

} // namespace quorell
