#include "tests/e2e/AccessibleReading.h"
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/CaughtPages.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/MenuWatch.h"
#include "tests/e2e/MemorySteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ScreenReader.h"
#include "tests/e2e/ShownWidgets.h"
#include "tests/e2e/ShownWindows.h"
#include "tests/e2e/TasksSteps.h"
#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/demo/DemoAgent.h"
#include "tools/fakebackend/demo/PieceGate.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtGui/QGuiApplication>
#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class HeardStatesRoad : public testing::TestWithParam<QSize>
{
protected:
    void SetUp() override
    {
        if (!ScreenReader::platformHasBridge())
            GTEST_SKIP() << "no AT-SPI bridge on this platform: the road runs on Wayland";
    }
};

using Reads = std::function<bool(const QList<ScreenReader::ReadObject> &)>;
using ReadsOne = std::function<bool(const ScreenReader::ReadObject &)>;

// Every object read is so, and there is one.
Reads each(ReadsOne reads)
{
    return [reads](const QList<ScreenReader::ReadObject> &read) {
        return !read.isEmpty() && std::all_of(read.cbegin(), read.cend(), reads);
    };
}

// One of the objects read is so (one of several Details buttons, say).
Reads one(ReadsOne reads)
{
    return
        [reads](const QList<ScreenReader::ReadObject> &read) { return std::any_of(read.cbegin(), read.cend(), reads); };
}

QString described(const QList<ScreenReader::ReadObject> &read)
{
    QStringList objects;
    for (const ScreenReader::ReadObject &object : read) {
        objects.append(object.role + QStringLiteral(" \"") + object.name + QStringLiteral("\" (") + object.description
            + QStringLiteral(") [") + object.states.join(QStringLiteral(" ")) + u']');
    }
    return objects.isEmpty() ? QStringLiteral("nothing") : objects.join(QStringLiteral("; "));
}

// Waits until the screen reader reads the objects named so of the role as
// `reads` accepts. The reader walks the app's tree at every try, so
// a road asks only for what it checks.
testing::AssertionResult readerHears(Person &person, ScreenReader &reader, const QString &name, const QString &role,
    const Reads &reads, const QString &what)
{
    QList<ScreenReader::ReadObject> read;
    const testing::AssertionResult heard = person.waitUntil(
        [&] {
            read = reader.readNamed(name);
            read.removeIf([&](const ScreenReader::ReadObject &object) { return object.role != role; });
            return reads(read);
        },
        QStringLiteral("the screen reader to hear ") + what);
    if (!heard)
        return testing::AssertionFailure() << heard.message() << "\nit read " << described(read).toStdString();
    return heard;
}

// Waits until the screen reader hears nothing in the state ("busy").
testing::AssertionResult readerHearsNothing(Person &person, ScreenReader &reader, const QString &state)
{
    QList<ScreenReader::ReadObject> read;
    const testing::AssertionResult heard = person.waitUntil(
        [&] {
            read = reader.readInState(state);
            return read.isEmpty();
        },
        QStringLiteral("the screen reader to hear nothing ") + state);
    if (!heard)
        return testing::AssertionFailure() << heard.message() << "\nit read " << described(read).toStdString();
    return heard;
}

Reads describedAs(const QString &part)
{
    return each([part](const ScreenReader::ReadObject &object) { return object.description.contains(part); });
}

// Where the first object read that `is` accepts stands in the tree's order,
// -1 when none does.
qsizetype firstWhere(const QList<ScreenReader::ReadObject> &read, const ReadsOne &is)
{
    const auto found = std::find_if(read.cbegin(), read.cend(), is);
    return found == read.cend() ? -1 : qsizetype(found - read.cbegin());
}

ReadsOne ofRole(const QString &role, const QString &namePart)
{
    return
        [=](const ScreenReader::ReadObject &object) { return object.role == role && object.name.contains(namePart); };
}

// Waits until the objects of the roles, read in the tree's order, are as
// `reads` accepts.
testing::AssertionResult readerReadsInOrder(Person &person, ScreenReader &reader, const QStringList &roles,
    const Reads &reads, const QString &what)
{
    QList<ScreenReader::ReadObject> read;
    const testing::AssertionResult heard = person.waitUntil(
        [&] {
            read = reader.readRoles(roles);
            return reads(read);
        },
        QStringLiteral("the screen reader to read ") + what);
    if (!heard)
        return testing::AssertionFailure() << heard.message() << "\nit read " << described(read).toStdString();
    return heard;
}

// The objects `first` accepts come before those `then` accepts.
Reads before(ReadsOne first, ReadsOne then)
{
    return [first, then](const QList<ScreenReader::ReadObject> &read) {
        const qsizetype at = firstWhere(read, first);
        const qsizetype next = firstWhere(read, then);
        return at >= 0 && next > at;
    };
}

// While a screen reader listens, every key waits for the registry: the Tab
// cycle is walked on the roads without one.
void lookWithTheReader(AppUnderTest &app, const QString &name)
{
    app.checks().waiveNextLook(ScreenCheck::tabCycle, QStringLiteral("keys wait for the screen reader's registry"));
    app.person().look(name);
}

// What the screen reader was told so far, each as its role and name.
QStringList toldSoFar(ScreenReader &reader)
{
    QStringList told;
    for (const ScreenReader::HeardAnnouncement &announcement : reader.announcements())
        told.append(announcement.role + u' ' + announcement.name);
    return told;
}

// How often the screen reader was told the text as a notification.
int toldAsNotification(ScreenReader &reader, const QString &text)
{
    const QList<ScreenReader::HeardAnnouncement> &told = reader.announcements();
    return int(std::count_if(told.cbegin(), told.cend(), [&](const ScreenReader::HeardAnnouncement &announcement) {
        return announcement.role == QLatin1String("notification") && announcement.name == text;
    }));
}

// Waits until the screen reader has been told the text so often, as a
// notification, wherever the focus was.
testing::AssertionResult readerIsTold(Person &person, ScreenReader &reader, const QString &text, int times)
{
    const testing::AssertionResult told = person.waitUntil([&] { return toldAsNotification(reader, text) >= times; },
        QStringLiteral("the screen reader to be told \"%1\" %2 times").arg(text).arg(times));
    if (!told) {
        const QStringList heard = toldSoFar(reader);
        return testing::AssertionFailure()
            << told.message() << "\nit was told "
            << (heard.isEmpty() ? QStringLiteral("nothing") : heard.join(QStringLiteral("; "))).toStdString();
    }
    return told;
}

