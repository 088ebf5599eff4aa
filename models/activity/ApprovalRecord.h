#pragma once

#include "models/workspace/DevicePlatform.h"

#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

namespace quorell {

// A recorded answer to an approval request.
struct ApprovalRecord
{
    QUuid id{};
    QString subject{};
    bool approved{false};
    // The device the answer was given on, when it was not this one.
    std::optional<DevicePlatform> elsewhere{};
    // Set when the system declined by itself after that many days.
    std::optional<int> declinedAutomaticallyAfterDays{};

    bool operator==(const ApprovalRecord &) const = default;
};

} // namespace quorell
