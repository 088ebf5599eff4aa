#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"
#include "viewmodels/automations/AutomationDateLabels.h"

#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class AutomationsRoad : public testing::TestWithParam<QSize>
{};

// The cell of the row showing title that shows text (or tells it to a
// screen reader, as the switch does with "On" and "Off").
SeenItem automationCell(const Person &person, const QString &title, const QString &text)
{
    const SeenItem row = person.seenItem(title);
    if (!row)
        return {};
    for (const SeenItem &item : person.seenItems()) {
        if (item.view == row.view && item.index.row() == row.index.row()
            && (item.text == text || item.description == text))
            return item;
    }
    return {};
}

// The labels a person expects under "Next run" of a schedule at a time of day
// in a zone (on a weekday, for a weekly one): its first time after `from`,
// for each of the moments given, so that a check across the very minute it
// comes round still holds.
QStringList upcomingRunLabels(QTime at, const QTimeZone &zone, std::optional<int> weekday,
    std::initializer_list<QDateTime> moments)
{
    QStringList labels;
    for (const QDateTime &from : moments) {
        for (QDate day = from.toTimeZone(zone).date();; day = day.addDays(1)) {
            const QDateTime run(day, at, zone);
            if (run > from && (!weekday || day.dayOfWeek() == *weekday)) {
                labels.append(
                    formattedAutomationDate(run.toUTC().toString(Qt::ISODate), QTimeZone::systemTimeZone(), QLocale())
                        .value_or(QString()));
                break;
            }
        }
    }
    return labels;
}

bool backendGot(AppUnderTest &app, const QByteArray &method, const QByteArray &target)
{
    for (const fake::Request &request : app.backend().requests()) {
        if (request.method == method && request.target == target)
            return true;
    }
    return false;
}

// A person opens their wyrle's automations, switches one off and still sees
// it, then among the inactive ones, opens another's detail and deletes a
// third after the question.
TEST_P(AutomationsRoad, APersonSwitchesOffOpensAndDeletesAutomations)
{
    const QDateTime started = QDateTime::currentDateTimeUtc();
    AppUnderTest app(GetParam(), QStringLiteral("automations-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.click(QStringLiteral("Automations")));
    ASSERT_TRUE(person.waitToSeeItem(QStringLiteral("Morning digest")));
    for (const char *text : {"Invoice reminders", "Inbox sweep", "Paused", "Re-authorize", "Details…"})
        EXPECT_TRUE(person.seesText(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(person.seesText(QStringLiteral("Friday notes review"))) << "inactive ones wait for Show Inactive";
    EXPECT_TRUE(person.seesText(QStringLiteral("Ask an agent to \"send me a summary every Monday\" to add one.")));
    person.look(QStringLiteral("automations"));

    // A next run is the schedule's next time, never a day gone by: the
    // digest runs daily at 08:30 and the reminders on Mondays at 12:00, in
    // London.
    const QTimeZone london("Europe/London");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct
    {
        const char *title;
        QStringList labels;
    } nextRuns[] = {
        {"Morning digest", upcomingRunLabels(QTime(8, 30), london, std::nullopt, {started, now})},
        {"Invoice reminders", upcomingRunLabels(QTime(12, 0), london, Qt::Monday, {started, now})},
    };
    for (const auto &run : nextRuns) {
        const bool upcoming = std::any_of(run.labels.cbegin(), run.labels.cend(),
            [&](const QString &label) { return bool(automationCell(person, QString::fromUtf8(run.title), label)); });
        EXPECT_TRUE(upcoming) << run.title << " runs next at " << run.labels.last().toStdString();
    }

    // A paused automation says so and how to go on: its switch keeps the
    // person's own choice, on, while "Paused" and "Re-authorize" tell why it
    // does not run; the others run on schedule.
    EXPECT_TRUE(automationCell(person, QStringLiteral("Inbox sweep"), QStringLiteral("Paused")));
    EXPECT_TRUE(automationCell(person, QStringLiteral("Inbox sweep"), QStringLiteral("On")));
    for (const char *title : {"Morning digest", "Invoice reminders"})
        EXPECT_FALSE(automationCell(person, QString::fromUtf8(title), QStringLiteral("Paused"))) << title;

    // "Re-authorize" is drawn whole, and nothing of it in the page's margin
    // at the window's edge.
    const SeenItem reauthorize = automationCell(person, QStringLiteral("Inbox sweep"), QStringLiteral("Re-authorize"));
    ASSERT_TRUE(reauthorize);
    const QRect reauthorizeCell = person.seenRect(reauthorize);
    constexpr int pageMargin = 16;
    const QRect margin(person.window().width() - pageMargin, reauthorizeCell.top(), pageMargin,
        reauthorizeCell.height());
    EXPECT_GT(person.contrastOf(reauthorizeCell), 1.5);
    EXPECT_LT(person.contrastOf(margin), 1.05) << "the button reaches into the margin";

    // Switched off, the digest stays in sight, its switch off, while the
    // person is on the page; the other inactive ones wait for Show Inactive.
    const SeenItem digestSwitch = automationCell(person, QStringLiteral("Morning digest"), QStringLiteral("On"));
    ASSERT_TRUE(digestSwitch);
    ASSERT_TRUE(person.click(digestSwitch));
    ASSERT_TRUE(person.waitUntil(
        [&] { return bool(automationCell(person, QStringLiteral("Morning digest"), QStringLiteral("Off"))); },
        QStringLiteral("the digest switched off where it was")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Friday notes review")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Show Inactive")));
    person.look(QStringLiteral("switched-off"));
    ASSERT_TRUE(person.click(QStringLiteral("Show Inactive")));
    ASSERT_TRUE(person.waitToSeeItem(QStringLiteral("Friday notes review")));
    ASSERT_TRUE(person.waitUntil(
        [&] { return bool(automationCell(person, QStringLiteral("Morning digest"), QStringLiteral("Off"))); },
        QStringLiteral("the digest switched off among the inactive ones")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Hide Inactive")));
    person.look(QStringLiteral("inactive-shown"));

    // Its detail opens in a sheet and "Done" closes it.
    const SeenItem details = automationCell(person, QStringLiteral("Invoice reminders"), QStringLiteral("Details…"));
    ASSERT_TRUE(details);
    ASSERT_TRUE(person.click(details));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Done")));
    person.look(QStringLiteral("detail"));
    ASSERT_TRUE(person.click(QStringLiteral("Done")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Done")); },
        QStringLiteral("the detail closed")));

    // Deleted after the question, the row goes and nothing brings it back.
    ASSERT_TRUE(person.click(person.seenItem(QStringLiteral("Invoice reminders"))));
    person.press(QKeySequence(QKeySequence::Delete));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Delete \"Invoice reminders\"? This cannot be undone.")));
    person.look(QStringLiteral("delete-question"));
    ASSERT_TRUE(person.click(QStringLiteral("Delete")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenItem(QStringLiteral("Invoice reminders")); },
        QStringLiteral("the deleted automation gone")));
    EXPECT_TRUE(backendGot(app, "DELETE", "/api/v1/scheduled-tasks/e5f6a7b8-0004-4c00-8000-000000000004"));
    EXPECT_TRUE(person.seenItem(QStringLiteral("Inbox sweep")));
    person.look(QStringLiteral("deleted"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AutomationsRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
