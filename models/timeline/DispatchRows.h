#pragma once

#include "models/assets/AssetEnums.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// An asset handed to one agent.
struct HandoffDispatchTimelineViewModel
{
    QString id{};
    QString sourceAssetId{};
    QString briefAssetId{};
    AssetStatus sourceStatus{AssetStatus::unknown};
    bool sourceReviewed{false};
    QString destinationRoleId{};
    QString turnId{};
    std::optional<QDateTime> createdAt{};

    bool operator==(const HandoffDispatchTimelineViewModel &) const = default;
};

// An asset fanned out to several agents, one child per agent.
struct FanoutDispatchTimelineViewModel
{
    struct Child
    {
        QString roleId{};
        std::optional<QString> threadId{};
        // Present once the agent's turn has started.
        std::optional<QString> turnId{};

        bool operator==(const Child &) const = default;
    };

    QString id{};
    QString fanoutId{};
    QString sourceAssetId{};
    QString briefAssetId{};
    AssetStatus sourceStatus{AssetStatus::unknown};
    bool sourceReviewed{false};
    QList<Child> children{};
    std::optional<QString> authorId{};
    std::optional<QDateTime> createdAt{};

    // "Sent to N agents" once every child has a turn, else "Asked N agents".
    QString headline() const;
    QString accessibilityLabel() const;

    bool operator==(const FanoutDispatchTimelineViewModel &) const = default;
};

} // namespace quorell
