#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class WyrleAgentsRoad : public testing::TestWithParam<QSize>
{
};

// The agents page's row of an agent, not another list's.
QAbstractButton *agentRowShowing(Person &person, const QString &name)
{
    for (QWidget *seen : person.seenWithText(name)) {
        auto *row = qobject_cast<QAbstractButton *>(seen);
        if (row && Person::around(row, QStringLiteral("WyrleAgentsView")))
            return row;
    }
    return nullptr;
}

testing::AssertionResult chooseFromAgentMenu(Person &person, const QString &name, const QString &item)
{
    if (auto clicked = person.rightClick(agentRowShowing(person, name)); !clicked)
        return clicked;
    QMenu *menu = nullptr;
    if (auto shown = person.waitUntil(
            [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr; },
            QStringLiteral("the agent's menu"), 3s);
        !shown)
        return shown;
    for (QAction *action : menu->actions()) {
        if (action->text() != item)
            continue;
        const QPoint at = menu->actionGeometry(action).center();
        QTest::mouseMove(menu->windowHandle(), at);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        return testing::AssertionSuccess();
    }
    menu->close();
    return testing::AssertionFailure() << "no \"" << item.toStdString() << "\" in the agent's menu";
}

// In the shared demo wyrle a person opens its agents: the agent with the
// model it answers with, the other people of the wyrle, the form that adds
// an agent, and the delete of an agent behind a question.
TEST_P(WyrleAgentsRoad, TheAgentsPageListsAgentsAndPeopleAndDeletesAfterAsking)
{
    AppUnderTest app(GetParam(), QStringLiteral("wyrle-agents-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(person.click(QStringLiteral("Wyrle: Personal")));
    ASSERT_TRUE(person.click(person.waitToSee(QStringLiteral("Studio"))));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Wyrle: Studio")));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("Agents")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Each agent answers with its own model and instructions."), 10s));
    ASSERT_TRUE(person.waitUntil([&] { return agentRowShowing(person, QStringLiteral("Editor")) != nullptr; },
        QStringLiteral("the Editor's row")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("Demo Model · Demo AI")));
    EXPECT_TRUE(person.seesText(QStringLiteral("You edit the studio's drafts.")));
    // The other people of the wyrle, the signed-in person left out.
    EXPECT_TRUE(person.seesText(QStringLiteral("Invite another human")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("Mira Holt")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Ben Okafor")));
    for (QWidget *seen : person.seenWithText(QStringLiteral("Demo User")))
        EXPECT_FALSE(Person::around(seen, QStringLiteral("agentsPeopleArea"))) << "the signed-in person is not listed";
    person.look(QStringLiteral("agents-and-people"));

    // "Add Agent" opens the agent form over the page; Escape closes it.
    ASSERT_TRUE(person.click(QStringLiteral("Add Agent")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("AgentFormView")).isEmpty(); },
        QStringLiteral("the agent form")));
    person.look(QStringLiteral("add-agent-form"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("AgentFormView")).isEmpty(); },
        QStringLiteral("the agent form closed")));

    // Deleting asks first, then the agent leaves the page.
    ASSERT_TRUE(chooseFromAgentMenu(person, QStringLiteral("Editor"), QStringLiteral("Delete…")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Delete Editor?")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Its threads keep their replies. Editor stops answering in Studio.")));
    person.look(QStringLiteral("delete-question"));
    ASSERT_TRUE(person.click(QStringLiteral("Delete")));
    ASSERT_TRUE(person.waitUntil([&] { return agentRowShowing(person, QStringLiteral("Editor")) == nullptr; },
        QStringLiteral("the Editor's row gone"), 10s));
    EXPECT_FALSE(person.seesText(QStringLiteral("Couldn't delete the agent. Try again.")));
    person.look(QStringLiteral("deleted"));
    int deletes = 0;
    for (const auto &request : app.backend().requests()) {
        if (request.method == "DELETE" && request.target == "/api/v1/roles/d4e5f6a7-0002-4b00-8000-000000000002")
            ++deletes;
    }
    EXPECT_EQ(deletes, 1);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, WyrleAgentsRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
