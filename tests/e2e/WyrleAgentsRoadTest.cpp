#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class WyrleAgentsRoad : public testing::TestWithParam<QSize>
{};

// The agents page's rows of an agent, not another list's.
QList<QAbstractButton *> agentRowsShowing(Person &person, const QString &name)
{
    QList<QAbstractButton *> rows;
    for (QWidget *seen : person.seenWithText(name)) {
        auto *row = qobject_cast<QAbstractButton *>(seen);
        if (row && Person::around(row, QStringLiteral("WyrleAgentsView")))
            rows.append(row);
    }
    return rows;
}

QAbstractButton *agentRowShowing(Person &person, const QString &name)
{
    const QList<QAbstractButton *> rows = agentRowsShowing(person, name);
    return rows.isEmpty() ? nullptr : rows.first();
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
    ASSERT_TRUE(switchToStudio(person));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("Agents")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Each agent answers with its own model and instructions.")));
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
    // Its fields once what it offers has loaded.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Instructions")));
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
        QStringLiteral("the Editor's row gone")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Couldn't delete the agent. Try again.")));
    person.look(QStringLiteral("deleted"));
    int deletes = 0;
    for (const auto &request : app.backend().requests()) {
        if (request.method == "DELETE" && request.target == "/api/v1/roles/d4e5f6a7-0002-4b00-8000-000000000002")
            ++deletes;
    }
    EXPECT_EQ(deletes, 1);
}

const QByteArray agentLifecycleStudioId = "a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22";
// "Work OpenAI": off in every demo wyrle until it is turned on.
const QByteArray agentLifecycleWorkOpenAIId = "e7f8a9b0-0002-4c00-8000-000000000002";
const QByteArray agentLifecycleEditorId = "d4e5f6a7-0002-4b00-8000-000000000002";

// The requests the backend received with that method whose target starts with prefix.
QList<fake::Request> agentLifecycleRequests(AppUnderTest &app, const QByteArray &method, const QByteArray &prefix)
{
    QList<fake::Request> found;
    for (const fake::Request &request : app.backend().requests()) {
        if (request.method == method && request.target.startsWith(prefix))
            found.append(request);
    }
    return found;
}

// The open form's widget a person finds by its name (a field, the "Runs on"
// pull-down), not the page's behind the form.
QWidget *agentLifecycleFormPart(Person &person, const QString &name)
{
    for (QWidget *seen : person.seenNamed(name)) {
        if (Person::around(seen, QStringLiteral("AgentFormView")))
            return seen;
    }
    return nullptr;
}

testing::AssertionResult agentLifecycleFormOpen(Person &person, bool open)
{
    return person.waitUntil([&] { return person.seenNamed(QStringLiteral("AgentFormView")).isEmpty() != open; },
        open ? QStringLiteral("the agent form") : QStringLiteral("the agent form to go"));
}

// Turns the wheel over the form's sections, down and then up, until the
// part named is seen whole; that part.
QWidget *agentLifecycleScrollTo(Person &person, const QString &name)
{
    const QList<QWidget *> seenSections = person.seenNamed(QStringLiteral("agent-form-sections"));
    if (seenSections.isEmpty())
        return nullptr;
    QWidget *sections = seenSections.first();
    QWidget *part = nullptr;
    const auto seenWhole = [&] {
        part = agentLifecycleFormPart(person, name);
        return part && person.seesEndOf(*part);
    };
    for (const int direction : {-1, 1}) {
        if (seenWhole())
            return part;
        for (int turn = 0; turn < 40 && !seenWhole(); ++turn) {
            if (!person.scroll(sections, direction))
                break;
        }
    }
    return seenWhole() ? part : nullptr;
}

// Clicks into the form's field and types text in place of what it holds.
testing::AssertionResult agentLifecycleRetype(Person &person, const QString &field, const QString &text)
{
    if (auto clicked = person.click(agentLifecycleScrollTo(person, field)); !clicked)
        return clicked;
    person.press(QKeySequence(QStringLiteral("Ctrl+A")));
    person.type(text);
    return testing::AssertionSuccess();
}

testing::AssertionResult agentLifecycleSave(Person &person)
{
    QWidget *save = nullptr;
    if (auto offered = person.waitUntil(
            [&] { return (save = agentLifecycleFormPart(person, QStringLiteral("Save"))) && save->isEnabled(); },
            QStringLiteral("Save to be offered"));
        !offered)
        return offered;
    return person.click(save);
}

