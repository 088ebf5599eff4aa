#pragma once

#include "models/assets/AssetEnums.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

struct Asset;
struct AssetAvailability;
struct AssetImportProvenance;

// What the asset detail says about who made an asset, who can read it, how
// its content is sealed and where a copy came from. Pure: the sections and
// the brief page word these the same way.

// The header's footer for an asset proposed for review; none for any other status.
std::optional<QString> assetProposalNote(const Asset &asset, const AssetAvailability &availability,
    bool onlyOwnerCanRead);
// The note of an asset whose thread is gone.
QString assetDeletedThreadNote();
// "You", "This wyrle", "You and Quorell", "Quorell can read" or "Unknown".
QString assetWhoCanRead(AssetCustody custody, bool onlyOwnerCanRead);
// The paragraph under the custody rows.
QString assetCustodyFooter(AssetCustody custody);

// The first 8 characters of the transfer that made a copy (all of a shorter id).
QString assetTransferShortId(const AssetImportProvenance &provenance);
// The footer of the provenance section.
QString assetImportProvenanceFooter();

} // namespace quorell
