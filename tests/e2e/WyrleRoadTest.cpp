#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class WyrleRoad : public testing::TestWithParam<QSize>
{};

// A person makes a wyrle from the switcher: they pick its symbol and tint,
// name it and create it, and the sidebar switches to it; the switcher lists
// it beside the others.
TEST_P(WyrleRoad, ANewWyrleTakesTheIconPickedAndIsOpenedInTheSidebar)
{
    AppUnderTest app(GetParam(), QStringLiteral("wyrle-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));

    ASSERT_TRUE(person.click(QStringLiteral("Wyrle: Personal")));
    ASSERT_TRUE(person.click(person.waitToSee(QStringLiteral("New Wyrle…"))));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("New Wyrle")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Yours alone.")));
    person.look(QStringLiteral("new-wyrle"));
    // The name field has the keys at once.
    person.type(QStringLiteral("Allotment"));

    ASSERT_TRUE(person.click(QStringLiteral("Change")));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("leaf")));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("Moss")));
    person.look(QStringLiteral("icon-picked"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Search symbols")); },
        QStringLiteral("the icon picker closed")));

    ASSERT_TRUE(person.click(QStringLiteral("Shared")));
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("For you and the people you invite.")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Allotment")));
    person.look(QStringLiteral("named"));
    ASSERT_TRUE(person.click(QStringLiteral("Create")));

    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Yours alone.")); },
        QStringLiteral("the sheet closed")));
    ASSERT_TRUE(waitToSeeTheOpenWyrle(person, QStringLiteral("Allotment"))) << "the new wyrle is opened";
    person.look(QStringLiteral("created"));
    bool created = false;
    for (const auto &request : app.backend().requests()) {
        if (request.method != "POST" || request.target != "/api/v1/wyrles")
            continue;
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        EXPECT_EQ(body,
            (QJsonObject{{QStringLiteral("name"), QStringLiteral("Allotment")},
                {QStringLiteral("wyrle_type"), QStringLiteral("shared")},
                {QStringLiteral("icon_symbol"), QStringLiteral("leaf")},
                {QStringLiteral("icon_tint"), QStringLiteral("moss")}}));
        created = true;
    }
    EXPECT_TRUE(created);

    ASSERT_TRUE(person.click(QStringLiteral("Wyrle: Allotment")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("Studio")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Allotment")));
    person.look(QStringLiteral("switcher-lists-it"));
    person.press(Qt::Key_Escape);

    // A new wyrle has no agent to ask yet: its overview says so and leads to
    // making one (the form beside the sidebar, the agents page when narrow),
    // rather than to a composer that can't send.
    const QString noAgents = QStringLiteral("No agents here yet. Add one to start a thread.");
    if (!person.seesText(noAgents) && person.seesText(QStringLiteral("Overview")))
        ASSERT_TRUE(person.click(QStringLiteral("Overview")));
    ASSERT_TRUE(person.waitToSee(noAgents));
    EXPECT_FALSE(person.seesText(QStringLiteral("No threads yet. Ask below to start one.")));
    person.look(QStringLiteral("no-agents-yet"));
    ASSERT_TRUE(person.click(QStringLiteral("Add Agent\u2026")));
    ASSERT_TRUE(person.waitUntil(
        [&] {
            return person.seesText(QStringLiteral("New Agent")) || person.seesText(QStringLiteral("Agents & People"));
        },
        QStringLiteral("where an agent is made")));
    person.look(QStringLiteral("add-agent"));
}

// In a shared wyrle a person opens its people page, sees who is in it and
// invites an address, which is listed as pending once sent, then revokes it.
TEST_P(WyrleRoad, ThePeoplePageListsTheMembersAndAnInvitationOnceSent)
{
    AppUnderTest app(GetParam(), QStringLiteral("people-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(switchToStudio(person));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("People")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Members")));
    // The heading stands before the members have loaded.
    EXPECT_TRUE(person.waitToSee(QStringLiteral("Owner")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Pending invites")));
    person.look(QStringLiteral("people"));

    ASSERT_TRUE(person.click(QStringLiteral("name@example.com")));
    person.type(QStringLiteral("  Friend@Example.com "));
    ASSERT_TRUE(person.click(QStringLiteral("Admin")));
    person.look(QStringLiteral("invite-filled"));
    ASSERT_TRUE(person.click(QStringLiteral("Send invite")));

    ASSERT_TRUE(person.waitToSee(QStringLiteral("Pending invites")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("friend@example.com")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Role: Admin")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("name@example.com"))) << "the field is empty again";
    person.look(QStringLiteral("invited"));

    // A double press on Revoke takes the invitation back, once: no failure
    // follows the revoke that worked.
    ASSERT_TRUE(person.doubleClick(person.waitToSee(QStringLiteral("Revoke"))));
    EXPECT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("friend@example.com")); },
        QStringLiteral("the invitation gone")));
    qsizetype revokes = 0;
    for (const auto &request : app.backend().requests())
        revokes += request.method == "DELETE" && request.target.contains("/invites/");
    EXPECT_EQ(revokes, 1);
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("HTTP ")));
    person.look(QStringLiteral("revoked"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, WyrleRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
