/*
 * Words the distance between two times by its largest non-zero calendar unit, such as "yesterday",
 * "in 3 weeks" or "5 minutes ago". The span is first split into seven parts, always from the
 * earlier to the later time, and the first part that is not zero picks the words; smaller parts
 * are dropped without rounding.
 */
#include "viewmodels/assets/AssetNamedRelativeDate.h"

#include <QtCore/QDateTime>

#include <array>

namespace quorell {

namespace {

struct NamedRelativeUnit
{
    const char *singular;
    // Words for one unit back and one ahead; none for the units of a clock.
    const char *previous;
    const char *next;
};

// Whole calendar units from the earlier to the later time, largest first:
// years, months, weeks, days, hours, minutes, seconds.
std::array<qint64, 7> namedRelativeComponents(QDateTime from, const QDateTime &to)
{
    std::array<qint64, 7> parts{};
    const auto count = [&from, &to](auto step) {
        qint64 n = 0;
        // Each try steps from the same start, because adding months clips to the month's end: 31
        // January plus two months is 31 March, while two single steps would end on the 28th or
        // 29th.
        while (step(from, n + 1) <= to)
            ++n;
        from = step(from, n);
        return n;
    };
    parts[0] = count([](const QDateTime &d, qint64 n) { return d.addYears(int(n)); });
    parts[1] = count([](const QDateTime &d, qint64 n) { return d.addMonths(int(n)); });
    const qint64 days = count([](const QDateTime &d, qint64 n) { return d.addDays(n); });
    // Ten days left over become 1 week and 3 days, which reads "last week".
    parts[2] = days / 7;
    parts[3] = days % 7;
    const qint64 seconds = from.secsTo(to);
    parts[4] = seconds / 3600;
    parts[5] = seconds % 3600 / 60;
    parts[6] = seconds % 60;
    return parts;
}

} // namespace

QString assetNamedRelativeDateText(const QDateTime &date, const QDateTime &now)
{
    static constexpr std::array<NamedRelativeUnit, 7> units{{
        {"year", "last year", "next year"},
        {"month", "last month", "next month"},
        {"week", "last week", "next week"},
        {"day", "yesterday", "tomorrow"},
        {"hour", nullptr, nullptr},
        {"minute", nullptr, nullptr},
        {"second", nullptr, nullptr},
    }};
    // Local time makes days and months follow the person's calendar, also across a clock change.
    const QDateTime when = date.toLocalTime();
    const QDateTime reference = now.toLocalTime();
    const bool ahead = when > reference;
    const std::array<qint64, 7> parts =
        ahead ? namedRelativeComponents(reference, when) : namedRelativeComponents(when, reference);
    for (std::size_t i = 0; i < units.size(); ++i) {
        const qint64 n = parts[i];
        if (n == 0)
            continue;
        const NamedRelativeUnit &unit = units[i];
        if (n == 1 && unit.previous)
            return QString::fromLatin1(ahead ? unit.next : unit.previous);
        const QString amount = QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(unit.singular)
            + (n == 1 ? QString() : QStringLiteral("s"));
        return ahead ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
    }
    // Reached when less than one whole second lies between the times.
    return QStringLiteral("now");
}

} // namespace quorell
