#pragma once

#include "models/workspace/DevicePlatform.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

namespace quorell {

// A recorded answer to an approval request.
struct ApprovalRecord
{
    QUuid id{};
    // The turn that asked; a record without one is placed by its answer time.
    std::optional<QString> turnId{};
    QString subject{};
    bool approved{false};
    QDateTime answeredAt{};
    std::optional<QString> approvalId{};
    std::optional<QString> eventId{};
    // The device the answer was given on, when it was not this one.
    std::optional<DevicePlatform> elsewhere{};
    std::optional<qint64> evidenceVersion{};
    // Set when the system declined by itself after that many days.
    std::optional<int> declinedAutomaticallyAfterDays{};

    bool operator==(const ApprovalRecord &) const = default;
};

} // namespace quorell
