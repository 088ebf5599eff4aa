#pragma once

#include "base/json/Codec.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <compare>
#include <optional>

class QTimeZone;

namespace quorell {

// The day a task is due, as "YYYY-MM-DD". Every value is a real calendar day
// in that form: the only ways to make one validate it. Ordered by its text,
// which is chronological.
class TaskDueDate
{
public:
    // The text when it is three pieces of 4, 2 and 2 ASCII digits joined by
    // "-" that name a real Gregorian day; nothing otherwise. The text is kept
    // unchanged.
    static std::optional<TaskDueDate> fromText(const QString &text);
    // The day on which date falls in zone.
    static std::optional<TaskDueDate> fromDate(const QDateTime &date, const QTimeZone &zone);

    const QString &rawValue() const { return m_rawValue; }

    // Midnight at the start of the day in zone.
    QDateTime date(const QTimeZone &zone) const;
    // Whether the day lies before the day of now in zone; a task due today is
    // not overdue.
    bool isOverdue(const QDateTime &now, const QTimeZone &zone) const;

    friend bool operator==(const TaskDueDate &, const TaskDueDate &) = default;
    friend std::strong_ordering operator<=>(const TaskDueDate &a, const TaskDueDate &b)
    {
        return QString::compare(a.m_rawValue, b.m_rawValue) <=> 0;
    }

private:
    explicit TaskDueDate(QString rawValue)
        : m_rawValue(std::move(rawValue))
    {
    }

    QString m_rawValue;
};

} // namespace quorell

namespace quorell::json {

// A JSON string that TaskDueDate::fromText takes; any other string is an
// invalid value.
template <>
struct Codec<TaskDueDate>
{
    static TaskDueDate read(const Value &value, const Location &where);
    static QJsonValue write(const TaskDueDate &value) { return value.rawValue(); }
};

} // namespace quorell::json