// A person whose sign-in fails hears why while the focus stays in the form,
// hears it again when the next try fails alike, and reads it where it shows.
TEST_P(HeardStatesRoad, APersonHearsWhyTheirSignInFailed)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-sign-in-failure"));
    app.checks().expectFailedRequest("POST", "/v1/accounts:signInWithPassword", 400,
        QStringLiteral("the identity service refuses a wrong password"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Continue with Email")));
    ASSERT_TRUE(screenReader.start());

    ASSERT_TRUE(person.click(QStringLiteral("Continue with Email")));
    ASSERT_TRUE(person.click(QStringLiteral("Email")));
    person.type(QStringLiteral("demo@example.com"));
    // With a screen reader on, each key goes round its registry first: the
    // person sees the address typed out before they move on.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("demo@example.com")));
    ASSERT_TRUE(person.click(QStringLiteral("Password")));
    person.type(QStringLiteral("not-the-password"));
    const QString refused = QStringLiteral("Invalid email or password.");
    for (int tries = 1; tries <= 2; ++tries) {
        person.press(Qt::Key_Return);
        EXPECT_TRUE(readerIsTold(person, screenReader, refused, tries));
        EXPECT_TRUE(person.waitToSee(refused));
    }
    // Once a try: a refusal is not told twice over.
    EXPECT_EQ(toldAsNotification(screenReader, refused), 2);
    // Read where it shows, above the form's buttons.
    const QString label = QStringLiteral("label");
    const QString button = QStringLiteral("push button");
    EXPECT_TRUE(readerReadsInOrder(person, screenReader, {label, button},
        before(ofRole(label, refused), ofRole(button, QStringLiteral("Sign In"))),
        QStringLiteral("the refusal above Sign In")));
    lookWithTheReader(app, QStringLiteral("sign-in-refused"));
    ASSERT_TRUE(screenReader.stop());
}

QString heardFocuses(ScreenReader &reader);

// The last focus the screen reader heard is on an object of that name.
bool lastHeardFocusIs(ScreenReader &reader, const QString &name)
{
    const QList<ScreenReader::HeardFocus> &heard = reader.focuses();
    return !heard.isEmpty() && heard.last().name == name;
}

// A person with a screen reader hears where the keyboard is as they sign
// in: on the page named for it as the email form opens, back where they
// tried from after a refused try (Return in the password field, Space on
// Sign In), and in the workspace once in.
TEST_P(HeardStatesRoad, APersonHearsTheFocusAsTheySignIn)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-sign-in-focus"));
    app.checks().expectFailedRequest("POST", "/v1/accounts:signInWithPassword", 400,
        QStringLiteral("the identity service refuses a wrong password"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Continue with Email")));
    ASSERT_TRUE(screenReader.start());

    ASSERT_TRUE(person.click(QStringLiteral("Continue with Email")));
    EXPECT_TRUE(person.waitUntil([&] { return lastHeardFocusIs(screenReader, QStringLiteral("Sign In")); },
        QStringLiteral("the reader to hear the focus on the Sign In page")))
        << "heard " << heardFocuses(screenReader).toStdString();

    ASSERT_TRUE(person.click(QStringLiteral("Email")));
    person.type(QStringLiteral("demo@example.com"));
    // With a screen reader on, each key goes round its registry first: the
    // person sees the address typed out before they move on.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("demo@example.com")));
    ASSERT_TRUE(person.click(QStringLiteral("Password")));
    person.type(QStringLiteral("not-the-password"));
    person.press(Qt::Key_Return);
    ASSERT_TRUE(readerIsTold(person, screenReader, QStringLiteral("Invalid email or password."), 1));
    const auto inPassword = [&] {
        return person.focus() && accessibleName(*person.focus()) == QLatin1String("Password")
            && lastHeardFocusIs(screenReader, QStringLiteral("Password"));
    };
    EXPECT_TRUE(person.waitUntil(inPassword, QStringLiteral("the focus back in the password field")))
        << "on " << Person::describe(person.focus()).toStdString() << "; heard "
        << heardFocuses(screenReader).toStdString();

    // Tried again with Space on Sign In: refused, the focus comes back to it.
    const QPointer<QWidget> signIn = person.seenNamed(QStringLiteral("signin-submit")).value(0);
    ASSERT_TRUE(signIn);
    for (int presses = 0; presses < 10 && person.focus() != signIn; ++presses) {
        const QPointer<QWidget> before = person.focus();
        person.press(Qt::Key_Tab);
        ASSERT_TRUE(person.waitUntil([&] { return person.focus() != before; },
            QStringLiteral("Tab to move the focus on from ") + Person::describe(before)));
    }
    ASSERT_EQ(person.focus(), signIn) << "Tab never reached Sign In";
    person.press(Qt::Key_Space);
    ASSERT_TRUE(readerIsTold(person, screenReader, QStringLiteral("Invalid email or password."), 2));
    const auto onSignIn = [&] {
        const QList<ScreenReader::HeardFocus> &heard = screenReader.focuses();
        return person.focus() == signIn && !heard.isEmpty() && heard.last().name == QLatin1String("Sign In")
            && heard.last().role == QLatin1String("push button");
    };
    EXPECT_TRUE(person.waitUntil(onSignIn, QStringLiteral("the focus back on Sign In")))
        << "on " << Person::describe(person.focus()).toStdString() << "; heard "
        << heardFocuses(screenReader).toStdString();
    ASSERT_TRUE(person.clickNamed(QStringLiteral("signin-password-field")));

    person.press(Qt::Key_A, Qt::ControlModifier);
    person.type(QStringLiteral("quorell-demo"));
    const qsizetype heardBefore = screenReader.focuses().size();
    person.press(Qt::Key_Return);
    ASSERT_TRUE(person.waitUntil([&] { return person.seesText(QStringLiteral("Weekly planning")); },
        QStringLiteral("the workspace")));
    EXPECT_TRUE(person.waitUntil(
        [&] {
            return screenReader.focuses().size() > heardBefore && person.focus()
                && !accessibleName(*person.focus()).isEmpty()
                && lastHeardFocusIs(screenReader, accessibleName(*person.focus()));
        },
        QStringLiteral("the reader to hear the focus in the workspace")))
        << "on " << Person::describe(person.focus()).toStdString() << "; heard "
        << heardFocuses(screenReader).toStdString();
    lookWithTheReader(app, QStringLiteral("signed-in-focus"));
    ASSERT_TRUE(screenReader.stop());
}

// A person making an account with a screen reader hears which of the
// password's rules what they typed meets, as the rules show it.
TEST_P(HeardStatesRoad, APersonHearsWhichRulesTheirNewPasswordMeets)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-password-rules"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Continue with Email")));
    ASSERT_TRUE(screenReader.start());

    ASSERT_TRUE(person.click(QStringLiteral("Continue with Email")));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("signin-mode-switch")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Confirm Password")));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("signin-password-field")));
    person.type(QStringLiteral("Abcdefgh1"));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("1 number"), QStringLiteral("label"),
        describedAs(QStringLiteral("Met")), QStringLiteral("the number rule met")));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("1 special character"), QStringLiteral("label"),
        describedAs(QStringLiteral("Not met")), QStringLiteral("the special character rule not met")));
    lookWithTheReader(app, QStringLiteral("password-rules"));
    ASSERT_TRUE(screenReader.stop());
}

// A person with a screen reader hears the states the rows, cards and tabs
// show: a draft left in a thread, a reply unread, what the automations did while they were
// away, whether an approval's details are open, and which Settings tab is
// the current one.
TEST_P(HeardStatesRoad, APersonHearsTheStatesTheySee)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-states"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(screenReader.start());

    // A message begun and left: the thread's rows say so.
    ASSERT_TRUE(openThread(person, QStringLiteral("Reading list")));
    ASSERT_TRUE(person.click(QStringLiteral("Message")));
    person.type(QStringLiteral("A note for later"));
    ASSERT_TRUE(openTheOverview(person));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("While you were away")));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Reading list"), QStringLiteral("list item"),
        describedAs(QStringLiteral("Unsent message")), QStringLiteral("the draft left in Reading list")));
    // A reply not yet read: the thread's rows say so until it is opened.
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Weekly planning"), QStringLiteral("list item"),
        describedAs(QStringLiteral("Unread")), QStringLiteral("the reply unread in Weekly planning")));
    // What the automations did, as their rows show it under the title.
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Morning digest"), QStringLiteral("push button"),
        describedAs(QStringLiteral("Ran and wrote to Weekly planning")), QStringLiteral("the digest's run")));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Friday notes review"), QStringLiteral("push button"),
        describedAs(QStringLiteral("Skipped")), QStringLiteral("the review skipped")));
    lookWithTheReader(app, QStringLiteral("overview"));

    // An approval's Details opens as a disclosure does.
    ASSERT_TRUE(openWeeklyPlanning(person));
    ASSERT_TRUE(sendMessage(person, QStringLiteral("Please approve a search of my notes")));
    const QPointer<QWidget> asked = person.waitToSeeContaining(QStringLiteral("Search your notes?"));
    ASSERT_TRUE(asked);
    const QPointer<QWidget> card = Person::around(asked, QStringLiteral("ApprovalBlock"));
    ASSERT_TRUE(card);
    const auto expanded = [](bool open) {
        return one([open](const ScreenReader::ReadObject &object) {
            return object.has(QStringLiteral("expandable")) && object.has(QStringLiteral("expanded")) == open;
        });
    };
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Details"), QStringLiteral("push button"),
        expanded(false), QStringLiteral("the approval's Details closed")));
    // The thread's agent hand-offs, off.
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Agent hand-offs"), QStringLiteral("button menu"),
        describedAs(QStringLiteral("Off")), QStringLiteral("the hand-offs off")));
    const QList<QWidget *> details = person.seenWithTextInside(*card, QStringLiteral("Details"));
    ASSERT_EQ(details.size(), 1);
    ASSERT_TRUE(person.click(details.first()));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Details"), QStringLiteral("push button"),
        expanded(true), QStringLiteral("the approval's Details open")));
    lookWithTheReader(app, QStringLiteral("details-open"));

    // The current Settings tab is the selected one, and the one chosen next.
    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Notifications")));
    QList<ScreenReader::ReadObject> tabs;
    const auto selectedTabs = [&] {
        tabs = screenReader.readRole(QStringLiteral("page tab"));
        QStringList selected;
        for (const ScreenReader::ReadObject &tab : tabs) {
            if (tab.has(QStringLiteral("selected")))
                selected.append(tab.name);
        }
        return selected;
    };
    EXPECT_TRUE(person.waitUntil([&] { return selectedTabs() == QStringList{QStringLiteral("Notifications")}; },
        QStringLiteral("the screen reader to hear the Notifications tab selected")))
        << "the tabs read " << described(tabs).toStdString();
    lookWithTheReader(app, QStringLiteral("settings-tab"));
    ASSERT_TRUE(screenReader.stop());
}

