#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The body that changes an automation: it names only what changes, so an
// absent field is left out of the JSON entirely.
struct UpdateScheduledTaskRequest
{
    std::optional<QString> title{};
    std::optional<QString> prompt{};
    std::optional<QString> scheduleType{};
    std::optional<QString> timeOfDay{};
    std::optional<QString> timezone{};
    // 0 is Monday.
    std::optional<QList<qint64>> daysOfWeek{};
    std::optional<bool> isActive{};
    std::optional<QString> agentRoleId{};

    QJsonObject toJson() const;
};

} // namespace quorell
