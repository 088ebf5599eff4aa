#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class AutomationsRoad : public testing::TestWithParam<QSize>
{
};

// The cell of the row showing title that shows text (or tells it to a
// screen reader, as the switch does with "On" and "Off").
SeenItem automationCell(const Person &person, const QString &title, const QString &text)
{
    const SeenItem row = person.seenItem(title);
    if (!row)
        return {};
    for (const SeenItem &item : person.seenItems()) {
        if (item.view == row.view && item.index.row() == row.index.row() && (item.text == text || item.description == text))
            return item;
    }
    return {};
}

bool backendGot(AppUnderTest &app, const QByteArray &method, const QByteArray &target)
{
    for (const fake::Request &request : app.backend().requests()) {
        if (request.method == method && request.target == target)
            return true;
    }
    return false;
}

// A person opens their wyrle's automations, switches one off and finds it
// among the inactive ones, opens another's detail and deletes a third after
// the question.
TEST_P(AutomationsRoad, APersonSwitchesOffOpensAndDeletesAutomations)
{
    AppUnderTest app(GetParam(), QStringLiteral("automations-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.click(QStringLiteral("Automations")));
    ASSERT_TRUE(person.waitToSeeItem(QStringLiteral("Morning digest"), 10s));
    for (const char *text : {"Invoice reminders", "Inbox sweep", "Paused", "Re-authorize", "Details…"})
        EXPECT_TRUE(person.seesText(QString::fromUtf8(text))) << text;
    EXPECT_FALSE(person.seesText(QStringLiteral("Friday notes review"))) << "inactive ones wait for Show Inactive";
    EXPECT_TRUE(person.seesText(QStringLiteral("Ask an agent to \"send me a summary every Monday\" to add one.")));
    person.look(QStringLiteral("automations"));

    // Switched off, the digest joins the inactive ones.
    const SeenItem digestSwitch = automationCell(person, QStringLiteral("Morning digest"), QStringLiteral("On"));
    ASSERT_TRUE(digestSwitch);
    ASSERT_TRUE(person.click(digestSwitch));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenItem(QStringLiteral("Morning digest")); },
        QStringLiteral("the digest gone from the active automations")));
    ASSERT_TRUE(person.click(QStringLiteral("Show Inactive")));
    ASSERT_TRUE(person.waitToSeeItem(QStringLiteral("Friday notes review")));
    ASSERT_TRUE(person.waitUntil(
        [&] { return bool(automationCell(person, QStringLiteral("Morning digest"), QStringLiteral("Off"))); },
        QStringLiteral("the digest switched off among the inactive ones")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Hide Inactive")));
    person.look(QStringLiteral("switched-off"));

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