// Waits until the screen reader reads the app's one window (a frame) by
// that title.
testing::AssertionResult readerHearsTheWindowTitled(Person &person, ScreenReader &reader, const QString &title)
{
    QList<ScreenReader::ReadObject> frames;
    const testing::AssertionResult heard = person.waitUntil(
        [&] {
            frames = reader.readRole(QStringLiteral("frame"));
            return frames.size() == 1 && frames.first().name == title;
        },
        QStringLiteral("the screen reader to hear the window titled \"%1\"").arg(title));
    if (!heard)
        return testing::AssertionFailure() << heard.message() << "\nit read " << described(frames).toStdString();
    return heard;
}

// A person with a screen reader hears from the window's title where they
// are, in either layout: the wyrle and the thread or place shown.
TEST_P(HeardStatesRoad, TheWindowTitleTellsWhereThePersonIs)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-window-title"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(screenReader.start());

    ASSERT_TRUE(openThread(person, QStringLiteral("Reading list")));
    EXPECT_TRUE(readerHearsTheWindowTitled(person, screenReader, QStringLiteral("Personal — Reading list")));
    ASSERT_TRUE(openPlace(person, QStringLiteral("Tasks")));
    EXPECT_TRUE(readerHearsTheWindowTitled(person, screenReader, QStringLiteral("Personal — Tasks")));
    ASSERT_TRUE(openTheOverview(person));
    EXPECT_TRUE(readerHearsTheWindowTitled(person, screenReader, QStringLiteral("Personal — Overview")));
    lookWithTheReader(app, QStringLiteral("overview"));
    ASSERT_TRUE(screenReader.stop());
}

// Signed out, the window is titled for the app, not for the thread the
// person had open.
TEST_P(HeardStatesRoad, TheSignedOutWindowIsTitledForTheApp)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-signed-out-title"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openThread(person, QStringLiteral("Reading list")));
    ASSERT_TRUE(signOut(person));
    ASSERT_TRUE(screenReader.start());

    EXPECT_TRUE(readerHearsTheWindowTitled(person, screenReader, QStringLiteral("Quorell")));
    lookWithTheReader(app, QStringLiteral("signed-out"));
    ASSERT_TRUE(screenReader.stop());
}

// While the agent works on a reply, a screen reader hears the turn busy, and
// no longer once the reply is written.
TEST_P(HeardStatesRoad, APersonHearsARunningTurnBusy)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-busy-turn"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(screenReader.start());

    ASSERT_TRUE(openThread(person, QStringLiteral("Reading list")));
    app.agentPieces().hold();
    ASSERT_TRUE(sendMessage(person, QStringLiteral("What should I read first?")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Stop")));
    QList<ScreenReader::ReadObject> busy;
    EXPECT_TRUE(person.waitUntil(
        [&] {
            busy = screenReader.readInState(QStringLiteral("busy"));
            return std::any_of(busy.cbegin(), busy.cend(),
                [](const ScreenReader::ReadObject &object) { return object.role == QLatin1String("panel"); });
        },
        QStringLiteral("the screen reader to hear the running turn busy")))
        << "it read " << described(busy).toStdString();
    lookWithTheReader(app, QStringLiteral("turn-running"));

    app.agentPieces().open();
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Stop")); },
        QStringLiteral("the reply written"), kReplyDeadline));
    EXPECT_TRUE(readerHearsNothing(person, screenReader, QStringLiteral("busy")));
    lookWithTheReader(app, QStringLiteral("turn-done"));
    ASSERT_TRUE(screenReader.stop());
}

// In the composer a screen reader hears one thing focused, the message
// field, and that field once: its placeholder is no second "Message".
TEST_P(HeardStatesRoad, TheComposerIsHeardAsOneFocusedField)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-composer"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(screenReader.start());

    ASSERT_TRUE(openThread(person, QStringLiteral("Reading list")));
    ASSERT_TRUE(person.click(QStringLiteral("Message")));
    QList<ScreenReader::ReadObject> focused;
    EXPECT_TRUE(person.waitUntil(
        [&] {
            focused = screenReader.readInState(QStringLiteral("focused"));
            return focused.size() == 1 && focused.first().role == QLatin1String("text")
                && focused.first().name == QLatin1String("Message");
        },
        QStringLiteral("the screen reader to hear the message field alone focused")))
        << "it read " << described(focused).toStdString();
    const QList<ScreenReader::ReadObject> named = screenReader.readNamed(QStringLiteral("Message"));
    EXPECT_EQ(named.size(), 1) << "it read " << described(named).toStdString();
    lookWithTheReader(app, QStringLiteral("composer-focused"));
    ASSERT_TRUE(screenReader.stop());
}

// A Settings page read by a screen reader that trusts each object's own
// state holds nothing showing inside a closed popup or a hidden part.
TEST_P(HeardStatesRoad, ASettingsPageReadsNothingShownInsideAHiddenPart)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-settings-hidden"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(screenReader.start());

    for (const QString &tab : {QStringLiteral("AI"), QStringLiteral("Appearance"), QStringLiteral("Notifications")}) {
        ASSERT_TRUE(openSettingsTab(person, tab));
        // Nor an object of no role a reader can tell (the AI connections'
        // column titles stood under one).
        const QList<ScreenReader::ReadObject> roleless = screenReader.readRole(QStringLiteral("invalid"));
        EXPECT_TRUE(roleless.isEmpty()) << tab.toStdString() << " read " << described(roleless).toStdString();
        QList<ScreenReader::ReadObject> read;
        EXPECT_TRUE(person.waitUntil(
            [&] {
                read = screenReader.readShownUnderHidden();
                return read.isEmpty();
            },
            QStringLiteral("the screen reader to read nothing shown inside a hidden part")))
            << tab.toStdString() << " read " << described(read).toStdString();
    }
    // Opened, a popup's rows read as they show.
    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Appearance")));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("appearance.appearance")));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Dark"), QStringLiteral("list item"),
        one([](const ScreenReader::ReadObject &row) { return row.has(QStringLiteral("showing")); }),
        QStringLiteral("the open popup's Dark")));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(screenReader.stop());
}

// A person with a screen reader meets each Settings tab's name as the first
// heading of its page, as the tab bar names the page to a sighted person.
TEST_P(HeardStatesRoad, EachSettingsTabIsHeadedByItsName)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-settings-tab-headings"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(screenReader.start());

    const QString heading = QStringLiteral("heading");
    const QString frame = QStringLiteral("frame");
    for (const QString &tab : {QStringLiteral("AI"), QStringLiteral("Apps"), QStringLiteral("Learning"),
             QStringLiteral("Usage"), QStringLiteral("This Computer"), QStringLiteral("Appearance"),
             QStringLiteral("Notifications"), QStringLiteral("Account"), QStringLiteral("About")}) {
        ASSERT_TRUE(openSettingsTab(person, tab));
        // The first heading inside the Settings window.
        EXPECT_TRUE(readerReadsInOrder(
            person, screenReader, {frame, heading},
            [&](const QList<ScreenReader::ReadObject> &read) {
                const qsizetype window = firstWhere(read, [&](const ScreenReader::ReadObject &object) {
                    return object.role == frame && object.name == QLatin1String("Settings");
                });
                return window >= 0 && window + 1 < read.size() && read[window + 1].role == heading
                    && read[window + 1].name == tab;
            },
            tab + QStringLiteral(" as its page's first heading")));
    }
    lookWithTheReader(app, QStringLiteral("settings-tab-heading"));
    ASSERT_TRUE(screenReader.stop());
}

// While the activity loads, a screen reader hears its page busy, by name,
// and no longer once it has come.
TEST_P(HeardStatesRoad, APersonHearsTheActivityLoadingBusy)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-activity-loading"));
    // The workspace asks for the activity as it opens: it waits from then.
    const std::shared_ptr<fake::Gate> held = app.backend().on("GET", "/api/v1/activity").hold();
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(person.waitUntil([&] { return held->hasArrived(); }, QStringLiteral("the activity asked for")));
    ASSERT_TRUE(screenReader.start());

    ASSERT_TRUE(person.click(QStringLiteral("Activity")));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Loading activity"), QStringLiteral("panel"),
        each([](const ScreenReader::ReadObject &page) { return page.has(QStringLiteral("busy")); }),
        QStringLiteral("the activity loading busy")));
    lookWithTheReader(app, QStringLiteral("activity-loading"));

    held->release(fake::Reply::json(QJsonObject{}));
    EXPECT_TRUE(readerHearsNothing(person, screenReader, QStringLiteral("busy")));
    lookWithTheReader(app, QStringLiteral("activity-loaded"));
    ASSERT_TRUE(screenReader.stop());
}

