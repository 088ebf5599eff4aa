/*
 * Reads and writes one fixed date form with the same two name tables: parsing walks a DateScanner
 * through the layout and hands the numbers to utcDateTime, formatting indexes the tables by Qt's
 * day and month numbers.
 */
#include "base/time/HTTPDate.h"

#include "base/time/DateScanner.h"

#include <array>

namespace quorell {

namespace {

// Monday first, as QDate::dayOfWeek counts.
constexpr std::array<const char *, 7> weekdays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
constexpr std::array<const char *, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
    "Nov", "Dec"};

// Gives the 1-based position of the first name that matches, so "Mar" gives 3. A word that fails
// consumes nothing, so each name is tried at the same place.
template <std::size_t N>
bool name(DateScanner &s, const std::array<const char *, N> &names, int &number)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (s.word(QLatin1String(names[i]))) {
            number = int(i) + 1;
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<QDateTime> parseHttpDate(QStringView text)
{
    DateScanner s(text);
    int weekday = 0, day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (!(name(s, weekdays, weekday) && s.literal(u',') && s.literal(u' ') && s.number(2, day) && s.literal(u' ')
            && name(s, months, month) && s.literal(u' ') && s.number(4, year) && s.literal(u' ') && s.number(2, hour)
            && s.literal(u':') && s.number(2, minute) && s.literal(u':') && s.number(2, second) && s.literal(u' ')
            && s.word(QLatin1String("GMT")) && s.atEnd())) {
        return std::nullopt;
    }
    return utcDateTime(year, month, day, hour, minute, second);
}

QString formatHttpDate(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    const QDateTime utc = value.toUTC();
    const QDate date = utc.date();
    const QTime time = utc.time();
    // Qt counts days and months from 1, the tables from 0: Sunday is 7 and takes weekdays[6].
    return QString::asprintf("%s, %02d %s %04d %02d:%02d:%02d GMT", weekdays[date.dayOfWeek() - 1], date.day(),
        months[date.month() - 1], date.year(), time.hour(), time.minute(), time.second());
}

} // namespace quorell
