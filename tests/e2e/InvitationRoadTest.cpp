#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tools/fakebackend/FakeBackend.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class InvitationRoad : public testing::TestWithParam<QSize>
{};

// The alert in front, once it is up.
QMessageBox *invitationAlert()
{
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

// A person who got an invitation opens its link before signing in. Once
// signed in the app asks whether to join; with their yes they are in the
// wyrle that invited them. A link whose invitation does not exist ends in
// an alert that says so, which they dismiss.
TEST_P(InvitationRoad, AnInvitationLinkJoinsItsWyrleAndABadOneShowsWhy)
{
    AppUnderTest app(GetParam(), QStringLiteral("invitation-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Continue with Email")));
    ASSERT_TRUE(openLinkFromOutside(person, QStringLiteral("quorell://invites/accept?token=demo-invite-design-guild")));

    ASSERT_TRUE(enterDemoUsersSignIn(person));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Join a wyrle?")));
    person.look(QStringLiteral("asked-to-join"));
    EXPECT_FALSE(person.seesTextContaining(QStringLiteral("Design Guild"))) << "nothing is joined before the yes";
    ASSERT_TRUE(person.click(QStringLiteral("Join")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Design Guild")));
    EXPECT_FALSE(person.seesText(QStringLiteral("Wyrle invitation")));
    person.look(QStringLiteral("joined"));

    // The same road with a link to no invitation.
    app.checks().expectFailedRequest("POST", "/api/v1/wyrles/invites/accept", 404,
        QStringLiteral("the link names an invitation the backend does not hold"));
    ASSERT_TRUE(openLinkFromOutside(person, QStringLiteral("quorell://invites/accept?token=no-such-invitation")));
    ASSERT_TRUE(person.click(person.waitToSee(QStringLiteral("Join"))));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Wyrle invitation")));
    QMessageBox *alert = invitationAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Invitation not found"));
    EXPECT_EQ(alert->textFormat(), Qt::PlainText);
    person.look(QStringLiteral("bad-link"));
    ASSERT_TRUE(person.click(QStringLiteral("OK")));
    EXPECT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Wyrle invitation")); },
        QStringLiteral("the alert dismissed")));
    // It stays dismissed: the failed invitation is not tried again on its own.
    EXPECT_EQ(app.backend().requests("POST", "/api/v1/wyrles/invites/accept").size(), 2);
    person.look(QStringLiteral("dismissed"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, InvitationRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