// A person with a screen reader reads a thread's messages as they show: each
// by its author and its words, without the markdown they were written in, a
// table as a table and a link as a link, and an answer that came while they watched after the question it answers.
TEST_P(HeardStatesRoad, APersonReadsAThreadInTheOrderItShows)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-thread-order"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(screenReader.start());
    ASSERT_TRUE(openWeeklyPlanning(person));

    const QStringList messages{QStringLiteral("panel")};
    EXPECT_TRUE(readerReadsInOrder(person, screenReader, messages, one([](const ScreenReader::ReadObject &object) {
        return object.name.startsWith(QStringLiteral("Assistant message"))
            && object.name.contains(QStringLiteral(
                "This week's plan. Here is how I would split it, most urgent first. The quarterly review"))
            && object.name.contains(QStringLiteral("Not checked: Draft the review before Thursday. Not checked: Ask"));
    }),
        QStringLiteral("the plan by its words")));
    for (const ScreenReader::ReadObject &panel : screenReader.readRoles(messages)) {
        QStringList markdown{QStringLiteral("## "), QStringLiteral("**"), QStringLiteral("- [x]"),
            QStringLiteral("<u>"), QStringLiteral("|--")};
        markdown.removeIf([&](const QString &markup) { return !panel.name.contains(markup); });
        EXPECT_TRUE(markdown.isEmpty()) << "read with " << markdown.join(u' ').toStdString() << ": "
                                        << panel.name.left(80).toStdString();
    }

    // Its budget is a table of headed columns.
    const QString header = QStringLiteral("column header");
    const QString cell = QStringLiteral("cell");
    EXPECT_TRUE(readerReadsInOrder(
        person, screenReader, {QStringLiteral("table"), header, cell},
        [&](const QList<ScreenReader::ReadObject> &read) {
            return firstWhere(read, ofRole(QStringLiteral("table"), QString())) >= 0
                && before(ofRole(header, QStringLiteral("Item")), ofRole(header, QStringLiteral("Notes")))(read)
                && before(ofRole(header, QStringLiteral("Notes")), ofRole(cell, QStringLiteral("Venue")))(read)
                && before(ofRole(cell, QStringLiteral("Venue")), ofRole(cell, QStringLiteral("2,400")))(read)
                && before(ofRole(cell, QStringLiteral("2,400")), ofRole(cell, QStringLiteral("Travel")))(read);
        },
        QStringLiteral("the budget as a table")));
    // Read as one table, named by its size: each cell by its row and column,
    // where it is drawn, a row's cells side by side, a cell's link one a
    // reader presses.
    const QList<ScreenReader::ReadObject> tables = screenReader.readTables();
    const auto budget = std::find_if(tables.cbegin(), tables.cend(),
        [](const ScreenReader::ReadObject &table) { return table.name == u"Table, 3 rows, 3 columns"; });
    ASSERT_NE(budget, tables.cend()) << described(tables).toStdString();
    QStringList cells;
    for (const ScreenReader::ReadCell &cell : budget->cells) {
        cells.append(QStringLiteral("%1,%2 %3 %4").arg(cell.row).arg(cell.column).arg(cell.role, cell.name));
        EXPECT_TRUE(budget->extents.contains(cell.extents)) << cell.name.toStdString() << " lies outside its table";
        EXPECT_FALSE(cell.extents.isEmpty()) << cell.name.toStdString();
    }
    EXPECT_EQ(cells,
        (QStringList{u"-1,0 column header Item"_s, u"-1,1 column header Cost"_s, u"-1,2 column header Notes"_s,
            u"0,0 cell Venue"_s, u"0,1 cell 2,400"_s, u"0,2 cell two days, half board"_s, u"1,0 cell Travel"_s,
            u"1,1 cell 1,150"_s, u"1,2 cell train, flights"_s, u"2,0 cell Workshop kit"_s, u"2,1 cell 180"_s,
            u"2,2 cell "_s}));
    ASSERT_EQ(budget->cells.size(), 12);
    for (qsizetype index = 1; index < budget->cells.size(); ++index) {
        const QRect before = budget->cells.at(index - 1).extents;
        const QRect cell = budget->cells.at(index).extents;
        if (index % 3 != 0)
            EXPECT_TRUE(cell.top() == before.top() && cell.left() >= before.right()) << "side by side in a row";
        else
            EXPECT_GE(cell.top(), before.bottom()) << "a row under the one before";
    }
    const QList<ScreenReader::ReadChild> notes = budget->cells.at(5).children;
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first().role, u"link"_s);
    EXPECT_EQ(notes.first().name, u"half board"_s);
    EXPECT_TRUE(notes.first().actions.contains(u"Press"_s)) << notes.first().actions.join(u' ').toStdString();
    // The table as a person sees it, scrolled to.
    QWidget *timeline = person.seenNamed(u"workspace-timeline"_s).value(0);
    ASSERT_NE(timeline, nullptr);
    const auto wholeTableSeen = [&] {
        const QWidget *grid = person.seenNamed(u"markdown-table-grid"_s).value(0);
        return grid && grid->visibleRegion().boundingRect() == grid->rect();
    };
    EXPECT_TRUE(person.scrollUntil(timeline, 1, wholeTableSeen, u"the whole budget table"_s));
    lookWithTheReader(app, u"budget-table"_s);

    // Its web link is a link, in the plan.
    EXPECT_TRUE(readerReadsInOrder(person, screenReader, {QStringLiteral("link")},
        one(ofRole(QStringLiteral("link"), QStringLiteral("https://example.com/offsite-venues"))),
        QStringLiteral("the venues' link")));

    const QList<ScreenReader::ReadObject> earlier = screenReader.readRoles(messages);
    const QString question = QStringLiteral("What matters most this week?");
    ASSERT_TRUE(sendMessage(person, question));
    ASSERT_TRUE(person.waitToSeeContaining(demoReplyOpening(), kReplyDeadline));
    // The answer saved, as it stays: its time shown under it.
    const auto savedAnswer = [&](const ScreenReader::ReadObject &object) {
        return object.name.startsWith(QStringLiteral("Assistant message"))
            && object.description.contains(QStringLiteral("Timestamp"))
            && std::none_of(earlier.cbegin(), earlier.cend(),
                [&](const ScreenReader::ReadObject &old) { return old.name == object.name; });
    };
    ASSERT_TRUE(
        readerReadsInOrder(person, screenReader, messages, one(savedAnswer), QStringLiteral("the answer saved")));
    const QList<ScreenReader::ReadObject> read = screenReader.readRoles(messages);
    EXPECT_TRUE(before(ofRole(QStringLiteral("panel"), question), savedAnswer)(read))
        << "the answer is read before its question: " << described(read).toStdString();
    lookWithTheReader(app, QStringLiteral("thread-order"));
    ASSERT_TRUE(screenReader.stop());
}

