#pragma once

#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/Person.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>

#include <gtest/gtest.h>

#include <string>

class QCheckBox;

namespace quorell::fake {
struct Request;
}

namespace quorell::e2e {

// The window sizes a road is walked at: the default, a large one, and one
// narrow enough for the narrow layout.
inline auto roadWindowSizes()
{
    return testing::Values(QSize(820, 620), QSize(1440, 900), QSize(700, 760));
}

// The window sizes of a road whose very point is the desktop layout, which a
// window of 700×760 never shows: its least width, or a thread carried from
// it into the narrow layout and back.
inline auto desktopRoadWindowSizes()
{
    return testing::Values(QSize(820, 620), QSize(1440, 900));
}

// A window size as the name of a road's case, "820x620".
std::string windowSizeName(const testing::TestParamInfo<QSize> &info);

// The JSON object a request to the backend carried.
QJsonObject requestJson(const fake::Request &request);

// Signs in from the signed-out screen by email and password, up to pressing
// Return; looks at the way there ("signed-out", "sign-in-filled").
testing::AssertionResult enterSignIn(Person &person, const QString &email, const QString &password);
// The same as the demo's user.
testing::AssertionResult enterDemoUsersSignIn(Person &person);
// The same, then waits for the workspace to list the demo's threads and
// looks at it ("workspace").
testing::AssertionResult signInAsDemoUser(Person &person);
// Settings → Account → Sign Out, confirmed, until the signed-out screen
// shows; then Settings are closed. Looks at the question and at Settings
// signed out ("sign-out-asked", "signed-out-settings").
testing::AssertionResult signOut(Person &person);
// From the demo user's Personal wyrle, switches to the shared Studio
// through the wyrle switcher and waits to see it open.
testing::AssertionResult switchToStudio(Person &person);
// Narrows the window to a phone's width at that height and waits for the
// narrow layout's wyrle switcher.
testing::AssertionResult narrowToTheWyrleSwitcher(Person &person, int height);

// The check box's box stands out from what is painted around it, in the
// light and in the dark appearance: its frame reaches 3:1 on every side, and
// its title reads at 4.5:1. Looks at it in each ("<name>-light",
// "<name>-dark") and leaves the appearance following the system.
testing::AssertionResult checkBoxStandsOutInBothAppearances(AppUnderTest &app, const QCheckBox &box,
    const QString &name);

// A small mark (a dot, a square) stands out 3:1 from what it is drawn on, in
// the light and in the dark appearance. Looks at it in each ("<name>-light",
// "<name>-dark") and leaves the appearance following the system.
testing::AssertionResult markStandsOutInBothAppearances(AppUnderTest &app, const QWidget &mark, const QString &name);

// What the run command does with a link while the app runs: a second
// launch hands it over and exits. It blocks until the link was taken, so it
// runs beside the app's loop, which the person keeps turning meanwhile.
testing::AssertionResult openLinkFromOutside(Person &person, const QString &link);

// Quits with Ctrl+Q and takes the app down once its quit went through, as
// the program's end does.
testing::AssertionResult quitWithTheKeyboard(AppUnderTest &app);

// Opens the demo's planning thread from its row and waits for it to show
// its newest message, a long plan; that message's text.
QPointer<QWidget> openWeeklyPlanning(Person &person);
// Waits for the open thread to show its end with that plan: drawn in sight,
// or just above it once the plan's cards have come below it in a short
// window. The text view drawing it.
QPointer<QWidget> waitForThePlan(Person &person);
// The same once the thread's own load has come too, which brings the
// plan's asset card below it as the thread's newest message: until then the
// thread shows what the app kept of it, and that card arriving carries a
// view at its end past the plan. For a road that goes on to read the plan.
QPointer<QWidget> waitForThePlanLoaded(Person &person);
// Turns the wheel back over the thread until the end of that plan is seen,
// as a person who wants to read it does.
testing::AssertionResult scrollToThePlan(Person &person, const QWidget &plan);

// The demo agent's reply, and the words it opens with.
QString demoReply();
QString demoReplyOpening();
// Whether the app shows this much of a reply while its turn runs; it keeps
// back one too short to read until more has come.
bool shownWhileRunning(const QString &answer);

// A message the person sent: whether its bubble was seen at once, and how
// many of the agent's replies the conversation held before it.
struct Sent
{
    bool seen = false;
    int repliesBefore = 0;
    explicit operator bool() const { return seen; }
};

// Sends text from the composer as a person does.
Sent sendMessage(Person &person, const QString &text);

// Sends text in the planning thread and opens the reading list before the
// agent answers; the reply comes once the person looks at the reading list.
testing::AssertionResult askThenLookElsewhere(AppUnderTest &app, const QString &text);

// The backend refuses to start the next turn, and its one immediate second
// try: the message never goes out, and its card says so, which the roads
// expect to see.
void refuseTheNextTurnTwice(AppUnderTest &app);

} // namespace quorell::e2e
