#pragma once

#include <QtCore/QString>

#include <optional>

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

// What to ask of the user when a turn failed for a provider reason.
struct ProviderSetupPrompt
{
    enum class Reason {
        noProvider,
        keyRejected,
        keyNeedsEntry,
        localServerUnreachable,
        modelIncompatible,
        modelCatalogUnavailable,
        accountNotInWyrle,
        accountNotInGrant,
        providerUnavailable,
    };

    Reason reason{Reason::noProvider};
    std::optional<QString> failedProviderSlug{};
    std::optional<QString> serverMessage{};

    bool operator==(const ProviderSetupPrompt &) const = default;
};

} // namespace quorell
