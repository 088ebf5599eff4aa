#pragma once

#include <QtCore/QJsonObject>

class QDateTime;

namespace quorell::fake::demo {

// A scheduled task with the next fire the backend keeps for it: the first
// time after now at its "time_of_day" in its "timezone", on one of its
// "days_of_week" (0 is Monday, Monday when none) for a weekly one. A task of
// another type, or whose schedule does not read, keeps what it has.
QJsonObject withNextFire(QJsonObject task, const QDateTime &now);

} // namespace quorell::fake::demo
