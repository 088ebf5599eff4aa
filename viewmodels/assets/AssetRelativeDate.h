#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// A short age for lists, by the local calendar: "—" for no date, "Just now",
// "5m ago", "3h ago" today, "Yesterday", "4 days" (whole days elapsed, "1
// days" too); the short date for a date in the future or over six days back.
// `now` is the caller's clock.
QString assetRelativeDateText(const std::optional<QDateTime> &date, const QDateTime &now);

// Month abbreviation and day ("Mar 3", "3 Mar" where the locale puts the
// day first), and the same with hours and minutes; "—" for no date.
QString assetShortDateText(const QDate &date);
QString assetAbsoluteDateText(const std::optional<QDateTime> &date);

} // namespace quorell
