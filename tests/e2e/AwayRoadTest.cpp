#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <QtWidgets/QAbstractButton>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class AwayRoad : public testing::TestWithParam<QSize>
{};

// The overview's "While you were away" section as it is shown now.
QWidget *awaySectionShown(Person &person)
{
    for (QWidget *section : person.window().findChildren<QWidget *>(QStringLiteral("overview-away"))) {
        if (person.sees(*section))
            return section;
    }
    return nullptr;
}

bool awaySectionShows(Person &person, const QString &text)
{
    QWidget *section = awaySectionShown(person);
    return section && !person.seenWithTextInside(*section, text).isEmpty();
}

// The row of the away section showing title.
QWidget *awayRowShowing(Person &person, const QString &title)
{
    QWidget *section = awaySectionShown(person);
    if (!section)
        return nullptr;
    for (QWidget *seen : person.seenWithTextInside(*section, title)) {
        if (QWidget *row = Person::around(seen, QStringLiteral("OverviewRow")))
            return row;
    }
    return nullptr;
}

// A person back in their wyrle sees what happened while they were away: an
// agent's reply and the automations' runs. They renew the automation whose
// grant ran out from its row and open the reply's thread from its row.
TEST_P(AwayRoad, APersonCatchesUpOnWhatHappenedWhileTheyWereAway)
{
    AppUnderTest app(GetParam(), QStringLiteral("away-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(openTheOverview(person));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("While you were away")));
    for (const char *text :
        {"Ombry replied", "Morning digest", "Ran and wrote to Weekly planning", "Friday notes review", "Skipped",
            "Invoice reminders", "Inbox sweep", "Waiting for you: its 30 days ran out"}) {
        EXPECT_TRUE(person.waitUntil([&] { return awaySectionShows(person, QString::fromUtf8(text)); },
            QStringLiteral("\"") + QString::fromUtf8(text) + QStringLiteral("\" while you were away")))
            << text;
    }
    person.look(QStringLiteral("away"));

    // Renewed from its row, the expired automation leaves the section.
    ASSERT_TRUE(person.click(QStringLiteral("Renew")));
    ASSERT_TRUE(person.waitUntil([&] { return !awaySectionShows(person, QStringLiteral("Inbox sweep")); },
        QStringLiteral("the renewed automation gone from the section")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Couldn't renew. Try again.")));
    EXPECT_TRUE(awaySectionShows(person, QStringLiteral("Invoice reminders"))) << "the other runs stay";
    person.look(QStringLiteral("renewed"));

    // The reply's row opens its thread, where the reply is.
    ASSERT_TRUE(person.waitUntil([&] { return awayRowShowing(person, QStringLiteral("Reading list")) != nullptr; },
        QStringLiteral("the reply's row")));
    ASSERT_TRUE(person.click(awayRowShowing(person, QStringLiteral("Reading list"))));
    ASSERT_TRUE(person.waitUntil([&] { return awaySectionShown(person) == nullptr; },
        QStringLiteral("the thread in place of the overview")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Thread Actions")));
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("I added the two essays you mentioned")))
        << "the thread opens without the reply the overview told of";
    person.look(QStringLiteral("reply-opened"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AwayRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
