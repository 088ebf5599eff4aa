#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// The HTTP "Date" header form (IMF-fixdate), "Sun, 06 Nov 1994 08:49:37 GMT":
// English names whatever the locale, exact case, two-digit day, zone "GMT"
// only. The weekday must be a weekday name but the date fields decide, as with
// a date formatter that has the weekday in its pattern. Result in UTC.
std::optional<QDateTime> parseHttpDate(QStringView text);

// The same form, converted to UTC first; an invalid date gives an empty text.
QString formatHttpDate(const QDateTime &value);

} // namespace quorell
