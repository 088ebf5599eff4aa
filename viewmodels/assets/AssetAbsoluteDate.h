#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The date and time of a detail fact, month abbreviation, day, hours and
// minutes in the locale's order ("Mar 5, 14:02" or "5 Mar, 14:02"); "—" for none.
QString assetAbsoluteDateText(const std::optional<QDateTime> &date);

} // namespace quorell