// A person with a screen reader moves by headings through the screens made
// of sections, meets each section's heading before what it holds, and hears
// each control by what it shows.
TEST_P(HeardStatesRoad, APersonMovesThroughTheSectionsByTheirHeadings)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-headings"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(screenReader.start());
    const QString heading = QStringLiteral("heading");

    // The overview's last section.
    ASSERT_TRUE(openTheOverview(person));
    EXPECT_TRUE(readerReadsInOrder(person, screenReader, {heading, QStringLiteral("list")},
        before(ofRole(heading, QStringLiteral("Earlier")), ofRole(QStringLiteral("list"), QStringLiteral("Earlier"))),
        QStringLiteral("Earlier above its threads")));

    // Memory: each page's entries under its heading.
    ASSERT_TRUE(openMemory(person));
    const QStringList memory{heading, QStringLiteral("list item")};
    const ReadsOne aboutMe = ofRole(heading, QStringLiteral("About me"));
    const ReadsOne myEntry = ofRole(QStringLiteral("list item"), QStringLiteral("Prefers short answers"));
    const ReadsOne purpose = ofRole(heading, QStringLiteral("What this wyrle is for"));
    const ReadsOne purposeEntry = ofRole(QStringLiteral("list item"), QStringLiteral("Keep my work and home life"));
    EXPECT_TRUE(readerReadsInOrder(
        person, screenReader, memory,
        [&](const QList<ScreenReader::ReadObject> &read) {
            return before(aboutMe, myEntry)(read) && before(myEntry, purpose)(read)
                && before(purpose, purposeEntry)(read);
        },
        QStringLiteral("each entry under its page's heading")));
    // The document's entry offers its removal by the words it shows.
    ASSERT_TRUE(scrollMemoryTo(person, QStringLiteral("Launch checklist")));
    ASSERT_TRUE(person.click(person.waitToSeeContaining(QStringLiteral("Launch checklist"))));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Remove Document from Memory\u2026"),
        QStringLiteral("push button"), one([](const ScreenReader::ReadObject &) { return true; }),
        QStringLiteral("the document's removal by its words")));
    lookWithTheReader(app, QStringLiteral("memory-headings"));

    // Assets: the library's sections.
    ASSERT_TRUE(openTheOverview(person));
    ASSERT_TRUE(openPlace(person, QStringLiteral("Assets")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seesText(QStringLiteral("Launch checklist")); },
        QStringLiteral("to see the Launch checklist asset")));
    // The list's sections: each heading, then its rows as a table of that name.
    const QString table = QStringLiteral("table");
    const ReadsOne needsReview = ofRole(heading, QStringLiteral("Needs review"));
    const ReadsOne needsReviewRows = ofRole(table, QStringLiteral("Needs review"));
    const ReadsOne everythingElse = ofRole(heading, QStringLiteral("Everything else"));
    const ReadsOne everythingElseRows = ofRole(table, QStringLiteral("Everything else"));
    EXPECT_TRUE(readerReadsInOrder(
        person, screenReader, {heading, table},
        [&](const QList<ScreenReader::ReadObject> &read) {
            return before(needsReview, needsReviewRows)(read) && before(needsReviewRows, everythingElse)(read)
                && before(everythingElse, everythingElseRows)(read);
        },
        QStringLiteral("each of the list's headings before its rows")));
    lookWithTheReader(app, QStringLiteral("asset-list-headings"));
    // An asset's sheet: its files under a heading.
    ASSERT_TRUE(person.click(person.waitToSeeItem(QStringLiteral("Launch checklist"))));
    EXPECT_TRUE(readerReadsInOrder(person, screenReader, {heading}, one(ofRole(heading, QStringLiteral("Files"))),
        QStringLiteral("the asset's Files heading")));
    lookWithTheReader(app, QStringLiteral("asset-sheet-headings"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(
        person.waitUntil([&] { return person.seesText(QStringLiteral("Grid")); }, QStringLiteral("the library again")));
    // The grid's sections.
    ASSERT_TRUE(person.click(QStringLiteral("Grid")));
    EXPECT_TRUE(readerReadsInOrder(
        person, screenReader, {heading},
        [&](const QList<ScreenReader::ReadObject> &read) {
            return firstWhere(read, ofRole(heading, QStringLiteral("Needs review"))) >= 0
                && firstWhere(read, ofRole(heading, QStringLiteral("Everything else"))) >= 0;
        },
        QStringLiteral("the library's sections as headings")));
    lookWithTheReader(app, QStringLiteral("asset-headings"));

    // Settings: a tab's sections, the heading above its rows.
    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Appearance")));
    EXPECT_TRUE(readerReadsInOrder(person, screenReader, {heading, QStringLiteral("label")},
        before(ofRole(heading, QStringLiteral("Typography")), ofRole(QStringLiteral("label"), QStringLiteral("Voice"))),
        QStringLiteral("Typography above its rows")));
    lookWithTheReader(app, QStringLiteral("settings-headings"));
    ASSERT_TRUE(screenReader.stop());
}

// Presses Tab, or Shift+Tab going back, and waits until the focus the
// screen reader heard last is where the focus went: the name it heard,
// empty (with a failure) when it heard otherwise.
QString tabAndHear(Person &person, ScreenReader &reader, bool back = false)
{
    const qsizetype heard = reader.focuses().size();
    if (back)
        person.press(Qt::Key_Backtab, Qt::ShiftModifier);
    else
        person.press(Qt::Key_Tab);
    const auto heardWhereItWent = [&] {
        return reader.focuses().size() > heard && person.focus()
            && lastHeardFocusIs(reader, accessibleName(*person.focus()));
    };
    if (const testing::AssertionResult moved =
            person.waitUntil(heardWhereItWent, QStringLiteral("the reader to hear where Tab went"));
        !moved) {
        ADD_FAILURE() << moved.message() << "\non " << Person::describe(person.focus()).toStdString() << "; heard "
                      << heardFocuses(reader).toStdString();
        return {};
    }
    return reader.focuses().last().name;
}

// A person with a screen reader Tabs from a memory entry through its Edit
// and Forget to the next entry, and Shift+Tab takes them back the same way.
TEST_P(HeardStatesRoad, ShiftTabGoesBackThroughAMemoryEntrysButtons)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-memory-tab"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openMemory(person));
    ASSERT_TRUE(screenReader.start());

    const QString entry = QStringLiteral("Prefers short answers");
    QString heard;
    for (int presses = 0; presses < 80 && !heard.contains(entry); ++presses) {
        heard = tabAndHear(person, screenReader);
        ASSERT_FALSE(heard.isEmpty());
    }
    ASSERT_TRUE(heard.contains(entry)) << "Tab never reached the entry";
    QStringList forward{heard};
    for (int presses = 0; presses < 3; ++presses)
        forward.append(tabAndHear(person, screenReader));
    EXPECT_EQ(forward.mid(1, 2), (QStringList{QStringLiteral("Edit"), QStringLiteral("Forget")}))
        << "heard " << forward.join(QStringLiteral(" \u2192 ")).toStdString();
    QStringList back{forward.last()};
    for (int presses = 0; presses < 3; ++presses)
        back.prepend(tabAndHear(person, screenReader, true));
    EXPECT_EQ(back, forward) << "heard back " << back.join(QStringLiteral(" \u2190 ")).toStdString();
    lookWithTheReader(app, QStringLiteral("memory-tab"));
    ASSERT_TRUE(screenReader.stop());
}

// A person with a screen reader who has moved on from the assets table hears
// none of its cells focused: only where the focus is.
TEST_P(HeardStatesRoad, TheAssetsTableTellsNoFocusedCellOnceTheFocusLeft)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-assets-focus"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openPlace(person, QStringLiteral("Assets")));
    ASSERT_TRUE(screenReader.start());

    const auto focusedCells = [&] {
        QList<ScreenReader::ReadObject> focused = screenReader.readInState(QStringLiteral("focused"));
        focused.removeIf([](const ScreenReader::ReadObject &object) { return object.role != QLatin1String("cell"); });
        return focused;
    };
    // A row chosen: while the table has the keyboard, its row's cell is focused.
    ASSERT_TRUE(person.click(person.waitToSeeItem(QStringLiteral("Launch checklist"))));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Files")));
    const QPointer<QWidget> table = person.focus();
    ASSERT_TRUE(qobject_cast<QAbstractItemView *>(table)) << Person::describe(table).toStdString();
    QList<ScreenReader::ReadObject> cells;
    EXPECT_TRUE(person.waitUntil(
        [&] {
            cells = focusedCells();
            return cells.size() == 1 && cells.first().name == QLatin1String("Launch checklist");
        },
        QStringLiteral("the reader to hear the chosen row's cell focused")))
        << "it read " << described(cells).toStdString() << " focused";
    // Tab on past the library's tables: none of their cells is focused any more.
    for (int presses = 0; presses < 5 && qobject_cast<QAbstractItemView *>(person.focus()); ++presses)
        ASSERT_FALSE(tabAndHear(person, screenReader).isEmpty());
    ASSERT_FALSE(qobject_cast<QAbstractItemView *>(person.focus())) << Person::describe(person.focus()).toStdString();
    EXPECT_TRUE(person.waitUntil(
        [&] {
            cells = focusedCells();
            return cells.isEmpty();
        },
        QStringLiteral("the reader to hear no cell focused once Tab left the tables")))
        << "it read " << described(cells).toStdString() << " focused, with the focus on "
        << Person::describe(person.focus()).toStdString();
    lookWithTheReader(app, QStringLiteral("asset-table-left"));
    ASSERT_TRUE(screenReader.stop());
}

// The link the screen reader reads by that name, as it reads it.
std::optional<ScreenReader::ReadObject> readLink(ScreenReader &reader, const QString &name)
{
    for (const ScreenReader::ReadObject &link : reader.readRole(QStringLiteral("link"))) {
        if (link.name == name)
            return link;
    }
    return std::nullopt;
}

