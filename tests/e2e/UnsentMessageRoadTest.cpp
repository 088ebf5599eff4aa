#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/checks/LookChecks.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Request.h"

#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class UnsentMessageRoad : public testing::TestWithParam<QSize>
{};

const QString unsentText = QStringLiteral("Draft the agenda for Thursday");

} // namespace

// A message whose turn the backend never started (the start and its one
// immediate second try both refused) stays in the thread with a card that
// says so in plain words and offers Retry; Retry sends the same message
// under the same key, and the agent answers it, the message shown once.
TEST_P(UnsentMessageRoad, AMessageThatNeverWentOutIsSentAgainFromItsCard)
{
    AppUnderTest app(GetParam(), QStringLiteral("unsent-message"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));

    refuseTheNextTurnTwice(app);
    ASSERT_TRUE(sendMessage(person, unsentText));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Couldn't start this agent run. Check your connection and try again."),
        kReplyDeadline));
    EXPECT_TRUE(person.seesText(QStringLiteral("Quorell couldn't reach the server from this computer. What the agent "
                                               "did, if anything, shows once the connection is back.")));
    EXPECT_TRUE(person.seesText(QStringLiteral("Retry"))) << "the unsent message offers only its dismissal";
    app.checks().waiveNextLook(ScreenCheck::accessibleTree,
        QStringLiteral("the status row is one element: a screen reader reaches its Retry and Dismiss as its actions"));
    person.look(QStringLiteral("unsent"));

    ASSERT_TRUE(person.click(QStringLiteral("Retry")));
    ASSERT_TRUE(person.waitToSeeContaining(demoReplyOpening(), kReplyDeadline)) << "the message was not sent again";
    EXPECT_FALSE(person.seesText(QStringLiteral("Stream interrupted")));
    EXPECT_EQ(person.countShowing(unsentText), 1) << "the message stands once";
    const QList<fake::Request> starts = app.backend().requests("POST", "/api/v1/chat/turns");
    ASSERT_EQ(starts.size(), 3);
    EXPECT_EQ(starts[2].header("Idempotency-Key"), starts[0].header("Idempotency-Key"))
        << "the message went again under another key";
    EXPECT_EQ(requestJson(starts[2]).value(QStringLiteral("message")).toString(), unsentText);
    person.look(QStringLiteral("sent-again"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, UnsentMessageRoad, roadWindowSizes(), windowSizeName);

} // namespace quorell::e2e
