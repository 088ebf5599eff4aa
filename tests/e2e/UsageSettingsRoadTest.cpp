#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class UsageSettingsRoad : public testing::TestWithParam<QSize>
{};

// Scrolls the pane until the widget named name is seen to its end.
QWidget *usageRoadScrollTo(Person &person, const QString &name)
{
    const auto seenWhole = [&]() -> QWidget * {
        QWidget *found = shownNamed<QWidget>(name);
        return found && person.seesEndOf(*found) ? found : nullptr;
    };
    for (int turn = 0; turn < 40 && !seenWhole(); ++turn) {
        QWidget *pane = shownNamed<QWidget>(QStringLiteral("UsageSettingsView"));
        if (!pane || !person.scroll(pane, -1))
            break;
    }
    return seenWhole();
}

} // namespace

// Settings → Usage shows this month's known cost and the newest usage
// records; on Budgets a limit is set for OpenAI and saved with one request,
// after which the section shows the limit and what was used of it.
TEST_P(UsageSettingsRoad, UsageShowsAndALimitIsSavedAgainstIt)
{
    AppUnderTest app(GetParam(), QStringLiteral("usage-settings"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Usage")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Known cost")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Tokens")));
    // The month's cost is written as each entry's is.
    EXPECT_TRUE(person.seesText(QStringLiteral("$0.01")));
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("US$")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Recent activity")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Included with subscription")));
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("Updated ")));
    person.look(QStringLiteral("usage"));
    ASSERT_TRUE(usageRoadScrollTo(person, QStringLiteral("usage-entry:f0a1b2c3-6430-4d00-8000-000064300011")));
    EXPECT_TRUE(person.seesText(QStringLiteral("gpt-5-mini")));
    EXPECT_TRUE(person.seesText(QStringLiteral("$0.0123")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Run by OpenClaw")));
    person.look(QStringLiteral("recent-activity"));

    ASSERT_TRUE(person.click(QStringLiteral("Budgets")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Edit Budget"))) << "the demo provider's seeded limit";
    EXPECT_TRUE(person.seesText(QStringLiteral("$5")));
    person.look(QStringLiteral("budgets"));

    QWidget *openAI = usageRoadScrollTo(person, QStringLiteral("budget-section:openai"));
    ASSERT_TRUE(openAI);
    const QList<QWidget *> setOpenAI = person.seenWithTextInside(*openAI, QStringLiteral("Set Budget"));
    ASSERT_EQ(setOpenAI.size(), 1);
    ASSERT_TRUE(person.click(setOpenAI.first()));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Monthly budget (USD)")));
    ASSERT_TRUE(usageRoadScrollTo(person, QStringLiteral("budget-section:openai")));
    person.type(QStringLiteral("50"));
    person.look(QStringLiteral("budget-editor"));
    ASSERT_TRUE(person.click(QStringLiteral("Save")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Monthly budget (USD)")); },
        QStringLiteral("the editor closed after the save")));

    const QList<fake::Request> saves = app.backend().requests("POST", "/api/v1/budgets");
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves.first().body, QByteArrayLiteral(R"({"provider":"openai","amount_usd":50,"hard_cap":false})"));
    // The budgets load again after the save. On a slow machine the page can
    // still move while they redraw: the person looks for the section again.
    ASSERT_TRUE(usageRoadScrollTo(person, QStringLiteral("budget-section:openai")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("$50")));
    EXPECT_TRUE(person.seesText(QStringLiteral("$0.01"))) << "what OpenAI's usage has used of it";
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("Advisory budget:")));
    person.look(QStringLiteral("budget-saved"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, UsageSettingsRoad, roadWindowSizes(), windowSizeName);

} // namespace quorell::e2e