// Clicks the middle of where the screen reader says the object is, as a
// person following a magnifier or the reader's mouse review does.
testing::AssertionResult clickWhereRead(Person &person, const std::optional<ScreenReader::ReadObject> &object)
{
    if (!object)
        return testing::AssertionFailure() << "the reader reads no such object";
    if (object->extents.isEmpty())
        return testing::AssertionFailure() << "the reader reads no place for \"" << object->name.toStdString() << '"';
    QWidget &window = person.window();
    const QPoint at = window.mapFromGlobal(object->extents.center());
    if (!window.rect().contains(at))
        return testing::AssertionFailure()
            << "the reader places \"" << object->name.toStdString() << "\" outside the window";
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    return testing::AssertionSuccess();
}

// The names of the links the screen reader heard take the focus, in turn.
QStringList heardLinks(ScreenReader &reader)
{
    QStringList heard;
    for (const ScreenReader::HeardFocus &focus : reader.focuses()) {
        if (focus.role == QLatin1String("link"))
            heard.append(focus.name);
    }
    return heard;
}

// A person with a screen reader finds the sign-in's fine print's two links
// as links, hears each as Tab reaches it, follows each by the reader's Press
// and finds each where it is drawn.
TEST_P(HeardStatesRoad, APersonFindsAndHearsTheFinePrintsLinks)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-fine-print"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Continue with Email")));
    ASSERT_TRUE(screenReader.start());

    const QString link = QStringLiteral("link");
    EXPECT_TRUE(readerReadsInOrder(
        person, screenReader, {link},
        [&](const QList<ScreenReader::ReadObject> &read) {
            return before(ofRole(link, QStringLiteral("Terms")), ofRole(link, QStringLiteral("Privacy Policy")))(read);
        },
        QStringLiteral("the fine print's links")));

    // Tab on until the reader hears a link, then once more to the next.
    for (int presses = 0; presses < 20 && heardLinks(screenReader).isEmpty(); ++presses) {
        const qsizetype heard = screenReader.focuses().size();
        person.press(Qt::Key_Tab);
        ASSERT_TRUE(person.waitUntil([&] { return screenReader.focuses().size() > heard; },
            QStringLiteral("the reader to hear where Tab went")));
    }
    ASSERT_EQ(heardLinks(screenReader), QStringList{QStringLiteral("Terms")});
    person.press(Qt::Key_Tab);
    EXPECT_TRUE(
        person.waitUntil([&] { return heardLinks(screenReader).size() == 2; }, QStringLiteral("the next link heard")))
        << "heard " << heardLinks(screenReader).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(heardLinks(screenReader), (QStringList{QStringLiteral("Terms"), QStringLiteral("Privacy Policy")}));
    lookWithTheReader(app, QStringLiteral("fine-print-links"));

    // Each link is followed by the reader's Press, and is where the reader
    // places it: a click there opens its page.
    for (const auto &[words, sheetName] : {std::pair{QStringLiteral("Terms"), QStringLiteral("TermsSheet")},
             std::pair{QStringLiteral("Privacy Policy"), QStringLiteral("PrivacySheet")}}) {
        // A copy: clang 14 captures no structured binding.
        const QString sheet = sheetName;
        const auto opens = [&](const QString &how) {
            EXPECT_TRUE(person.waitUntil([&] { return !person.seenNamed(sheet).isEmpty(); },
                QStringLiteral("the page of the link ") + how + u' ' + sheet));
            person.press(Qt::Key_Escape);
            ASSERT_TRUE(
                person.waitUntil([&] { return person.seenNamed(sheet).isEmpty(); }, QStringLiteral("the page closed")));
        };
        EXPECT_TRUE(screenReader.act(words, link, QStringLiteral("Press"))) << words.toStdString();
        opens(QStringLiteral("the reader pressed"));
        ASSERT_TRUE(clickWhereRead(person, readLink(screenReader, words))) << words.toStdString();
        opens(QStringLiteral("clicked where the reader reads it"));
    }
    ASSERT_TRUE(screenReader.stop());
}

// The shown text of a message that holds a link to href.
QTextEdit *messageTextWithLink(Person &person, const QString &href)
{
    for (QTextEdit *text : person.window().findChildren<QTextEdit *>()) {
        if (person.sees(*text) && text->toHtml().contains(href))
            return text;
    }
    return nullptr;
}

// A person with a screen reader moves through a message's links with Tab
// and hears each, the reader places each where the text draws it, and its
// Press follows one.
TEST_P(HeardStatesRoad, APersonTabsThroughAMessagesLinksAndFindsThemWhereDrawn)
{
    ScreenReader screenReader;
    CaughtPages pages;
    AppUnderTest app(GetParam(), QStringLiteral("heard-message-links"));
    // The thread shows the messages it has while it asks for them again:
    // held, the answer moves nothing under the person's pointer.
    const std::shared_ptr<fake::Gate> reload = app.backend().on("GET", "/api/v1/threads/{thread_id}/messages").hold();
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(screenReader.start());
    ASSERT_TRUE(openWeeklyPlanning(person));
    ASSERT_TRUE(
        person.waitUntil([&] { return reload->hasArrived(); }, QStringLiteral("the thread's messages asked for")));

    const QString venues = QStringLiteral("https://example.com/offsite-venues");
    QPointer<QTextEdit> text;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            text = messageTextWithLink(person, venues);
            return text != nullptr;
        },
        QStringLiteral("the plan's text with the venues' link")));
    for (const int direction : {-1, 1}) {
        if (!person.seesFully(*text))
            person.scrollUntil(
                text, direction, [&] { return text && person.seesFully(*text); },
                QStringLiteral("the venues' paragraph in full"));
    }
    ASSERT_TRUE(text && person.seesFully(*text));

    // Into the text beside its links, then Tab from link to link.
    const QPoint beside(2, 2);
    ASSERT_TRUE(text->anchorAt(beside).isEmpty());
    QTest::mouseClick(person.window().windowHandle(), Qt::LeftButton, Qt::NoModifier,
        person.window().mapFromGlobal(text->viewport()->mapToGlobal(beside)));
    ASSERT_TRUE(person.waitUntil([&] { return text->hasFocus(); }, QStringLiteral("the text focused")));
    for (int presses = 0; presses < 3 && !heardLinks(screenReader).contains(venues); ++presses) {
        const qsizetype heard = heardLinks(screenReader).size();
        person.press(Qt::Key_Tab);
        ASSERT_TRUE(person.waitUntil([&] { return heardLinks(screenReader).size() > heard; },
            QStringLiteral("the reader to hear the link Tab reached")))
            << "heard " << heardLinks(screenReader).join(QStringLiteral(", ")).toStdString();
    }
    EXPECT_TRUE(heardLinks(screenReader).contains(venues))
        << "heard " << heardLinks(screenReader).join(QStringLiteral(", ")).toStdString();
    lookWithTheReader(app, QStringLiteral("message-link-focused"));

    // The text draws the link where the reader places it.
    const std::optional<ScreenReader::ReadObject> link = readLink(screenReader, venues);
    ASSERT_TRUE(link && !link->extents.isEmpty());
    EXPECT_EQ(text->anchorAt(text->viewport()->mapFromGlobal(link->extents.center())), venues)
        << "the reader places the link at " << link->extents.x() << ',' << link->extents.y() << ' '
        << link->extents.width() << 'x' << link->extents.height();

    // The reader's Press follows it, to the browser.
    EXPECT_TRUE(screenReader.act(venues, QStringLiteral("link"), QStringLiteral("Press")));
    EXPECT_TRUE(person.waitUntil([&] { return pages.opened.contains(QUrl(venues)); },
        QStringLiteral("the venues' page opened by the reader's Press")));
    ASSERT_TRUE(screenReader.stop());
}

// What the screen reader heard take the focus, each with the window it told.
QString heardFocuses(ScreenReader &reader)
{
    QStringList heard;
    for (const ScreenReader::HeardFocus &focus : reader.focuses())
        heard.append(focus.role + QStringLiteral(" \"") + focus.name + QStringLiteral("\" in ") + focus.windowRole
            + QStringLiteral(" \"") + focus.window + u'"');
    return heard.isEmpty() ? QStringLiteral("nothing") : heard.join(QStringLiteral("; "));
}

