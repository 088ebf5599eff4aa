#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>

namespace quorell {

// One occurrence of a schedule as a viewer sees it: a weekday (0 is Monday,
// 6 is Sunday) and a "HH:MM" time.
struct LocalScheduleSlot
{
    qint64 weekday{0};
    QString time{};

    bool operator==(const LocalScheduleSlot &) const = default;
};

// The short day names of weekdays 0 (Monday) to 6 (Sunday).
inline constexpr std::array<QStringView, 7> weekdayShortNames{u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};

} // namespace quorell
