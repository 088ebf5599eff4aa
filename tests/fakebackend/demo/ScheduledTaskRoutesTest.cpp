/*
 * Checks two things about automations: that a wyrle's run listing demands a readable time and a
 * signed-in user, and that each listed automation's next fire agrees with its own schedule. The
 * second test works against the real clock, so it compares with a range and with the task's own
 * fields and not with fixed dates. It then edits one task and puts the reply through the same
 * check.
 */
#include "tests/fakebackend/DemoBackendFixture.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

namespace quorell::fake {
namespace {

class ScheduledTaskRoutesTest : public DemoBackendFixture
{};

TEST_F(ScheduledTaskRoutesTest, AWyrlesRunsSinceATimeNeedATimeAndASignedInUser)
{
    serveSignedIn();
    const QString wyrleRuns = QStringLiteral("/api/v1/wyrles/0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11/automation-runs");

    // The colons are percent-encoded as %3A, and the value decodes to 19:13:19.120 UTC.
    const net::HTTPResponse runs = call("GET", wyrleRuns + QStringLiteral("?since=2026-12-16T19%3A13%3A19.120Z"));
    ASSERT_EQ(runs.status, 200);
    EXPECT_TRUE(QJsonDocument::fromJson(runs.body).isArray()) << "the seeded automations have not run yet";
    // A missing time and an unreadable one are both 400; there is no default start.
    EXPECT_EQ(call("GET", wyrleRuns).status, 400);
    EXPECT_EQ(call("GET", wyrleRuns + QStringLiteral("?since=yesterday")).status, 400);

    idToken.clear();
    EXPECT_EQ(call("GET", wyrleRuns + QStringLiteral("?since=2026-12-16T19%3A13%3A19.120Z")).status, 401);
}

TEST_F(ScheduledTaskRoutesTest, EachAutomationFiresNextAtItsComingTime)
{
    // Taken before the backend starts serving, so a next fire worked out during the test has to
    // lie after it.
    const QDateTime started = QDateTime::currentDateTimeUtc();
    serveSignedIn();
    // At its time of day in its zone, on one of its days, within the week ahead.
    const auto expectComing = [&](const QJsonObject &task) {
        const QString title = task[QStringLiteral("title")].toString();
        const QDateTime next = QDateTime::fromString(task[QStringLiteral("next_fire_at")].toString(), Qt::ISODate);
        // ASSERT returns from the lambda only, so a bad time ends the check of this task and the
        // loop goes on to the next. The title in each message tells which task failed.
        ASSERT_TRUE(next.isValid()) << title.toStdString();
        EXPECT_GT(next, started) << title.toStdString();
        EXPECT_LE(next, started.addDays(7)) << title.toStdString();
        // The time of day and the weekday hold in the task's own zone. Compared in UTC, a fire
        // near midnight could show another day.
        const QDateTime local = next.toTimeZone(QTimeZone(task[QStringLiteral("timezone")].toString().toUtf8()));
        EXPECT_EQ(local.time().toString(QStringLiteral("HH:mm")), task[QStringLiteral("time_of_day")].toString())
            << title.toStdString();
        const QJsonArray days = task[QStringLiteral("days_of_week")].toArray();
        if (task[QStringLiteral("schedule_type")].toString() == QLatin1StringView("weekly")) {
            // Qt counts Monday as 1 to Sunday as 7, while days_of_week counts from 0, so a Sunday
            // fire is looked up as 6. Other schedule types skip this check.
            EXPECT_TRUE(days.contains(local.date().dayOfWeek() - 1)) << title.toStdString();
        }
    };

    const net::HTTPResponse listed = call("GET", QStringLiteral("/api/v1/scheduled-tasks?include_inactive=true"));
    ASSERT_EQ(listed.status, 200);
    const QJsonArray tasks = QJsonDocument::fromJson(listed.body).array();
    // The count guards the loop below, which would pass without checking anything on an empty
    // list.
    ASSERT_EQ(tasks.size(), 4);
    for (const QJsonValue &task : tasks)
        expectComing(task.toObject());

    // A new time of day moves the next fire with it.
    const net::HTTPResponse moved =
        call("PATCH", QStringLiteral("/api/v1/scheduled-tasks/e5f6a7b8-0001-4c00-8000-000000000001"),
            QJsonDocument(QJsonObject{{QStringLiteral("time_of_day"), QStringLiteral("23:59")}}).toJson());
    ASSERT_EQ(moved.status, 200);
    // The reply to the edit is the whole task, so its new next fire can be held against its new
    // time of day.
    expectComing(QJsonDocument::fromJson(moved.body).object());
}

} // namespace
} // namespace quorell::fake
