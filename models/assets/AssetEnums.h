#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QString>

#include <array>

namespace quorell {

enum class AssetStatus { draft, proposed, approved, superseded, archived, failed, unknown };

constexpr auto rawValues(AssetStatus)
{
    using S = AssetStatus;
    return std::to_array<json::RawValue<S>>({{S::draft, "draft"},
                                             {S::proposed, "proposed"},
                                             {S::approved, "approved"},
                                             {S::superseded, "superseded"},
                                             {S::archived, "archived"},
                                             {S::failed, "failed"},
                                             {S::unknown, "unknown"}});
}

// The type of an asset: an open set of words, kept as received.
struct AssetType
{
    QString rawValue{};

    bool operator==(const AssetType &) const = default;
};

// The status of an asset proposal.
enum class AssetProposalStatus { open, approved, withdrawn, deleted };

constexpr auto rawValues(AssetProposalStatus)
{
    using S = AssetProposalStatus;
    return std::to_array<json::RawValue<S>>(
        {{S::open, "open"}, {S::approved, "approved"}, {S::withdrawn, "withdrawn"}, {S::deleted, "deleted"}});
}

} // namespace quorell
