#include "services/account/BackendRecheck.h"
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/WaitDeadlines.h"
#include "tests/e2e/checks/ScreenCheck.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Request.h"

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

const QString awayHeading = QStringLiteral("Quorell can't reach its server");
const QString unsentText = QStringLiteral("Notes for Monday that must not be lost");
// Once it is back, the backend answers the app's next ask, which may be the
// longest wait between two asks away.
constexpr std::chrono::milliseconds backDeadline = BackendRecheck::longestWait + kSeeDeadline;

class BackendRestartRoad : public testing::TestWithParam<QSize>
{};

// The backend goes away while the person is signed in and writing, first off
// the network and back as it was, then down and up again as a new process
// that no longer knows the session: each time the app says once, for the
// whole window, that it cannot reach the backend; back as it was, what
// failed loads again by itself; back anew, the refused session is renewed once, and the refusal
// brings the sign-in, after which the person's unsent text is where they
// left it.
TEST_P(BackendRestartRoad, TheAppSaysOnceThatTheBackendIsAwayAndAfterItsRestartAsksForASignInKeepingTheWork)
{
    AppUnderTest app(GetParam(), QStringLiteral("backend-restart"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));
    ASSERT_TRUE(person.click(QStringLiteral("Message")));
    person.type(unsentText);
    person.look(QStringLiteral("writing"));

    // Off the network for a while, the backend keeps the session: the window
    // says once that it is away, and once it is back what failed to load
    // loads by itself.
    const QString tasksFailed = QStringLiteral("Couldn't load tasks.");
    app.checks().expectShown(tasksFailed, QStringLiteral("the overview asks for its tasks while the backend is away"));
    app.takeBackendAway();
    ASSERT_TRUE(openTheOverview(person));
    ASSERT_TRUE(person.waitToSee(tasksFailed));
    ASSERT_TRUE(person.waitToSee(awayHeading));
    EXPECT_EQ(person.countShowing(awayHeading), 1) << "the window says it more than once";
    person.look(QStringLiteral("backend-off-the-network"));
    ASSERT_TRUE(app.bringBackendBack());
    EXPECT_TRUE(person.waitUntil([&] { return person.countShowing(awayHeading) == 0; },
        QStringLiteral("the notice gone once the backend answers"), backDeadline));
    EXPECT_TRUE(person.waitUntil(
        [&] { return !person.seesText(tasksFailed) && person.seesText(QStringLiteral("2 open tasks")); },
        QStringLiteral("the tasks loaded by themselves")));
    person.look(QStringLiteral("backend-back"));
    ASSERT_TRUE(openWeeklyPlanning(person));
    ASSERT_TRUE(person.waitUntil([&] { return person.seesTextContaining(unsentText); },
        QStringLiteral("the unsent text in the composer")));

    app.stopBackend();
    ASSERT_TRUE(person.waitToSee(awayHeading)) << "nothing said that the backend is away";
    EXPECT_EQ(person.countShowing(awayHeading), 1) << "the window says it more than once";
    EXPECT_TRUE(person.seesTextContaining(unsentText)) << "the composer lost the text while the backend was away";
    person.look(QStringLiteral("backend-away"));

    app.startBackendAgain();
    // The new backend refuses the old session's token, and its identity
    // service the old refresh token: the app's answer to both is the point.
    app.checks().waiveNextLook(ScreenCheck::failedRequests,
        QStringLiteral("the restarted backend refuses the tokens of the session before it"));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Continue with Email"), backDeadline))
        << "a session the backend refuses did not end in the sign-in";
    EXPECT_EQ(person.countShowing(awayHeading), 0) << "the notice stays though the backend answers";
    EXPECT_EQ(app.backend().requests("POST", "/v1/token").size(), 1) << "the refused session was not renewed once";
    person.look(QStringLiteral("asked-to-sign-in"));

    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));
    EXPECT_TRUE(person.waitUntil([&] { return person.seesTextContaining(unsentText); },
        QStringLiteral("the unsent text back in the composer")));
    person.look(QStringLiteral("work-kept"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BackendRestartRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
