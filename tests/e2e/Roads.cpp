/*
 * Walks the app through the steps that the roads share, from signing in and opening the planning
 * thread to sending a message, signing out and quitting. The steps act through a Person and wait
 * for what the screen shows. Many hand back an AssertionResult, so a road can stop at the failing
 * step with its reason. They build on one another: the workspace must have loaded before a
 * thread's row can be clicked, and a thread must be open before a message can be sent. Whatever
 * the fake backend or agent is to do differently is set up before the message that meets it.
 */
#include "tests/e2e/Roads.h"

#include "app/AppRoot.h"
#include "app/LaunchHandOver.h"
#include "models/turn/TurnRendererState.h"
#include "models/turn/TurnStatusLine.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/ShownWidgets.h"
#include "ui/design/ThemeManager.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Request.h"
#include "tools/fakebackend/demo/DemoAgent.h"
#include "tools/fakebackend/demo/PieceGate.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTextEdit>

#include <atomic>
#include <chrono>
#include <thread>

namespace quorell::e2e {

using namespace std::chrono_literals;

// GoogleTest takes only letters, digits and underscores in a case's name and wants each name
// unique within its suite, so the sizes are joined by a plain "x" and no size may be listed twice.
std::string windowSizeName(const testing::TestParamInfo<QSize> &info)
{
    return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
}

// A body that doesn't parse, or whose top level is not an object, comes back as an empty object,
// so a caller then reads missing values instead of getting an error.
QJsonObject requestJson(const fake::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

testing::AssertionResult checkBoxStandsOutInBothAppearances(AppUnderTest &app, const QCheckBox &box,
    const QString &name)
{
    Person &person = app.person();
    // Collects what falls short in both appearances, so one failure names them together, for
    // example "2.50:1 in dark".
    QStringList faint;
    for (const auto &[appearance, suffix] : {std::pair(RoomAppearance::light, QStringLiteral("-light")),
             std::pair(RoomAppearance::dark, QStringLiteral("-dark"))}) {
        // The appearance is set before the picture is taken and before the indicator is located,
        // so that each measurement belongs to the appearance it is reported under.
        app.root().theme().setAppearance(appearance);
        person.look(name + suffix);
        const QRect indicator = checkBoxIndicator(box);
        if (const qreal contrast = person.frameContrastOf(box, indicator); contrast < 3.0)
            faint.append(QStringLiteral("%1:1 in %2").arg(contrast, 0, 'f', 2).arg(suffix.mid(1)));
        // The title is what lies to the right of the indicator. QRect::right() is the last column
        // inside the rectangle: an indicator 16 wide at x = 0 has right() 15, so the title starts
        // at 18 and two columns are left between them.
        const QRect title = box.rect().adjusted(indicator.right() + 3, 0, 0, 0);
        if (const qreal contrast = person.contrastOf(box, title); contrast < 4.5)
            faint.append(QStringLiteral("its title at %1:1 in %2").arg(contrast, 0, 'f', 2).arg(suffix.mid(1)));
    }
    // Put back before the verdict is returned, so a failed check leaves the appearance following
    // the system too.
    app.root().theme().setAppearance(RoomAppearance::system);
    if (faint.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << box.text().toStdString()
                                       << "\" stands out faintly: " << faint.join(QStringLiteral(", ")).toStdString();
}

testing::AssertionResult markStandsOutInBothAppearances(AppUnderTest &app, const QWidget &mark, const QString &name)
{
    Person &person = app.person();
    // The mark's geometry is in its parent's coordinates, so the contrast is measured on the
    // parent, which the mark must have. For a mark of 6×6 the area is 12×12: 36 of its 144 pixels
    // are the mark's and 108 the ring's.
    const QWidget &ground = *mark.parentWidget();
    // The mark with a ring of what it is drawn on around it, which most of
    // the picture then shows.
    const QRect around = mark.geometry().adjusted(-3, -3, 3, 3);
    QStringList faint;
    // Visibility is tested before contrast, because a hidden mark would leave just the bare ground
    // to measure; it is reported as gone instead.
    for (const auto &[appearance, suffix] : {std::pair(RoomAppearance::light, QStringLiteral("-light")),
             std::pair(RoomAppearance::dark, QStringLiteral("-dark"))}) {
        app.root().theme().setAppearance(appearance);
        person.look(name + suffix);
        if (!mark.isVisible())
            faint.append(QStringLiteral("gone in ") + suffix.mid(1));
        else if (const qreal contrast = person.contrastOf(ground, around); contrast < 3.0)
            faint.append(QStringLiteral("%1:1 in %2").arg(contrast, 0, 'f', 2).arg(suffix.mid(1)));
    }
    app.root().theme().setAppearance(RoomAppearance::system);
    if (faint.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << Person::describe(&mark).toStdString()
                                       << " stands out faintly: " << faint.join(QStringLiteral(", ")).toStdString();
}

testing::AssertionResult openLinkFromOutside(Person &person, const QString &link)
{
    // Polled from this thread while the other one sends, hence atomic. The plain bool beside it is
    // written before this is set and read here after the join, so the two threads never touch it
    // at once.
    std::atomic<bool> done = false;
    bool sent = false;
    std::thread launch([&] {
        sent = LaunchHandOver::send(LaunchHandOver::defaultSocketPath(), link);
        done = true;
    });
    const testing::AssertionResult taken =
        person.waitUntil([&] { return done.load(); }, QStringLiteral("the link handed over"));
    // Joined before either failure can return: destroying a thread that is still joinable ends the
    // program, and the lambda refers to this function's locals.
    launch.join();
    if (!taken)
        return taken;
    if (!sent)
        return testing::AssertionFailure() << "the running app did not take the link";
    return testing::AssertionSuccess();
}

// Each field is clicked before its text is typed, so the keys go to that field. Success means
// Return was pressed, not that the backend accepted the sign-in; a caller has to wait for what
// follows.
testing::AssertionResult enterSignIn(Person &person, const QString &email, const QString &password)
{
    if (!person.waitToSee(QStringLiteral("Continue with Email")))
        return testing::AssertionFailure() << "no way to sign in by email";
    person.look(QStringLiteral("signed-out"));
    if (auto done = person.click(QStringLiteral("Continue with Email")); !done)
        return done;
    if (auto done = person.click(QStringLiteral("Email")); !done)
        return done;
    person.type(email);
    if (auto done = person.click(QStringLiteral("Password")); !done)
        return done;
    person.type(password);
    person.look(QStringLiteral("sign-in-filled"));
    person.press(Qt::Key_Return);
    return testing::AssertionSuccess();
}

testing::AssertionResult enterDemoUsersSignIn(Person &person)
{
    return enterSignIn(person, QStringLiteral("demo@example.com"), QStringLiteral("quorell-demo"));
}

testing::AssertionResult signInAsDemoUser(Person &person)
{
    if (auto entered = enterDemoUsersSignIn(person); !entered)
        return entered;
    // A row of the sidebar's list, or of the narrow layout's overview.
    if (!person.waitUntil([&] { return person.seesText(QStringLiteral("Weekly planning")); },
            QStringLiteral("the workspace's threads")))
        return testing::AssertionFailure() << "the workspace did not load after signing in";
    person.look(QStringLiteral("workspace"));
    return testing::AssertionSuccess();
}

testing::AssertionResult narrowToTheWyrleSwitcher(Person &person, int height)
{
    person.resizeWindow(QSize(420, height));
    return person.waitUntil([&person] { return !person.seenNamed(QStringLiteral("Switch wyrle")).isEmpty(); },
        QStringLiteral("the narrow layout's wyrle switcher"));
}

testing::AssertionResult switchToStudio(Person &person)
{
    return switchToWyrle(person, QStringLiteral("Studio"));
}

testing::AssertionResult quitWithTheKeyboard(AppUnderTest &app)
{
    // The screen left behind is seen in the other appearance before it goes.
    app.lookInTheOtherAppearance();
    app.person().press(QKeySequence(QStringLiteral("Ctrl+Q")));
    // The outcome is taken before end() is called, which happens even if the app never quit by
    // itself. A road that launches again asks the app for its person anew.
    auto ended = app.person().waitUntil([&] { return app.hasEnded(); }, QStringLiteral("the app to quit"));
    app.end();
    return ended;
}

QPointer<QWidget> openWeeklyPlanning(Person &person)
{
    if (auto clicked = openThread(person, QStringLiteral("Weekly planning")); !clicked) {
        // A step that returns a widget has no room for a reason, so it records the failure here
        // and returns null for the road to assert on.
        ADD_FAILURE() << clicked.message();
        return nullptr;
    }
    return waitForThePlan(person);
}

QPointer<QWidget> waitForThePlan(Person &person)
{
    // Its text view, not its bubble: the bubble's accessible summary holds
    // the whole message, so its edge can be in sight while those words are
    // not. The thread opens at its end, which its asset card and link
    // preview may move past the plan before it was ever drawn.
    const QString end = QStringLiteral("press Ctrl to compare");
    QPointer<QWidget> plan;
    const testing::AssertionResult shown = person.waitUntil(
        [&] {
            // Looked up afresh at each poll. If the lowest widget showing the words is not a text
            // view, the cast gives null and the wait goes on.
            plan = qobject_cast<QTextEdit *>(person.lowestShowing(end));
            return plan && ((person.sees(*plan) && person.seesFully(*plan)) || person.seesEndOfScrollAround(*plan));
        },
        QStringLiteral("the thread at its end with the plan, \"") + end + QLatin1Char('"'));
    if (!shown) {
        ADD_FAILURE() << shown.message();
        return nullptr;
    }
    return plan;
}

QPointer<QWidget> waitForThePlanLoaded(Person &person)
{
    // The plan comes first and the card second; null is returned if either is missing. The pointer
    // also turns null if its view is destroyed while the card is awaited, so the caller checks it.
    const QPointer<QWidget> plan = waitForThePlan(person);
    if (!plan || !person.waitToSeeContaining(QStringLiteral("Planning board layout")))
        return nullptr;
    return plan;
}

testing::AssertionResult scrollToThePlan(Person &person, const QWidget &plan)
{
    if (person.seesEndOf(plan))
        return testing::AssertionSuccess();
    // Exactly one timeline must be in sight, or it would be unclear which to turn the wheel over.
    const QList<QWidget *> column = person.seenNamed(QStringLiteral("TimelineStack"));
    if (column.size() != 1)
        return testing::AssertionFailure() << column.size() << " timelines seen to scroll";
    return person.scrollUntil(
        column.first(), 1, [&] { return person.seesEndOf(plan); }, QStringLiteral("the plan's end"));
}

QString demoReply()
{
    return fake::demo::DemoAgent::replyText();
}

QString demoReplyOpening()
{
    // Gives the whole reply if it is shorter than 36 characters. Messages are sent with a count of
    // the replies showing these words.
    return demoReply().left(36);
}

bool shownWhileRunning(const QString &answer)
{
    // Asks the app's own rule with a running turn that holds just this answer, so the tests keep
    // no copy of its threshold.
    TurnRendererState state = TurnRendererState::initialRunning();
    state.answer = answer;
    return !publishableSegmentText(state).isEmpty();
}

Sent sendMessage(Person &person, const QString &text)
{
    // Counted before anything is typed, so the answer to this message is not among them: with 2
    // here, the new reply is the third. If the composer can't be clicked, the count is still
    // returned, with seen left false.
    Sent sent{.repliesBefore = person.countShowing(demoReplyOpening())};
    if (!person.click(QStringLiteral("Message")))
        return sent;
    person.type(text);
    person.press(Qt::Key_Return);
    const auto seen = person.waitUntil(
        [&] {
            const QWidget *lowest = person.lowestSeenContaining(text);
            // Not the composer, which still held it a moment ago.
            return lowest && lowest->accessibleName() != QStringLiteral("Message");
        },
        QStringLiteral("the bubble of \"") + text + QStringLiteral("\" at once"), 1s);
    // Records a late or absent bubble without stopping; the caller learns of it from the result as
    // well.
    EXPECT_TRUE(seen);
    sent.seen = bool(seen);
    return sent;
}

testing::AssertionResult askThenLookElsewhere(AppUnderTest &app, const QString &text)
{
    Person &person = app.person();
    // Held before sending, so that no piece of the answer can arrive while the planning thread is
    // still open. The pieces are let go once the sent text has left the screen, so the text must
    // be words that the reading list does not show.
    app.agentPieces().hold();
    if (!sendMessage(person, text))
        return testing::AssertionFailure() << "\"" << text.toStdString() << "\" was not sent";
    if (auto opened = openThread(person, QStringLiteral("Reading list")); !opened)
        return opened;
    if (!person.waitUntil([&] { return !person.seesTextContaining(text); },
            QStringLiteral("the reading list on screen")))
        return testing::AssertionFailure() << "the planning thread stayed on screen";
    app.agentPieces().open();
    return testing::AssertionSuccess();
}

testing::AssertionResult signOut(Person &person)
{
    if (auto opened = openSettingsTab(person, QStringLiteral("Account")); !opened)
        return opened;
    if (auto clicked = person.click(person.waitToSee(QStringLiteral("Sign Out"))); !clicked)
        return clicked;
    QWidget *confirmation = nullptr;
    if (auto asked = person.waitUntil(
            [&] {
                confirmation = shownNamed<QWidget>(QStringLiteral("account-sign-out-confirmation"));
                return confirmation != nullptr;
            },
            QStringLiteral("the question before signing out"));
        !asked)
        return asked;
    person.look(QStringLiteral("sign-out-asked"));
    // Searched inside the question alone, since the Account tab behind it has a Sign Out of its
    // own.
    const QList<QWidget *> confirm = person.seenWithTextInside(*confirmation, QStringLiteral("Sign Out"));
    if (confirm.size() != 1)
        return testing::AssertionFailure() << "the question has " << confirm.size() << " Sign Out buttons";
    if (auto clicked = person.click(confirm.first()); !clicked)
        return clicked;
    if (!person.waitToSee(QStringLiteral("Continue with Email")))
        return testing::AssertionFailure() << "the signed-out screen did not show";
    // Settings stay open, asking for a sign-in, in front of the sign-in screen.
    person.look(QStringLiteral("signed-out-settings"));
    if (auto clicked = person.click(QStringLiteral("Sign in to change settings")); !clicked)
        return clicked;
    person.press(Qt::Key_Escape);
    return person.waitUntil([] { return shownSettingsWindow() == nullptr; }, QStringLiteral("Settings closed"));
}

void refuseTheNextTurnTwice(AppUnderTest &app)
{
    const QJsonObject unavailable{{QStringLiteral("detail"), QStringLiteral("service unavailable")}};
    // One refusal for each try. Call this before the message is sent, as both the replies and the
    // expectations below must be in place when the turn is requested.
    app.backend()
        .on("POST", "/api/v1/chat/turns")
        .once(fake::Reply::json(unavailable, 503))
        .once(fake::Reply::json(unavailable, 503));
    app.checks().expectFailedRequest("POST", "/api/v1/chat/turns", 503,
        QStringLiteral("the backend refuses to start the turn, twice"));
    app.checks().expectShown(QStringLiteral("Couldn't start this agent run. Check your connection and try again."),
        QStringLiteral("the card of the message whose turn never started"));
    app.checks().expectShown(QStringLiteral("Stream interrupted"),
        QStringLiteral("the title of the card of the message whose turn never started"));
}

} // namespace quorell::e2e
