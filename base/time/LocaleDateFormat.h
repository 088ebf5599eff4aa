#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

class QLocale;

namespace quorell {

// The locale's long date format without its weekday: the day of the month in
// plain digits, the month in monthForm ("MMM" or "MMMM", or in plain digits
// where the locale writes it as a number) and, when asked, the four-digit
// year, in the locale's order and with its own words and separators.
QString dayMonthFormat(const QLocale &locale, QStringView monthForm, bool withYear);

// The locale's short time format, hours and minutes without the seconds
// that some locales' short format (the C locale's) carries.
QString shortTimeFormat(const QLocale &locale);

} // namespace quorell
