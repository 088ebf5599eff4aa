#pragma once

#include "models/workspace/DevicePlatform.h"

#include <QtCore/QCalendar>
#include <QtCore/QDateTime>
#include <QtCore/QString>

class QLocale;
class QTimeZone;

namespace quorell {

// Tells the composer that its text was filled from a server draft, and from
// which device; it may name this device itself. Compared by value.
struct DraftNote
{
    // How long ago a draft was typed, in one of three kinds.
    struct RelativeTime
    {
        enum class Kind { minutes, time, date };
        Kind kind = Kind::minutes;
        // minutes: the count ("5"); time: "3:45 PM"; date: "Monday", "Mar 5".
        QString text{};
    };

    QString deviceId{};
    DevicePlatform deviceKind = DevicePlatform::mac;
    QDateTime typedAt{};

    // "A different draft from your iPhone, 5 min ago."
    QString text(const QDateTime &now, const QLocale &locale, const QTimeZone &zone,
        QCalendar calendar = QCalendar()) const;

    // How long ago typedAt was: "5 min ago" within the hour (at least 1,
    // future times too), "at 3:45 PM" the same day, "on Monday" within six
    // days, "on Mar 5" the same year, else "on Mar 5, 2024"; the locale
    // orders the fields, the zone decides the days.
    static QString age(const QDateTime &typedAt, const QDateTime &now, const QLocale &locale, const QTimeZone &zone,
        QCalendar calendar = QCalendar());
    static RelativeTime relativeTime(const QDateTime &typedAt, const QDateTime &now, const QLocale &locale,
        const QTimeZone &zone, QCalendar calendar = QCalendar());
    // "your iPhone", "your iPad", "your Mac".
    static QString deviceWords(DevicePlatform kind);

    friend bool operator==(const DraftNote &, const DraftNote &) = default;
};

} // namespace quorell
