/*
 * Turns text or a moment into a due day kept as text, and parses that text again whenever a date
 * or a comparison is needed. The JSON reader and fromDate both go through fromText, so one check
 * covers every way in. Time zones matter only where a moment and a day are converted into each
 * other.
 */
#include "models/tasks/TaskDueDate.h"

#include "base/json/JSONError.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QTimeZone>

#include <algorithm>
#include <array>

namespace quorell {

namespace {

// Digits 0-9 alone: no sign, no blank, no digit of another script.
std::optional<int> dueDatePieceNumber(QStringView piece)
{
    // An empty piece would pass this test; the caller's width check keeps it out.
    if (!std::all_of(piece.begin(), piece.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    return piece.toInt();
}

std::optional<QDate> dueDateDay(const QString &text)
{
    // Empty pieces are kept so that a date with a trailing "-" splits into four pieces and is
    // refused; dropping them would leave three and accept it.
    const QStringList pieces = text.split(u'-', Qt::KeepEmptyParts);
    constexpr std::array<qsizetype, 3> widths{4, 2, 2};
    if (pieces.size() != 3)
        return std::nullopt;
    std::array<int, 3> numbers{};
    for (qsizetype i = 0; i < 3; ++i) {
        // The fixed widths are what make text order chronological: a month written "5" instead of
        // "05" is refused.
        const std::optional<int> number = pieces[i].size() == widths[i] ? dueDatePieceNumber(pieces[i]) : std::nullopt;
        if (!number)
            return std::nullopt;
        numbers[i] = *number;
    }
    // QDate refuses a 30 February or a thirteenth month rather than rolling
    // it into a later day.
    const QDate day(numbers[0], numbers[1], numbers[2]);
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

} // namespace

std::optional<TaskDueDate> TaskDueDate::fromText(const QString &text)
{
    if (!dueDateDay(text))
        return std::nullopt;
    return TaskDueDate(text);
}

std::optional<TaskDueDate> TaskDueDate::fromDate(const QDateTime &date, const QTimeZone &zone)
{
    if (!date.isValid() || !zone.isValid())
        return std::nullopt;
    // The zone decides the day: 23:30 UTC on 1 May is 2 May in a zone two hours ahead.
    const QDate day = date.toTimeZone(zone).date();
    // A year past 9999 prints five digits and a negative one adds a dash, so fromText refuses
    // both.
    return fromText(QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day()));
}

QDateTime TaskDueDate::date(const QTimeZone &zone) const
{
    // Every value was validated, so the day is always there.
    return dueDateDay(m_rawValue).value_or(QDate()).startOfDay(zone);
}

bool TaskDueDate::isOverdue(const QDateTime &now, const QTimeZone &zone) const
{
    const std::optional<QDate> day = dueDateDay(m_rawValue);
    // An invalid now makes nothing overdue.
    return day && now.isValid() && *day < now.toTimeZone(zone).date();
}

} // namespace quorell

namespace quorell::json {

TaskDueDate Codec<TaskDueDate>::read(const Value &value, const Location &where)
{
    if (!value.isString())
        throw JSONError::wrongType(where.toString(), QStringLiteral("a string"), value);
    if (std::optional<TaskDueDate> due = TaskDueDate::fromText(value.toString()))
        return *std::move(due);
    throw JSONError::invalidValue(where.toString(), QStringLiteral("Expected a due date in YYYY-MM-DD form"));
}

} // namespace quorell::json
