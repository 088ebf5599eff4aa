#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class ConnectionsRoad : public testing::TestWithParam<QSize>
{};

const QString connectionsRoadWorkOpenAI = QStringLiteral("e7f8a9b0-0002-4c00-8000-000000000002");

// The one widget of that name inside the shown Connections page's part
// named around, if any.
template <typename T>
T *connectionsRoadPart(Person &person, const QString &around, const QString &name)
{
    for (QWidget *seen : person.seenNamed(name)) {
        if (auto *part = qobject_cast<T *>(seen); part && Person::around(part, around))
            return part;
    }
    return nullptr;
}

// The top dialog on screen with that name.
QDialog *connectionsRoadSheet(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (dialog && dialog->isVisible() && (dialog->objectName() == name || dialog->findChild<QWidget *>(name)))
            return dialog;
    }
    return nullptr;
}

// Opens the row's list with its "Manage…" button, looks at it and closes it with Done.
testing::AssertionResult connectionsRoadOpensAndCloses(Person &person, const QString &row, const QString &page,
    const QString &look)
{
    QPushButton *manage = nullptr;
    for (QWidget *seen : person.seenWithText(QStringLiteral("Manage…"))) {
        if (Person::around(seen, row))
            manage = qobject_cast<QPushButton *>(seen);
    }
    if (auto clicked = person.click(manage); !clicked)
        return clicked;
    QDialog *sheet = nullptr;
    if (auto shown = person.waitUntil([&] { return (sheet = connectionsRoadSheet(page)) != nullptr; }, page); !shown)
        return shown;
    person.look(look);
    if (auto done = person.click(QStringLiteral("Done")); !done)
        return done;
    return person.waitUntil([&] { return connectionsRoadSheet(page) == nullptr; }, page + QStringLiteral(" closed"));
}

// A person opens Personal's Connections from the sidebar: its AI
// connections, with the one whose key was turned down offering a new key,
// and the eight apps, GitHub bound through their account. They turn an AI
// connection on and off again, bind Slack by choosing an account from its
// row's menu, and open the MCP servers and the workspace MCP keys.
TEST_P(ConnectionsRoad, AConnectionIsTurnedOnAndOffAndAnAppBoundByChoosingItsAccount)
{
    AppUnderTest app(GetParam(), QStringLiteral("connections"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("Connections")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("AI connections")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Work OpenAI")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Demo AI")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("Replace Key…")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("Agents in Personal run only on the AI connections turned on here.")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("demo-octo")));
    person.look(QStringLiteral("connections"));

    const QString workRow = QStringLiteral("wyrleAIConnectionRow-") + connectionsRoadWorkOpenAI;
    const auto toggle = [&] {
        return connectionsRoadPart<QCheckBox>(person, workRow, QStringLiteral("wyrleAIConnectionToggle"));
    };
    ASSERT_TRUE(
        person.waitUntil([&] { return toggle() && !toggle()->isChecked(); }, QStringLiteral("Work OpenAI off")));
    ASSERT_TRUE(person.click(toggle()));
    ASSERT_TRUE(person.waitUntil([&] { return toggle()->isChecked() && toggle()->isEnabled(); },
        QStringLiteral("Work OpenAI on")));
    EXPECT_EQ(app.backend()
                  .requests("PUT",
                      "/api/v1/wyrles/0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11/provider-accounts/"
                          + connectionsRoadWorkOpenAI.toStdString())
                  .size(),
        1);
    // Settings says the same of it: used in Personal now.
    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("AI")));
    EXPECT_TRUE(person.waitUntil(
        [&] {
            for (QWidget *row : person.seenNamed(QStringLiteral("ProviderAccountRow"))) {
                if (!person.seenWithTextInside(*row, QStringLiteral("Work OpenAI")).isEmpty())
                    return !person.seenWithTextInside(*row, QStringLiteral("Personal")).isEmpty();
            }
            return false;
        },
        QStringLiteral("Work OpenAI used in Personal in Settings")));
    person.look(QStringLiteral("settings-used-in"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(person.waitUntil([] { return !shownSettingsWindow(); }, QStringLiteral("Settings closed")));
    ASSERT_TRUE(person.click(toggle()));
    ASSERT_TRUE(person.waitUntil([&] { return !toggle()->isChecked() && toggle()->isEnabled(); },
        QStringLiteral("Work OpenAI off again")));
    EXPECT_EQ(app.backend()
                  .requests("DELETE",
                      "/api/v1/wyrles/0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11/provider-accounts/"
                          + connectionsRoadWorkOpenAI.toStdString())
                  .size(),
        1);

    // Slack is bound by choosing the connected one of the person's two accounts.
    QWidget *choose = nullptr;
    ASSERT_TRUE(person.scrollUntil(
        toggle(), -1,
        [&] {
            choose = connectionsRoadPart<QWidget>(person, QStringLiteral("wyrleAppRow-slack"),
                QStringLiteral("wyrleAppChoose"));
            return choose && person.seesFully(*choose);
        },
        QStringLiteral("Slack's Choose menu")));
    ASSERT_TRUE(person.choose(choose, QStringLiteral("Demo Studio Chat · 0001")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return connectionsRoadPart<QWidget>(person, QStringLiteral("wyrleAppRow-slack"),
                QStringLiteral("wyrleAppDetails"));
        },
        QStringLiteral("Slack connected")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("Demo Studio Chat · 0001")));
    EXPECT_EQ(app.backend()
                  .requests("PUT", "/api/v1/wyrles/0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11/connected-apps/slack")
                  .size(),
        1);
    person.look(QStringLiteral("slack-bound"));

    // Over the Slack row just bound: the AI connections may have scrolled away.
    QWidget *slackDetails =
        connectionsRoadPart<QWidget>(person, QStringLiteral("wyrleAppRow-slack"), QStringLiteral("wyrleAppDetails"));
    ASSERT_TRUE(person.scrollUntil(
        slackDetails, -1,
        [&] {
            return person.seesText(QStringLiteral("Add your own tools, or let another app read Personal's memory."));
        },
        QStringLiteral("the MCP rows and their footer")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Agents in Personal use only the accounts chosen here.")));
    person.look(QStringLiteral("mcp-rows"));
    EXPECT_TRUE(connectionsRoadOpensAndCloses(person, QStringLiteral("wyrleConnectionsMCPServers"),
        QStringLiteral("WyrleMCPServersView"), QStringLiteral("mcp-servers")));
    EXPECT_TRUE(connectionsRoadOpensAndCloses(person, QStringLiteral("wyrleConnectionsMCPKeys"),
        QStringLiteral("WorkspaceMCPManagementView"), QStringLiteral("mcp-keys")));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, ConnectionsRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
