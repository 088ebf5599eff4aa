#pragma once

#include "models/assets/AssetEnums.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell {

struct AssetUploadProgress;
struct Thread;

// What the asset creation sheet offers and says, as pure values.
namespace assetcreation {

// The types a new asset may take, in the picker's order.
QList<AssetType> offeredTypes();
// The two choices of "Who can read", in order.
QList<AssetCustody> offeredCustodies();
// "This wyrle", "Quorell can read", else "Unknown".
QString custodyLabel(AssetCustody custody);
// What the choice means at rest, and that it can't be changed later.
QString custodyFooter(AssetCustody custody);
// The title trimmed, else "Untitled thread".
QString threadTitle(const Thread &thread);
// A limit in the binary count style ("10 MB").
QString limitText(qint64 bytes);
// "The selected file is larger than the 10 MB limit."
QString fileTooLargeText(qint64 limit);
// The progress bar's value: confirmed over total, 0 without a total.
double progressFraction(const AssetUploadProgress &progress);
// "2.1 MB of 20 MB", in the file count style.
QString progressText(const AssetUploadProgress &progress);

} // namespace assetcreation

} // namespace quorell