// A person with a screen reader who opens the wyrle switcher, in either
// layout, hears the focus on its rows inside a window named for it.
TEST_P(HeardStatesRoad, TheWyrleSwitcherIsHeardAsAWindowOfItsName)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-wyrle-switcher"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(screenReader.start());

    const qsizetype before = screenReader.focuses().size();
    ASSERT_TRUE(openTheWyrleSwitcher(person));
    EXPECT_TRUE(person.waitUntil(
        [&] {
            const QList<ScreenReader::HeardFocus> &heard = screenReader.focuses();
            return heard.size() > before && heard.last().window == QLatin1String("Wyrles");
        },
        QStringLiteral("the reader to hear the focus inside the Wyrles window")))
        << "heard " << heardFocuses(screenReader).toStdString();
    // Nor does a reader walking the app's windows meet one unnamed.
    for (const QString &role : {QStringLiteral("frame"), QStringLiteral("dialog"), QStringLiteral("window")}) {
        const QList<ScreenReader::ReadObject> windows = screenReader.readRole(role);
        EXPECT_TRUE(std::none_of(windows.cbegin(), windows.cend(),
            [](const ScreenReader::ReadObject &window) { return window.name.trimmed().isEmpty(); }))
            << "read " << described(windows).toStdString();
    }
    lookWithTheReader(app, QStringLiteral("wyrle-switcher"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(screenReader.stop());
}

// A person with a screen reader whose message never went out is told so
// when its card shows, wherever the focus is, in the card's words and
// without its id.
TEST_P(HeardStatesRoad, APersonIsToldThatTheirMessageNeverWentOut)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-unsent-message"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));
    ASSERT_TRUE(screenReader.start());

    refuseTheNextTurnTwice(app);
    ASSERT_TRUE(sendMessage(person, QStringLiteral("Draft the agenda for Thursday")));
    EXPECT_TRUE(person.waitUntil(
        [&] {
            const QStringList told = toldSoFar(screenReader);
            return std::any_of(told.cbegin(), told.cend(), [](const QString &told) {
                return told.startsWith(QStringLiteral("notification System status. Stream interrupted."));
            });
        },
        QStringLiteral("the reader to be told the message never went out"), kReplyDeadline))
        << "told " << toldSoFar(screenReader).join(QStringLiteral("; ")).toStdString();
    for (const QString &told : toldSoFar(screenReader)) {
        EXPECT_FALSE(told.contains(QStringLiteral("local-stream-error"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral(".."))) << "a doubled period: " << told.toStdString();
    }
    app.checks().waiveNextLook(ScreenCheck::accessibleTree,
        QStringLiteral("the status row is one element: a screen reader reaches its Retry and Dismiss as its actions"));
    lookWithTheReader(app, QStringLiteral("unsent-told"));
    ASSERT_TRUE(screenReader.stop());
}

// A person with a screen reader hears the answer once it is written, by its
// author and its words, and hears "Approved" once they approve, wherever the
// focus is; the focus goes on to the approval waiting next. Nothing told
// carries an id.
TEST_P(HeardStatesRoad, APersonHearsTheAnswerWrittenAndTheirApproval)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-outcomes"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));
    ASSERT_TRUE(screenReader.start());

    // The answer streams: what the app shows of its first pieces is seen
    // before the rest is let out.
    const QStringList pieces = fake::demo::DemoAgent::replyPieces();
    ASSERT_FALSE(pieces.isEmpty());
    const QString firstPiece = pieces.first().trimmed();
    const int shownBefore = person.countShowing(firstPiece);
    app.agentPieces().hold();
    ASSERT_TRUE(sendMessage(person, QStringLiteral("What matters most this week?")));
    QString letOut;
    for (const QString &piece : pieces) {
        app.agentPieces().letOutOne();
        letOut += piece;
        if (shownWhileRunning(letOut))
            break;
    }
    ASSERT_TRUE(person.waitUntil([&] { return person.countShowing(firstPiece) > shownBefore; },
        QStringLiteral("the answer's first piece"), kReplyDeadline));
    app.agentPieces().open();
    ASSERT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Stop")); },
        QStringLiteral("the answer written"), kReplyDeadline));
    const auto isTheAnswer = [](const QString &told) {
        return told.startsWith(QStringLiteral("notification Assistant message"))
            && told.contains(demoReplyOpening().simplified());
    };
    EXPECT_TRUE(person.waitUntil(
        [&] {
            const QStringList told = toldSoFar(screenReader);
            return std::any_of(told.cbegin(), told.cend(), isTheAnswer);
        },
        QStringLiteral("the reader to be told the answer written")))
        << "told " << toldSoFar(screenReader).join(QStringLiteral("; ")).toStdString();
    const auto answersTold = [&] {
        const QStringList told = toldSoFar(screenReader);
        return std::count_if(told.cbegin(), told.cend(), isTheAnswer);
    };
    // Saved, as it stays, its time shown under it: told no second time.
    EXPECT_TRUE(readerReadsInOrder(person, screenReader, {QStringLiteral("panel")},
        one([](const ScreenReader::ReadObject &object) {
            return object.name.startsWith(QStringLiteral("Assistant message"))
                && object.name.contains(demoReplyOpening().simplified())
                && object.description.contains(QStringLiteral("Timestamp"));
        }),
        QStringLiteral("the answer saved")));
    EXPECT_EQ(answersTold(), 1) << toldSoFar(screenReader).join(QStringLiteral("; ")).toStdString();

    // Approved from the keyboard: Tab to Approve, then Space.
    ASSERT_TRUE(sendMessage(person, QStringLiteral("Please approve a search of my notes")));
    const QPointer<QWidget> asked = person.waitToSeeContaining(QStringLiteral("Search your notes?"));
    ASSERT_TRUE(asked);
    const QPointer<QWidget> card = Person::around(asked, QStringLiteral("ApprovalBlock"));
    ASSERT_TRUE(card);
    const QList<QWidget *> approve = person.seenWithTextInside(*card, QStringLiteral("Approve"));
    ASSERT_EQ(approve.size(), 1);
    for (int presses = 0; presses < 80 && person.focus() != approve.first(); ++presses) {
        const QPointer<QWidget> before = person.focus();
        person.press(Qt::Key_Tab);
        ASSERT_TRUE(person.waitUntil([&] { return person.focus() != before; },
            QStringLiteral("Tab to move the focus on from ") + Person::describe(before)));
    }
    ASSERT_EQ(person.focus(), approve.first()) << "Tab never reached Approve";
    const qsizetype heardBefore = screenReader.focuses().size();
    person.press(Qt::Key_Space);
    EXPECT_TRUE(readerIsTold(person, screenReader, QStringLiteral("Approved"), 1));
    EXPECT_TRUE(person.waitUntil(
        [&] {
            const QList<ScreenReader::HeardFocus> &heard = screenReader.focuses();
            QWidget *next = Person::around(person.focus(), QStringLiteral("ApprovalBlock"));
            return heard.size() > heardBefore && next && next != card
                && heard.last().name == accessibleName(*person.focus());
        },
        QStringLiteral("the reader to hear the focus on the next approval")))
        << "heard " << heardFocuses(screenReader).toStdString();
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("You approved")));
    lookWithTheReader(app, QStringLiteral("approved"));
    // Once: the approval is not told twice.
    EXPECT_EQ(toldAsNotification(screenReader, QStringLiteral("Approved")), 1);
    const QStringList told = toldSoFar(screenReader);
    static const QRegularExpression id(QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &text : told)
        EXPECT_FALSE(id.match(text).hasMatch()) << "told an id: " << text.toStdString();
    ASSERT_TRUE(screenReader.stop());
}

