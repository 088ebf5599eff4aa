#pragma once

#include "api/assets/AssetFanoutRecords.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

struct Role;

// The words and symbols of the fan-out status screen: pure functions of a
// reply and the wyrle's agents.
namespace fanoutstatus {

// The fan-out's status as one line.
QString statusSummary(const QString &status);
QString agentStatusLabel(const AssetsAPI::FanoutChild &agent);
// The name of the system symbol shown beside the agent.
QString agentStatusSymbol(const AssetsAPI::FanoutChild &agent);
// The name of the first agent with that id, else "Agent".
QString agentName(const QString &roleId, const QList<Role> &roles);
// What to announce when the reply moves from previous to current: the
// summary when the status changed (or at the first reply), then each
// agent whose label changed or who is new, as "name: label".
QStringList statusAnnouncements(const std::optional<AssetsAPI::FanoutResponse> &previous,
    const AssetsAPI::FanoutResponse &current, const QList<Role> &roles);

} // namespace fanoutstatus

} // namespace quorell
