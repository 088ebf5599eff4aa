#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class AgentFormRoad : public testing::TestWithParam<QSize>
{};

// The Studio wyrle's editing agent in the demo.
const QString agentFormStudioId = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
const QString agentFormEditorId = QStringLiteral("d4e5f6a7-0002-4b00-8000-000000000002");

// The requests to change the agent the backend received.
QList<QJsonObject> agentFormEditorChanges(AppUnderTest &app)
{
    QList<QJsonObject> bodies;
    for (const fake::Request &request : app.backend().requests()) {
        if (request.method == "PUT" && request.target == "/api/v1/roles/" + agentFormEditorId.toLatin1())
            bodies.append(request.json().object());
    }
    return bodies;
}

// The form's Save button no longer greyed out: the agent has loaded.
testing::AssertionResult agentFormSaveOffered(Person &person)
{
    return person.waitUntil(
        [&person] {
            for (QWidget *text : person.seenWithText(QStringLiteral("Save"))) {
                if (const QWidget *button = Person::around(text, QStringLiteral("agent-form-save")))
                    return button->isEnabled();
            }
            return false;
        },
        QStringLiteral("Save to be offered"));
}

// A person in the narrow layout follows a link to the Studio's editing
// agent: its form opens over the window with the agent's name in its title
// and saves with Return, once; the form then goes. A second visit leaves
// with Escape and sends nothing.
TEST_P(AgentFormRoad, AnAgentLinkOpensItsFormWhichSavesWithReturnAndLeavesWithEscape)
{
    AppUnderTest app(GetParam(), QStringLiteral("agent-form-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    person.resizeWindow(QSize(420, 760));
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("sidebar-column")).isEmpty(); },
        QStringLiteral("the narrow layout in place of the sidebar")));

    const QString link =
        QStringLiteral("quorell://agents/edit?wyrle_id=%1&role_id=%2").arg(agentFormStudioId, agentFormEditorId);
    ASSERT_TRUE(openLinkFromOutside(person, link));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("AgentFormView")).isEmpty(); },
        QStringLiteral("the agent's form")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Editor")));
    ASSERT_TRUE(agentFormSaveOffered(person));
    person.look(QStringLiteral("agent-form"));

    person.press(Qt::Key_Return);
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("AgentFormView")).isEmpty(); },
        QStringLiteral("the form to go once saved")));
    const QList<QJsonObject> changes = agentFormEditorChanges(app);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0][QStringLiteral("name")], QStringLiteral("Editor"));
    EXPECT_EQ(changes[0][QStringLiteral("system_prompt")], QStringLiteral("You edit the studio's drafts."));
    EXPECT_FALSE(changes[0].contains(QStringLiteral("provider_account_id"))) << "its connection stayed";
    person.look(QStringLiteral("saved"));

    ASSERT_TRUE(openLinkFromOutside(person, link));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("AgentFormView")).isEmpty(); },
        QStringLiteral("the agent's form again")));
    ASSERT_TRUE(agentFormSaveOffered(person));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("AgentFormView")).isEmpty(); },
        QStringLiteral("the form to go on Escape")));
    EXPECT_EQ(agentFormEditorChanges(app).size(), 1) << "Escape sends nothing";
    person.look(QStringLiteral("cancelled"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, AgentFormRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
