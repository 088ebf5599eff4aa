/*
 * Drives the app against the fake backend through the life of one server entry, once per window
 * size. The steps form a chain: the entry made through the form is the one later tested, opened
 * and removed, so a step that later ones need is an ASSERT and a detail on the way is an EXPECT.
 * What is seen on screen is then held against the requests the backend recorded, which shows that
 * each action reached it and how often.
 */
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ShownWidgets.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

class MCPServersRoad : public testing::TestWithParam<QSize>
{};

} // namespace

// Settings → Apps → MCP Servers: the demo's server is listed with its tools;
// a new server is added through the form (checked at once), tested from its
// row, opened, and removed after the confirmation.
TEST_P(MCPServersRoad, AServerIsAddedTestedOpenedAndRemoved)
{
    AppUnderTest app(GetParam(), QStringLiteral("mcp-servers"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Apps")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Workspace MCP Keys")));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Manage MCP Servers")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Docs Search")));
    EXPECT_TRUE(person.seesText(QStringLiteral("5 tools")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Each wyrle turns on the servers its agents use, in its Connections.")));
    person.look(QStringLiteral("servers"));

    // The form: Add waits for a name and a usable address.
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Add MCP Server…")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Paste the address from the server's own setup page.")));
    // One bar: the form's own Cancel, title and Add, not the sheet's Back and Done besides.
    EXPECT_TRUE(person.seesText(QStringLiteral("Add MCP Server")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Cancel")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Back")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Done")));
    // This pointer is kept for the whole form: the disabled check, the wait for Add and the final
    // click use the same button, so the form must not rebuild it while fields are filled in.
    QWidget *add = shownNamed<QWidget>(QStringLiteral("mcpServerAddConfirm"));
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->isEnabled());
    QWidget *addressField = shownNamed<QWidget>(QStringLiteral("mcpServerAddressField"));
    ASSERT_TRUE(addressField);
    auto *address = addressField->findChild<QLineEdit *>();
    ASSERT_TRUE(address);
    ASSERT_TRUE(person.click(address));
    person.type(QStringLiteral("ftp://tickets.example"));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Enter the server's web address, starting with https://.")));
    // Selecting all first makes the next typing replace the refused address; without it the field
    // would hold both, one after the other.
    person.press(Qt::Key_A, Qt::ControlModifier);
    person.type(QStringLiteral("https://mcp.tickets.example/mcp"));
    QWidget *nameField = shownNamed<QWidget>(QStringLiteral("mcpServerNameField"));
    ASSERT_TRUE(nameField);
    auto *name = nameField->findChild<QLineEdit *>();
    ASSERT_TRUE(name);
    ASSERT_TRUE(person.click(name));
    // The spaces around the name are deliberate: the request body checked below must carry
    // "Tickets" without them.
    person.type(QStringLiteral("  Tickets "));
    ASSERT_TRUE(person.waitUntil([&] { return add->isEnabled(); }, QStringLiteral("Add enabled")));
    person.look(QStringLiteral("add-form"));
    ASSERT_TRUE(person.click(add));

    // Back on the list, the new server was checked and shows its tools.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Tickets")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("2 tools")));
    const QList<fake::Request> created = app.backend().requests("POST", "/api/v1/mcp-servers");
    ASSERT_EQ(created.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(created.first().body).object();
    EXPECT_EQ(body.value(QStringLiteral("name")).toString(), QStringLiteral("Tickets"));
    // No token was typed, so the key has to be left out of the body altogether; an empty value
    // would fail here too.
    EXPECT_FALSE(body.contains(QStringLiteral("auth_token")));
    person.look(QStringLiteral("added"));

    // Its Test button runs the check again.
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Test Tickets")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            // Each poll counts afresh over all requests since launch: adding the server accounts
            // for one test and the button for the second. The comparison is exact, so a surplus
            // third test would not pass as two.
            int tests = 0;
            for (const fake::Request &request : app.backend().requests())
                tests += request.method == "POST" && request.target.endsWith("/test");
            return tests == 2;
        },
        QStringLiteral("the second test")));
    person.look(QStringLiteral("tested"));

    // Its detail, then its removal.
    const QPointer<QWidget> listed = person.waitToSee(QStringLiteral("Tickets"));
    ASSERT_TRUE(listed);
    // The name is only a text within its row; the click goes to the button around it, which opens
    // the detail.
    ASSERT_TRUE(person.click(Person::around(listed, QStringLiteral("QPushButton"))));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("https://mcp.tickets.example/mcp")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Connected")));
    EXPECT_TRUE(person.seesText(QStringLiteral("lookup")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Not on in any wyrle")));
    person.look(QStringLiteral("detail"));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("mcpServerRemove")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Remove Tickets?")));
    EXPECT_TRUE(person.seesText(QStringLiteral("No wyrle uses this server.")));
    person.look(QStringLiteral("remove-confirmation"));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("mcpServerRemoveConfirm")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Tickets")); },
        QStringLiteral("the server gone from the list")));
    // The demo's own server must outlast the removal, which shows that the list lost one entry and
    // was not merely emptied.
    EXPECT_TRUE(person.seesText(QStringLiteral("Docs Search")));
    int deletes = 0;
    // The test does not know what follows the prefix in the removed server's path, so it matches
    // the prefix and relies on the count being exactly one.
    for (const fake::Request &request : app.backend().requests())
        deletes += request.method == "DELETE" && request.target.startsWith("/api/v1/mcp-servers/");
    EXPECT_EQ(deletes, 1);
    person.look(QStringLiteral("removed"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MCPServersRoad, roadWindowSizes(), windowSizeName);

} // namespace quorell::e2e