// A person adds an agent to Studio on the connection that is off there: the
// form turns it on before it creates the agent. They then change what the
// agent is told and deletes it from its form; the page shows it once each
// time, and each change reaches the backend once.
TEST_P(WyrleAgentsRoad, AnAgentIsAddedOnAConnectionItsFormTurnsOnThenEditedAndDeleted)
{
    AppUnderTest app(GetParam(), QStringLiteral("agent-lifecycle-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(switchToStudio(person));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Agents")));
    ASSERT_TRUE(person.waitUntil([&] { return agentRowShowing(person, QStringLiteral("Editor")) != nullptr; },
        QStringLiteral("the Editor's row")));

    // Adding: a name, then a model of the connection that is off here.
    ASSERT_TRUE(person.click(QStringLiteral("Add Agent")));
    ASSERT_TRUE(agentLifecycleFormOpen(person, true));
    ASSERT_TRUE(person.waitUntil([&] { return agentLifecycleFormPart(person, QStringLiteral("Runs on")) != nullptr; },
        QStringLiteral("the Runs on pull-down")));
    ASSERT_TRUE(agentLifecycleRetype(person, QStringLiteral("Name"), QStringLiteral("Scout")));
    // Every connection offers something to choose by name: one that lists no
    // models is chosen by its own.
    // The menu runs its own loop inside the press: the person reads it as it
    // shows there, then closes it.
    QStringList offered;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        auto *runsOn = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!runsOn || !runsOn->isVisible())
            return;
        watch.stop();
        for (const QAction *item : runsOn->actions()) {
            if (!item->isSeparator())
                offered << item->text();
        }
        person.look(QStringLiteral("runs-on-choices"));
        QTest::keyClick(runsOn->windowHandle(), Qt::Key_Escape);
    });
    watch.start(20);
    ASSERT_TRUE(person.click(agentLifecycleFormPart(person, QStringLiteral("Runs on"))));
    ASSERT_TRUE(person.waitUntil([&] { return !offered.isEmpty() && !QApplication::activePopupWidget(); },
        QStringLiteral("the Runs on menu read and closed")));
    EXPECT_FALSE(offered.contains(QString())) << offered.join(u'|').toStdString();
    const qsizetype hermes = offered.indexOf(QStringLiteral("Studio Hermes, off in Studio"));
    ASSERT_GE(hermes, 0) << offered.join(u'|').toStdString();
    EXPECT_EQ(offered.value(hermes + 1), QStringLiteral("Studio Hermes"));
    ASSERT_TRUE(person.choose(agentLifecycleFormPart(person, QStringLiteral("Runs on")),
        QStringLiteral("GPT-4o · Chat support unverified")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Work OpenAI is off in Studio. Saving turns it on here.")));
    ASSERT_TRUE(agentLifecycleRetype(person, QStringLiteral("Instructions"), QStringLiteral("Gather the sources.")));
    person.look(QStringLiteral("adding-on-an-off-connection"));
    ASSERT_TRUE(agentLifecycleSave(person));
    ASSERT_TRUE(agentLifecycleFormOpen(person, false));
    ASSERT_TRUE(person.waitUntil([&] { return agentRowShowing(person, QStringLiteral("Scout")) != nullptr; },
        QStringLiteral("the new agent's row")));
    EXPECT_EQ(agentRowsShowing(person, QStringLiteral("Scout")).size(), 1);
    EXPECT_TRUE(person.waitToSee(QStringLiteral("GPT-4o · Work OpenAI")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Gather the sources.")));
    person.look(QStringLiteral("added"));

    const QByteArray turnOnTarget =
        "/api/v1/wyrles/" + agentLifecycleStudioId + "/provider-accounts/" + agentLifecycleWorkOpenAIId;
    const QByteArray createTarget = "/api/v1/wyrles/" + agentLifecycleStudioId + "/roles";
    qsizetype turnOnAt = -1;
    qsizetype createAt = -1;
    const QList<fake::Request> all = app.backend().requests();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].method == "PUT" && all[i].target == turnOnTarget && turnOnAt < 0)
            turnOnAt = i;
        if (all[i].method == "POST" && all[i].target == createTarget && createAt < 0)
            createAt = i;
    }
    ASSERT_GE(turnOnAt, 0) << "the connection was turned on";
    ASSERT_GE(createAt, 0) << "the agent was created";
    EXPECT_LT(turnOnAt, createAt) << "turned on before the agent that runs on it was created";
    EXPECT_EQ(agentLifecycleRequests(app, "PUT", turnOnTarget).size(), 1);
    const QList<fake::Request> creates = agentLifecycleRequests(app, "POST", createTarget);
    ASSERT_EQ(creates.size(), 1);
    const QJsonObject created = creates[0].json().object();
    EXPECT_EQ(created[QStringLiteral("name")], QStringLiteral("Scout"));
    EXPECT_EQ(created[QStringLiteral("provider_account_id")], QString::fromLatin1(agentLifecycleWorkOpenAIId));
    EXPECT_EQ(created[QStringLiteral("model")], QStringLiteral("gpt-4o"));

    // Editing from a click on the row: a description and new instructions.
    ASSERT_TRUE(person.click(agentRowShowing(person, QStringLiteral("Scout"))));
    ASSERT_TRUE(agentLifecycleFormOpen(person, true));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            QWidget *save = agentLifecycleFormPart(person, QStringLiteral("Save"));
            return save && save->isEnabled();
        },
        QStringLiteral("the agent loaded into its form")));
    ASSERT_TRUE(agentLifecycleRetype(person, QStringLiteral("Description"), QStringLiteral("Finds what to read.")));
    ASSERT_TRUE(
        agentLifecycleRetype(person, QStringLiteral("Instructions"), QStringLiteral("Check every source twice.")));
    person.look(QStringLiteral("editing"));
    ASSERT_TRUE(agentLifecycleSave(person));
    ASSERT_TRUE(agentLifecycleFormOpen(person, false));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Check every source twice.")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Gather the sources.")));
    EXPECT_EQ(agentRowsShowing(person, QStringLiteral("Scout")).size(), 1);
    person.look(QStringLiteral("edited"));

    QList<fake::Request> changes = agentLifecycleRequests(app, "PUT", "/api/v1/roles/");
    ASSERT_EQ(changes.size(), 1);
    const QByteArray scoutTarget = changes[0].target;
    EXPECT_NE(scoutTarget, "/api/v1/roles/" + agentLifecycleEditorId);
    const QJsonObject changed = changes[0].json().object();
    EXPECT_EQ(changed[QStringLiteral("description")], QStringLiteral("Finds what to read."));
    EXPECT_EQ(changed[QStringLiteral("system_prompt")], QStringLiteral("Check every source twice."));
    EXPECT_FALSE(changed.contains(QStringLiteral("provider_account_id"))) << "its connection stayed";
    EXPECT_EQ(agentLifecycleRequests(app, "PUT", turnOnTarget).size(), 1) << "already on: not turned on again";

    // Deleting from its form, opened through the row's menu, behind a question.
    ASSERT_TRUE(chooseFromAgentMenu(person, QStringLiteral("Scout"), QStringLiteral("Edit…")));
    ASSERT_TRUE(agentLifecycleFormOpen(person, true));
    ASSERT_TRUE(person.waitUntil([&] { return agentLifecycleFormPart(person, QStringLiteral("Name")) != nullptr; },
        QStringLiteral("the agent's name")));
    // Below the other sections: a short window scrolls to it.
    QWidget *remove = agentLifecycleScrollTo(person, QStringLiteral("Delete Agent"));
    ASSERT_TRUE(remove) << "the form's delete button";
    ASSERT_TRUE(person.click(remove));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Delete Scout?")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Its threads keep their replies. Scout stops answering in Studio.")));
    person.look(QStringLiteral("delete-question-from-the-form"));
    ASSERT_TRUE(person.click(QStringLiteral("Delete")));
    ASSERT_TRUE(agentLifecycleFormOpen(person, false));
    ASSERT_TRUE(person.waitUntil([&] { return agentRowShowing(person, QStringLiteral("Scout")) == nullptr; },
        QStringLiteral("the new agent's row gone")));
    EXPECT_TRUE(agentRowShowing(person, QStringLiteral("Editor")));
    person.look(QStringLiteral("deleted-from-the-form"));
    const QList<fake::Request> deletes = agentLifecycleRequests(app, "DELETE", "/api/v1/roles/");
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_EQ(deletes[0].target, scoutTarget);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, WyrleAgentsRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
