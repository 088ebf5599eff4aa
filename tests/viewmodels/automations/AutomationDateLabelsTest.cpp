#include "viewmodels/automations/AutomationDateLabels.h"

#include "models/tasks/ScheduledTask.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

namespace quorell {
namespace {

struct AutomationLabelCase
{
    const char *stamp;
    const char *zone;
    const char *locale;
    std::optional<QString> label;
};

std::optional<QString> automationLabelOf(const AutomationLabelCase &row)
{
    ScheduledTask task;
    task.nextFireAt = QString::fromLatin1(row.stamp);
    // Before every stamp of the cases: each is still ahead.
    const QDateTime now(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    return automationNextRunLabel(task, now, QTimeZone(row.zone), QLocale(QString::fromLatin1(row.locale)));
}

TEST(AutomationDateLabels, NextRunFollowsZoneAndLocale)
{
    const QList<AutomationLabelCase> cases{
        // Both wire forms read; seconds and fractions never show.
        {"2026-12-15T09:30:00.123Z", "UTC", "en_US", QStringLiteral("Tue, Dec 15, 9:30 AM")},
        {"2026-12-15T09:30:45Z", "UTC", "en_US", QStringLiteral("Tue, Dec 15, 9:30 AM")},
        {"2026-12-15T09:30:00+01:00", "UTC", "en_US", QStringLiteral("Tue, Dec 15, 8:30 AM")},
        // Just after midnight in UTC is the evening before west of it.
        {"2026-12-15T00:30:00Z", "UTC", "en_US", QStringLiteral("Tue, Dec 15, 12:30 AM")},
        {"2026-12-15T00:30:00Z", "America/Los_Angeles", "en_US", QStringLiteral("Mon, Dec 14, 4:30 PM")},
        // The morning clocks spring forward: an hour apart on the wire, two on the wall.
        {"2026-03-08T09:30:00Z", "America/Los_Angeles", "en_US", QStringLiteral("Sun, Mar 8, 1:30 AM")},
        {"2026-03-08T10:30:00Z", "America/Los_Angeles", "en_US", QStringLiteral("Sun, Mar 8, 3:30 AM")},
        // A 24-hour locale orders day before month and has no marker.
        {"2026-12-15T21:05:00Z", "UTC", "de_DE", QStringLiteral("Di., 15. Dez., 21:05")},
        {"2026-03-08T10:30:00Z", "America/Los_Angeles", "de_DE", QStringLiteral("So., 8. März, 03:30")},
        // No zone, a date alone, blanks or nothing: no label.
        {"2026-12-15T09:30:00", "UTC", "en_US", std::nullopt},
        {"2026-12-15", "UTC", "en_US", std::nullopt},
        {" 2026-12-15T09:30:00Z", "UTC", "en_US", std::nullopt},
        {"", "UTC", "en_US", std::nullopt},
    };
    for (const AutomationLabelCase &row : cases)
        EXPECT_EQ(automationLabelOf(row), row.label) << row.stamp << " " << row.zone << " " << row.locale;
}

TEST(AutomationDateLabels, AnyTimestampReadsLikeTheNextRun)
{
    const QTimeZone zone("America/Los_Angeles");
    const QLocale english(QStringLiteral("en_US"));
    EXPECT_EQ(formattedAutomationDate(u"2027-01-28T08:30:00Z", zone, english), QStringLiteral("Thu, Jan 28, 12:30 AM"));
    EXPECT_EQ(formattedAutomationDate(u"28 Jan 2027", zone, english), std::nullopt);
}

} // namespace
} // namespace quorell
