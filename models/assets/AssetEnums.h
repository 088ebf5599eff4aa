#pragma once

#include <QtCore/QString>

namespace quorell {

enum class AssetStatus { draft, proposed, approved, superseded, archived, failed, unknown };

// The type of an asset: an open set of words, kept as received.
struct AssetType
{
    QString rawValue{};

    bool operator==(const AssetType &) const = default;
};

// The status of an asset proposal.
enum class AssetProposalStatus { open, approved, withdrawn, deleted };

} // namespace quorell
