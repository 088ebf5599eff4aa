#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonObject>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class WorkspaceMCPKeysRoad : public testing::TestWithParam<QSize>
{};

// The shown button whose spoken name starts so: a key's row, read by its title.
// The row seen whose accessible name starts so: one laid out but not yet
// on screen (the list read again under a page coming back) is not yet
// there for the person.
QAbstractButton *keysRoadRowNamed(const Person &person, const QString &start)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
            if (button->isVisible() && button->accessibleName().startsWith(start) && person.sees(*button))
                return button;
        }
    }
    return nullptr;
}

// Scrolls the page down until the widget of that name is seen, and clicks it.
testing::AssertionResult keysRoadScrollAndClick(Person &person, const QString &name)
{
    QWidget *target = shownNamed<QWidget>(name);
    if (!target)
        return testing::AssertionFailure() << "no shown " << name.toStdString();
    QWidget *page = target;
    while (page && !qobject_cast<QScrollArea *>(page))
        page = page->parentWidget();
    if (!page)
        return testing::AssertionFailure() << name.toStdString() << " is on no scrolling page";
    if (auto seen = person.scrollUntil(
            page, -1, [&] { return person.seesFully(*target); }, name);
        !seen)
        return seen;
    return person.click(target);
}

} // namespace

// Settings → Apps → Workspace MCP Keys: a key is created for the demo
// wyrle and copied (the clipboard holds it), its access narrowed, the
// waiting tool call approved, and the key revoked.
TEST_P(WorkspaceMCPKeysRoad, AKeyIsCreatedCopiedNarrowedAndRevoked)
{
    AppUnderTest app(GetParam(), QStringLiteral("workspace-mcp-keys"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Apps")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Workspace MCP Keys")));
    QWidget *keysRow = shownNamed<QWidget>(QStringLiteral("connectedAppsMCPKeys"));
    ASSERT_TRUE(keysRow);
    QAbstractButton *manage = keysRow->findChild<QAbstractButton *>();
    ASSERT_TRUE(manage);
    ASSERT_TRUE(person.click(manage));

    // The seeded key and its waiting call.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Create a Key…")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Waiting for you")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("github.create_issue")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("Editor")));
    person.look(QStringLiteral("keys"));

    // A new key for the demo wyrle, with one tool.
    ASSERT_TRUE(person.click(shownNamed<QWidget>(QStringLiteral("workspaceMCPCreateKey"))));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Can suggest memories")));
    QWidget *name = shownNamed<QWidget>(QStringLiteral("createKeyNameValue"));
    ASSERT_TRUE(name);
    ASSERT_TRUE(person.click(name));
    person.type(QStringLiteral("Road key"));
    ASSERT_TRUE(keysRoadScrollAndClick(person, QStringLiteral("createKeyTool-tools:github:read")));
    person.look(QStringLiteral("create-form"));
    ASSERT_TRUE(person.click(shownNamed<QWidget>(QStringLiteral("createKeyCreate"))));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Key Created")));
    const QList<fake::Request> mints = app.backend().requests("POST", "/api/v1/mcp/workspace/tokens");
    ASSERT_EQ(mints.size(), 1);
    EXPECT_EQ(requestJson(mints.first())[QStringLiteral("label")].toString(), QStringLiteral("Road key"));
    EXPECT_EQ(requestJson(mints.first())[QStringLiteral("ttl_hours")].toInt(), 24);
    EXPECT_EQ(requestJson(mints.first())[QStringLiteral("tool_scopes")].toVariant().toStringList(),
        QStringList{QStringLiteral("tools:github:read")});
    // Until the key is copied the page is the only way on.
    QWidget *done = shownNamed<QWidget>(QStringLiteral("keyCreatedDone"));
    ASSERT_TRUE(done);
    EXPECT_FALSE(done->isEnabled());
    EXPECT_FALSE(person.seesText(QStringLiteral("Back")));
    // The greyed Done says what it waits for.
    EXPECT_TRUE(person.seesText(QStringLiteral("Copy the key to finish.")));
    person.look(QStringLiteral("key-created"));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Copy Key")));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("wmcp_demo_")));
    ASSERT_TRUE(person.waitUntil([&] { return done->isEnabled(); }, QStringLiteral("Done enabled")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Copy the key to finish.")));
    person.look(QStringLiteral("key-copied"));
    ASSERT_TRUE(person.click(done));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Road key")));
    person.look(QStringLiteral("keys-with-new-key"));

    // Back on Apps the count follows the list: the seeded key and the new one.
    ASSERT_TRUE(person.click(QStringLiteral("Done")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Create a Key…")); },
        QStringLiteral("the keys sheet closed")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("2 keys")));
    person.look(QStringLiteral("apps-two-keys"));
    ASSERT_TRUE(person.click(manage));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Create a Key…")));

    // Its access narrowed on its page.
    QAbstractButton *row = nullptr;
    ASSERT_TRUE(
        person.waitUntil([&] { return (row = keysRoadRowNamed(person, QStringLiteral("Road key, "))) != nullptr; },
            QStringLiteral("the new key's row")));
    ASSERT_TRUE(person.click(row));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Tool access")));
    ASSERT_TRUE(keysRoadScrollAndClick(person, QStringLiteral("workspaceMCPKeyAccess-tools:github:read")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return app.backend()
                       .requests("PUT", "/api/v1/mcp/workspace/tokens/00000000-0000-4000-8000-000058040001/access")
                       .size()
                == 1;
        },
        QStringLiteral("the access change sent")));
    const fake::Request narrowed =
        app.backend()
            .requests("PUT", "/api/v1/mcp/workspace/tokens/00000000-0000-4000-8000-000058040001/access")
            .first();
    EXPECT_EQ(requestJson(narrowed)[QStringLiteral("scope")].toString(), QStringLiteral("tools:github:read"));
    EXPECT_FALSE(requestJson(narrowed)[QStringLiteral("enabled")].toBool());
    person.look(QStringLiteral("key-narrowed"));
    ASSERT_TRUE(person.click(QStringLiteral("Back")));

    // The waiting call, approved.
    QAbstractButton *call = nullptr;
    ASSERT_TRUE(
        person.waitUntil([&] { return (call = keysRoadRowNamed(person, QStringLiteral("github.create_issue"))); },
            QStringLiteral("the waiting call's row")));
    ASSERT_TRUE(person.click(call));
    ASSERT_TRUE(person.waitUntil([&] { return person.seesText(QStringLiteral("Arguments")); },
        QStringLiteral("the call's review")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Tool Call")));
    person.look(QStringLiteral("tool-call"));
    ASSERT_TRUE(person.click(QStringLiteral("Approve")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Arguments")); },
        QStringLiteral("the review closed")));
    EXPECT_EQ(app.backend().requests("POST", "/api/v1/mcp/workspace/tool-calls/demo-tool-call/approve").size(), 1);
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Waiting for you")); },
        QStringLiteral("no call waiting")));
    person.look(QStringLiteral("approved"));

    // The new key, revoked behind its question.
    // The list is read again after the answer: the row may be on its way back.
    ASSERT_TRUE(
        person.waitUntil([&] { return (row = keysRoadRowNamed(person, QStringLiteral("Road key, "))) != nullptr; },
            QStringLiteral("the new key's row again")));
    ASSERT_TRUE(person.click(row));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Tool access")));
    ASSERT_TRUE(keysRoadScrollAndClick(person, QStringLiteral("workspaceMCPKeyRevoke")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Revoke this key?")));
    person.look(QStringLiteral("revoke-question"));
    QWidget *confirm = shownNamed<QWidget>(QStringLiteral("workspaceMCPKeyRevokeConfirm"));
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(person.click(confirm));
    ASSERT_TRUE(
        person.waitUntil([&] { return shownNamed<QWidget>(QStringLiteral("workspaceMCPKeyRevoke")) == nullptr; },
            QStringLiteral("the revoke button gone")));
    EXPECT_EQ(
        app.backend().requests("DELETE", "/api/v1/mcp/workspace/tokens/00000000-0000-4000-8000-000058040001").size(),
        1);
    // The page is drawn again for the revoked key; its new rows show a moment later.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Revoked")));
    EXPECT_TRUE(shownNamed<QWidget>(QStringLiteral("workspaceMCPKeyStatusText")));
    person.look(QStringLiteral("revoked"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, WorkspaceMCPKeysRoad, roadWindowSizes(), windowSizeName);

} // namespace quorell::e2e
