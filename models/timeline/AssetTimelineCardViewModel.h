#pragma once

#include "models/assets/AssetEnums.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// An asset or asset proposal shown in a thread's timeline. Identified by id.
struct AssetTimelineCardViewModel
{
    QString id{};
    QString assetId{};
    std::optional<AssetType> assetType{};
    std::optional<AssetStatus> status{};
    std::optional<QDateTime> createdAt{};
    std::optional<QString> proposalId{};
    qint64 proposalRevision{0};
    std::optional<QString> title{};
    std::optional<AssetProposalStatus> proposalStatus{};
    // Thread messages after the card.
    qint64 laterMessageCount{0};

    bool operator==(const AssetTimelineCardViewModel &) const = default;
};

} // namespace quorell
