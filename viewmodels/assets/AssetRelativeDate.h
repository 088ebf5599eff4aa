#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// A short age for lists, by the local calendar: "—" for no date, "Just now",
// "5m ago", "3h ago" today, "Yesterday", "4 days"; the short date for a date
// in the future or a week or more back.
QString assetRelativeDateText(const std::optional<QDateTime> &date, const QDateTime &now);

} // namespace quorell