// A person with a screen reader Tabs through a task's sheet in the order it
// reads, top to bottom: its properties, then its actions, the footer's Done
// last.
TEST_P(HeardStatesRoad, TabGoesThroughATasksSheetInTheOrderItReads)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-task-sheet"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openStudioTasks(person));
    ASSERT_TRUE(openTaskSheet(person, QStringLiteral("Write the launch notes")));
    ASSERT_TRUE(screenReader.start());

    // Round the sheet once: until the reader hears a stop a second time.
    QStringList heard;
    for (int presses = 0; presses < 40 && heard.count(QStringLiteral("Done")) < 2; ++presses) {
        const qsizetype before = screenReader.focuses().size();
        person.press(Qt::Key_Tab);
        ASSERT_TRUE(person.waitUntil([&] { return screenReader.focuses().size() > before; },
            QStringLiteral("the reader to hear where Tab went")))
            << "heard " << heard.join(QStringLiteral(" → ")).toStdString();
        heard.append(screenReader.focuses().last().name);
    }
    // The last time round, whole: from the stop after the first Done to the second.
    const auto lastHeard = [&](const QString &start) {
        for (qsizetype at = heard.size() - 1; at >= 0; --at) {
            if (heard.at(at).startsWith(start))
                return at;
        }
        return qsizetype(-1);
    };
    const qsizetype pin = lastHeard(QStringLiteral("Pin"));
    const qsizetype doIt = lastHeard(QStringLiteral("Do it for me\u2026"));
    const qsizetype done = lastHeard(QStringLiteral("Done"));
    EXPECT_TRUE(pin > heard.indexOf(QStringLiteral("Done")) && doIt > pin && done > doIt)
        << "heard " << heard.join(QStringLiteral(" \u2192 ")).toStdString();
    lookWithTheReader(app, QStringLiteral("task-sheet"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(screenReader.stop());
}

// Every object read is checked, or none is.
Reads checked(bool chosen)
{
    return each(
        [chosen](const ScreenReader::ReadObject &object) { return object.has(QStringLiteral("checked")) == chosen; });
}

// A person with a screen reader who chooses among a segmented choice with its
// Toggle action gets what they chose, shown and read checked alone: the
// tasks' board, whose cards tell their column, the assets' grid, and a
// shared wyrle.
TEST_P(HeardStatesRoad, AScreenReadersToggleChoosesWhatShows)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-toggle"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openStudioTasks(person));
    ASSERT_TRUE(screenReader.start());
    const QString radio = QStringLiteral("radio button");

    ASSERT_TRUE(screenReader.act(QStringLiteral("Board"), radio, QStringLiteral("Toggle")));
    EXPECT_TRUE(person.waitUntil([&] { return person.seesText(QStringLiteral("In progress")); },
        QStringLiteral("the board's columns")));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Board"), radio, checked(true),
        QStringLiteral("Board chosen")));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("List"), radio, checked(false),
        QStringLiteral("List no longer chosen")));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Write the launch notes"), QStringLiteral("list item"),
        describedAs(QStringLiteral("To do")), QStringLiteral("the card's column")));
    lookWithTheReader(app, QStringLiteral("toggled-board"));

    ASSERT_TRUE(openPlace(person, QStringLiteral("Assets")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Grid")));
    ASSERT_TRUE(screenReader.act(QStringLiteral("Grid"), radio, QStringLiteral("Toggle")));
    EXPECT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("AssetGridCard")).isEmpty(); },
        QStringLiteral("the assets' grid")));
    EXPECT_TRUE(
        readerHears(person, screenReader, QStringLiteral("Grid"), radio, checked(true), QStringLiteral("Grid chosen")));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("List"), radio, checked(false),
        QStringLiteral("List no longer chosen")));
    lookWithTheReader(app, QStringLiteral("toggled-grid"));

    ASSERT_TRUE(openTheWyrleSwitcher(person));
    ASSERT_TRUE(person.click(person.waitToSee(QStringLiteral("New Wyrle\u2026"))));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Yours alone.")));
    ASSERT_TRUE(screenReader.act(QStringLiteral("Shared"), radio, QStringLiteral("Toggle")));
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("For you and the people you invite.")));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Shared"), radio, checked(true),
        QStringLiteral("Shared chosen")));
    EXPECT_TRUE(readerHears(person, screenReader, QStringLiteral("Personal"), radio, checked(false),
        QStringLiteral("Personal no longer chosen")));
    lookWithTheReader(app, QStringLiteral("toggled-shared"));
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(screenReader.stop());
}

// A person with a screen reader opens a menu button's menu with its Press
// action and with its ShowMenu action, and the reader goes on at once: the
// call comes back before the menu is closed.
TEST_P(HeardStatesRoad, AScreenReaderOpensAMenuButtonsMenuAndGoesOn)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-menu-buttons"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(screenReader.start());
    const QString menuButton = QStringLiteral("button menu");
    const auto opensEachWay = [&](const QStringList &buttons) {
        for (const QString &button : buttons) {
            for (const QString &action : {QStringLiteral("Press"), QStringLiteral("ShowMenu")}) {
                // The reader had its answer before the menu showed, or it
                // gets it meanwhile, or the call waits on the menu.
                bool returned = false;
                bool answered = false;
                const MenuWatch watch([&] {
                    answered = returned || screenReader.answeredMeanwhile();
                    return true;
                });
                const std::string what = button.toStdString() + ' ' + action.toStdString();
                EXPECT_TRUE(screenReader.act(button, menuButton, action)) << what;
                returned = true;
                EXPECT_TRUE(person.waitUntil([&] { return watch.ended(); }, QStringLiteral("the menu of ") + button))
                    << what;
                EXPECT_TRUE(watch.closedShown()) << what << ": " << watch.missed().toStdString();
                EXPECT_TRUE(answered) << what << ": the reader waited on the menu";
                ASSERT_TRUE(person.waitUntil([] { return QApplication::activePopupWidget() == nullptr; },
                    QStringLiteral("the menu closed")));
                // The menu's window had the keyboard; the person goes on once
                // the compositor has handed it back to one of the app's windows.
                ASSERT_TRUE(person.waitUntil(keyboardIsWhereItShows, QStringLiteral("the keyboard back in a window")))
                    << what;
            }
        }
    };

    ASSERT_TRUE(openWeeklyPlanning(person));
    opensEachWay({QStringLiteral("Attach"), QStringLiteral("Thread Actions")});
    ASSERT_TRUE(openStudioTasks(person));
    opensEachWay({QStringLiteral("Sort tasks")});
    // A task's own, on its card on the board.
    ASSERT_TRUE(person.click(QStringLiteral("Board")));
    const QString cardActions = QStringLiteral("Actions for Choose the launch date");
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(cardActions).isEmpty(); }, cardActions));
    opensEachWay({cardActions});
    ASSERT_TRUE(person.click(QStringLiteral("List")));
    ASSERT_TRUE(openTaskSheet(person, QStringLiteral("Write the launch notes")));
    opensEachWay({QStringLiteral("Pin: Not pinned"), QStringLiteral("Reminder: Add reminder"),
        QStringLiteral("Do it for me\u2026")});
    // With a reader on, the key goes round its registry first: the sheet
    // goes a moment later, and the person goes on once it has.
    person.press(Qt::Key_Escape);
    ASSERT_TRUE(person.waitUntil([] { return shownNamed<QDialog>(QStringLiteral("TaskDetailSheet")) == nullptr; },
        QStringLiteral("the task sheet closed")));
    ASSERT_TRUE(openPlace(person, QStringLiteral("Assets")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Sort")));
    opensEachWay({QStringLiteral("Sort"), QStringLiteral("Filter")});
    // An asset's own.
    ASSERT_TRUE(person.click(person.waitToSeeItem(QStringLiteral("Spring campaign hero"))));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Send To")));
    opensEachWay({QStringLiteral("Send To"), QStringLiteral("More")});
    lookWithTheReader(app, QStringLiteral("menu-buttons"));
    ASSERT_TRUE(openSettingsTab(person, QStringLiteral("Learning")));
    opensEachWay({QStringLiteral("Add a Skill\u2026")});
    ASSERT_TRUE(screenReader.stop());
}

// A person with a screen reader who opens a menu from the keyboard hears the
// item it starts on at once, not only after a first Down: the thread's
// actions, and the composer's choice of agent.
TEST_P(HeardStatesRoad, AMenuOpenedFromTheKeyboardIsHeardOnItsFirstItem)
{
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("heard-keyboard-menu"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(signInAsDemoUser(person));
    ASSERT_TRUE(openWeeklyPlanning(person));
    ASSERT_TRUE(screenReader.start());

    for (const QString &button : {QStringLiteral("Thread Actions"), QStringLiteral("To Ombry")}) {
        const auto onTheButton = [&] { return person.focus() && accessibleName(*person.focus()) == button; };
        // Each key comes back from the registry before the next is pressed.
        for (int presses = 0; presses < 60 && !onTheButton(); ++presses) {
            const QPointer<QWidget> before = person.focus();
            person.press(Qt::Key_Tab);
            ASSERT_TRUE(person.waitUntil([&] { return person.focus() != before; },
                QStringLiteral("Tab to move the focus on from ") + Person::describe(before)));
        }
        ASSERT_TRUE(onTheButton()) << "Tab never reached " << button.toStdString();
        const qsizetype heardBefore = screenReader.focuses().size();
        QString heardItem;
        const MenuWatch watch([&] {
            const QList<ScreenReader::HeardFocus> &heard = screenReader.focuses();
            if (heard.size() <= heardBefore || heard.last().role != QLatin1String("menu item"))
                return false;
            heardItem = heard.last().name;
            return true;
        });
        person.press(Qt::Key_Space);
        EXPECT_TRUE(person.waitUntil([&] { return watch.ended(); },
            QStringLiteral("the screen reader told of an item of the menu Space opened on ") + button));
        EXPECT_FALSE(heardItem.isEmpty())
            << watch.missed().toStdString() << "; heard " << heardFocuses(screenReader).toStdString();
        if (QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close();
        ASSERT_TRUE(person.waitUntil(keyboardIsWhereItShows, QStringLiteral("the keyboard back after the menu")));
    }
    ASSERT_TRUE(screenReader.stop());
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, HeardStatesRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
