#include "tests/e2e/AccessibleReading.h"
#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/MenuWatch.h"
#include "tests/e2e/NotFoundAnswers.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"
#include "tests/e2e/ScreenReader.h"
#include "tests/e2e/ShownText.h"
#include "tests/e2e/ShownWidgets.h"
#include "tests/e2e/ShownWindows.h"
#include "tools/fakebackend/demo/DemoAgent.h"
#include "tools/fakebackend/demo/PieceGate.h"

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace quorell::e2e {
namespace {

class MainRoad : public testing::TestWithParam<QSize>
{};

// What a person saw of a reply while its turn ran.
struct StreamWatch
{
    // The lengths of the reply's text seen before it was whole, each longer
    // than the last.
    QList<qsizetype> partialLengths;
    bool sawStatusLine = false;
    // The agent went by a name other than its own: the generic one of a
    // reply without an agent, or the status line's "the agent".
    bool sawGenericName = false;
    bool completed = false;
    // Where the thread's row in the sidebar stood, each place once.
    QList<int> rowTops;
};

// Lets the pieces of the demo reply out of the gate that holds them as a
// person needs to see each: the next once all that was let out before is
// seen, and more at once while the app would show none of it yet.
class PieceByPiece
{
public:
    explicit PieceByPiece(fake::demo::PieceGate &gate)
        : m_gate(gate)
    {
    }

    // Given what is seen of the reply now.
    void letOutAfter(const QString &seen)
    {
        if (m_letOut == m_pieces.size() || !seen.simplified().contains(m_text.simplified()))
            return;
        do {
            m_gate.letOutOne();
            m_text += m_pieces[m_letOut++];
        } while (m_letOut < m_pieces.size() && !shownWhileRunning(m_text));
    }

private:
    fake::demo::PieceGate &m_gate;
    const QStringList m_pieces = fake::demo::DemoAgent::replyPieces();
    qsizetype m_letOut = 0;
    // What the pieces let out spell.
    QString m_text;
};

// The newest reply's text, once it is seen; empty before.
QString newestReply(Person &person, const Sent &sent)
{
    if (person.countShowing(demoReplyOpening()) <= sent.repliesBefore)
        return QString();
    const QWidget *newest = person.lowestShowing(demoReplyOpening());
    return newest && person.sees(*newest) ? shownText(*newest) : QString();
}

// The agent is called by another name than its own.
bool seesAGenericAgentName(const Person &person)
{
    return person.seesText(QStringLiteral("Assistant")) || person.seesTextContaining(QStringLiteral("the agent is "));
}

// Watches the agent's reply to what was sent, until the whole of it is
// seen and the turn's status line has gone, and the thread's sidebar row
// meanwhile when there is one to watch; a reply the gate holds comes as
// `pieces` lets it out.
StreamWatch watchReply(Person &person, const Sent &sent, const SeenItem &row = {}, PieceByPiece *pieces = nullptr)
{
    StreamWatch watch;
    const QString whole = demoReply().simplified();
    // The turn runs while its status line (or the composer) offers to stop it.
    const auto running = [&] { return person.seesText(QStringLiteral("Stop")); };
    const auto finished = person.waitUntil(
        [&] {
            if (row && !watch.rowTops.contains(person.seenRect(row).top()))
                watch.rowTops.append(person.seenRect(row).top());
            if (person.seesTextContaining(QStringLiteral(" is writing"))
                || person.seesTextContaining(QStringLiteral(" is thinking")))
                watch.sawStatusLine = true;
            watch.sawGenericName = watch.sawGenericName || seesAGenericAgentName(person);
            const QString text = newestReply(person, sent);
            if (pieces)
                pieces->letOutAfter(text);
            if (text.isEmpty())
                return false;
            if (text.contains(whole)) {
                watch.completed = true;
                return !running();
            }
            if (watch.partialLengths.isEmpty() || text.size() > watch.partialLengths.last())
                watch.partialLengths.append(text.size());
            return false;
        },
        QStringLiteral("the whole reply, its turn over"), kReplyDeadline);
    EXPECT_TRUE(finished);
    return watch;
}

// The shortcut the window's menu titled menu shows beside its item.
QKeySequence menuItemShortcut(const Person &person, const QString &menu, const QString &item)
{
    auto *bar = person.window().findChild<QMenuBar *>();
    for (const QAction *title : bar ? bar->actions() : QList<QAction *>()) {
        if (title->text() != menu || !title->menu())
            continue;
        for (const QAction *entry : title->menu()->actions()) {
            if (entry->text() == item)
                return entry->shortcut();
        }
    }
    return {};
}

// The sidebar row of the thread titled so.
SeenItem sidebarRow(Person &person, const QString &title)
{
    for (const SeenItem &seen : person.seenItems()) {
        if (seen.text == title && Person::around(seen.view.data(), QStringLiteral("ShellSidebarThreadList")))
            return seen;
    }
    return {};
}

// A time of today as a row shows it: hours and minutes.
bool isTimeOfDay(const QString &text)
{
    static const QRegularExpression time(QStringLiteral("^\\d{1,2}:\\d{2}( ?[AP]M)?$"));
    return time.match(text).hasMatch();
}

// The names a screen reader was told again while the object already had
// them, each with how often it was told.
QStringList namesToldAgain(const QList<ScreenReader::HeardName> &heard)
{
    QMap<QString, int> told;
    for (const ScreenReader::HeardName &name : heard) {
        if (name.repeated)
            told[name.name] = std::max(told.value(name.name), name.count);
    }
    QStringList texts;
    for (auto it = told.cbegin(); it != told.cend(); ++it)
        texts.append(QStringLiteral("\"%1\" %2\u00d7").arg(it.key()).arg(it.value()));
    return texts;
}

TEST_P(MainRoad, APersonSignsInAndWorksWithTheAgents)
{
    // Outlives the app it listens to.
    ScreenReader screenReader;
    AppUnderTest app(GetParam(), QStringLiteral("main-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();

    // Signed out, the keyboard goes round the page, each stop named for a
    // screen reader, whose headings read as their texts.
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Continue with Email")));
    EXPECT_TRUE(tabGoesRoundTheWindow(person));
    EXPECT_TRUE(everyHeadingIsNamed(person.window()));

    // Signing in; the workspace loads.
    ASSERT_TRUE(signInAsDemoUser(person));
    const NotFoundAnswers notFound(app.backend());
    // Its texts take the sizes the layout around them was made for: the
    // sidebar's account, the narrow overview's wyrle name.
    const QString named = seesTheNarrowLayout(person) ? QStringLiteral("Personal") : QStringLiteral("Demo User");
    const QPointer<QWidget> user = person.waitToSee(named);
    ASSERT_TRUE(user);
    EXPECT_LT(person.inkHeightOf(*user), 2 * user->fontMetrics().lineSpacing()) << named.toStdString() << " wraps";

    // A thread opens at its newest message, the plan.
    const QPointer<QWidget> plan = openWeeklyPlanning(person);
    ASSERT_TRUE(plan);
    person.look(QStringLiteral("thread-open"));
    // The plan's asset card may have come below it by now: what is in view
    // is the thread's end.
    EXPECT_TRUE(person.waitUntil([&] { return person.seesEndOfScrollAround(*plan); },
        QStringLiteral("the end of the thread in view")));
    // Once its cards and previews have come, it still shows its end.
    person.look(QStringLiteral("thread-settled"));
    EXPECT_TRUE(person.seesEndOfScrollAround(*plan));

    // Sending: the person's bubble is there at once, then the reply streams
    // in where they can see it, with its status line, until the turn ends.
    // The agent writes it a piece at a time as the test lets the pieces out,
    // so that each is seen however busy the machine is.
    app.agentPieces().hold();
    const Sent question = sendMessage(person, QStringLiteral("What matters most this week?"));
    ASSERT_TRUE(question);
    person.look(QStringLiteral("sent"));
    // A person with a screen reader hears the answer come, where the
    // platform has Qt's bridge to one.
    const bool listening = ScreenReader::platformHasBridge();
    if (listening)
        ASSERT_TRUE(screenReader.start());
    // Its sidebar row is watched while the turn runs; the narrow layout
    // lists no threads beside it.
    const SeenItem planningRow = sidebarRow(person, QStringLiteral("Weekly planning"));
    ASSERT_TRUE(planningRow || seesTheNarrowLayout(person));
    PieceByPiece pieces(app.agentPieces());
    const StreamWatch reply = watchReply(person, question, planningRow, &pieces);
    app.agentPieces().open();
    EXPECT_GE(reply.partialLengths.size(), 3) << "the reply did not visibly grow while it streamed";
    EXPECT_TRUE(reply.sawStatusLine) << "no status line while the reply streamed";
    EXPECT_TRUE(reply.completed) << "the whole reply was never seen";
    EXPECT_FALSE(reply.sawGenericName) << "the agent went by another name than Ombry while its reply streamed";
    // The screen reader was told of names that changed, never again of one
    // an object already had: it would speak the same control at every piece.
    if (listening) {
        EXPECT_FALSE(screenReader.names().isEmpty())
            << "the screen reader heard no name change while the reply streamed";
        EXPECT_EQ(namesToldAgain(screenReader.names()), QStringList()) << "told again while the reply streamed";
        // The focus a person moves with Tab, and back with Shift+Tab, is
        // the focus the screen reader is told of. Its keys go round the
        // registry first, as with any screen reader; with it gone the road
        // goes on.
        const QPointer<QWidget> start = person.focus();
        for (const Qt::KeyboardModifiers modifiers :
            {Qt::NoModifier, Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ShiftModifier, Qt::ShiftModifier}) {
            const QPointer<QWidget> before = person.focus();
            person.press(Qt::Key_Tab, modifiers);
            EXPECT_TRUE(person.waitUntil(
                [&] {
                    const QList<ScreenReader::HeardFocus> &heard = screenReader.focuses();
                    return person.focus() && person.focus() != before && !heard.isEmpty()
                        && heard.last().name == accessibleName(*person.focus());
                },
                QStringLiteral("the screen reader told of the focus Tab moved from ") + Person::describe(before)))
                << "it was told last of "
                << (screenReader.focuses().isEmpty() ? QStringLiteral("nothing")
                                                     : screenReader.focuses().last().role + QStringLiteral(" \"")
                               + screenReader.focuses().last().name + QStringLiteral("\""))
                       .toStdString();
        }
        EXPECT_EQ(person.focus(), start) << "Shift+Tab did not come back to " << Person::describe(start).toStdString();
        // A menu opened from the keyboard tells the reader of the item it
        // starts on at once, not only after a first Down.
        const QList<QWidget *> recipients = person.seenNamed(QStringLiteral("composer-recipient"));
        ASSERT_EQ(recipients.size(), 1);
        // Each key comes back from the registry before the next is pressed:
        // pressed on, they would queue there and carry the focus past it.
        for (int presses = 0; presses < 20 && person.focus() != recipients.first(); ++presses) {
            const QPointer<QWidget> before = person.focus();
            person.press(Qt::Key_Tab);
            ASSERT_TRUE(person.waitUntil([&] { return person.focus() && person.focus() != before; },
                QStringLiteral("Tab to move the focus on from ") + Person::describe(before)));
        }
        ASSERT_EQ(person.focus(), recipients.first())
            << "Tab never reached the recipient; the focus is on " << Person::describe(person.focus()).toStdString();
        const qsizetype heardBefore = screenReader.focuses().size();
        QString heardItem;
        const MenuWatch watch([&] {
            const QList<ScreenReader::HeardFocus> &heard = screenReader.focuses();
            if (heard.size() <= heardBefore || !heard.last().role.contains(QStringLiteral("menu item")))
                return false;
            heardItem = heard.last().name;
            return true;
        });
        person.press(Qt::Key_Space);
        EXPECT_TRUE(person.waitUntil([&] { return watch.ended(); },
            QStringLiteral("the screen reader told of an item of the menu Space opened")));
        EXPECT_TRUE(watch.closedShown()) << watch.missed().toStdString();
        ASSERT_TRUE(person.waitUntil(keyboardIsWhereItShows, QStringLiteral("the keyboard back after the menu")));
        QStringList heardSince;
        for (qsizetype at = heardBefore; at < screenReader.focuses().size(); ++at)
            heardSince.append(screenReader.focuses().at(at).role + QStringLiteral(" \"")
                + screenReader.focuses().at(at).name + u'"');
        EXPECT_TRUE(heardItem.contains(QStringLiteral("Ombry"))) << heardSince.join(QStringLiteral(", ")).toStdString();
        ASSERT_TRUE(screenReader.stop());
    }
    person.look(QStringLiteral("replied"));
    // The file the agent made before (its card comes once the file is
    // fetched) stays where it was made, above what was said since.
    EXPECT_TRUE(person.waitUntil([&] { return person.countShowing(QStringLiteral("Planning board layout")) > 0; },
        QStringLiteral("the card of the file made before")));
    const QWidget *madeBefore = person.lowestShowing(QStringLiteral("Planning board layout"));
    const QWidget *askedSince = person.lowestShowing(QStringLiteral("What matters most this week?"));
    ASSERT_TRUE(madeBefore && askedSince);
    EXPECT_LT(madeBefore->mapTo(&person.window(), QPoint()).y(), askedSince->mapTo(&person.window(), QPoint()).y())
        << "the earlier file's card sits below the newer message";
    // Its sidebar row stayed put while the turn ran, and its row tells of
    // today's message by its time.
    if (planningRow)
        EXPECT_EQ(reply.rowTops.size(), 1) << "the thread's row moved while the turn ran";
    ASSERT_TRUE(waitToSeeThreadListed(person, QStringLiteral("Weekly planning")));
    EXPECT_TRUE(person.waitUntil([&] { return isTimeOfDay(listedDayOf(person, QStringLiteral("Weekly planning"))); },
        QStringLiteral("the row telling today's time")))
        << "the row's date reads " << listedDayOf(person, QStringLiteral("Weekly planning")).toStdString();
    ASSERT_TRUE(openThread(person, QStringLiteral("Weekly planning")));

    // "approve": the agent asks before it runs its tool. Its request comes
    // first beside the conversation; the proposal the thread had waits.
    const Sent approveIt = sendMessage(person, QStringLiteral("Please approve a search of my notes"));
    ASSERT_TRUE(approveIt);
    const QPointer<QWidget> asked = person.waitToSeeContaining(QStringLiteral("Search your notes?"));
    ASSERT_TRUE(asked);
    const QPointer<QWidget> card = Person::around(asked, QStringLiteral("ApprovalBlock"));
    ASSERT_TRUE(card);
    ASSERT_TRUE(
        person.waitUntil([&] { return person.seesFully(*card); }, QStringLiteral("the approval card in place")));
    person.look(QStringLiteral("approval-asked"));
    EXPECT_TRUE(person.seesText(QStringLiteral("1 more waiting")));
    // It stands beside the conversation and hides none of it.
    EXPECT_EQ(person.textsCoveredBy(*card), QStringList());
    const QList<QWidget *> approve = person.seenWithTextInside(*card, QStringLiteral("Approve"));
    ASSERT_EQ(approve.size(), 1);
    // Answered from the keyboard: Tab to Approve, then Space.
    for (int presses = 0; presses < 80 && person.focus() != approve.first(); ++presses)
        person.press(Qt::Key_Tab);
    ASSERT_EQ(person.focus(), approve.first()) << "Tab never reached Approve";
    person.press(Qt::Key_Space);
    // The answer is recorded in the thread, and the agent goes on.
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("You approved")));
    // The keyboard goes to the approval waiting next, not to the window's top.
    EXPECT_TRUE(person.waitUntil(
        [&] {
            QWidget *next = Person::around(person.focus(), QStringLiteral("ApprovalBlock"));
            return next && next != card
                && !person.seenWithTextInside(*next, QStringLiteral("Remember this for the wyrle?")).isEmpty();
        },
        QStringLiteral("the keyboard on the next approval, not on ") + Person::describe(person.focus())));
    const StreamWatch approved = watchReply(person, approveIt);
    EXPECT_TRUE(approved.completed);
    person.look(QStringLiteral("approval-answered"));
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("You approved")));

    // "ask": the agent asks a question; the person answers it where it is
    // asked, sees the answer taken up in the thread, and types on.
    ASSERT_TRUE(sendMessage(person, QStringLiteral("Can you ask me which notes to use?")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Which notes should I look at?")));
    person.look(QStringLiteral("question-asked"));
    ASSERT_TRUE(person.click(QStringLiteral("Your answer…")));
    person.type(QStringLiteral("The planning notes"));
    person.press(Qt::Key_Return);
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("You answered: The planning notes.")));
    person.look(QStringLiteral("question-answered"));
    const QPointer<QWidget> composer = person.waitToSee(QStringLiteral("Message"));
    ASSERT_TRUE(composer);
    EXPECT_TRUE(person.waitUntil(
        [&] { return person.focus() && person.focus()->accessibleName() == QStringLiteral("Message"); },
        QStringLiteral("the focus back in the composer, not on ") + Person::describe(person.focus())));

    // "pull request": the run's pull request stays in the thread after the
    // turn, its checks going from running to passed.
    const Sent pullRequest = sendMessage(person, QStringLiteral("Open a pull request that tidies the notes search"));
    ASSERT_TRUE(pullRequest);
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Tidy the notes search")));
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("Checks running")));
    person.look(QStringLiteral("pull-request-running"));
    EXPECT_TRUE(watchReply(person, pullRequest).completed);
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("Checks passed"), kReplyDeadline));
    person.look(QStringLiteral("pull-request-passed"));
    EXPECT_TRUE(person.seesTextContaining(QStringLiteral("Tidy the notes search"))) << "the card left with the turn";

    // The work trace opens from the answer's receipt, above its card. The
    // receipt comes once the turn's trace is in, under the request: until
    // then the lowest one is an earlier answer's.
    const QString request = QStringLiteral("Open a pull request that tidies the notes search");
    const auto windowTop = [&](const QWidget &widget) { return widget.mapTo(&person.window(), QPoint(0, 0)).y(); };
    ASSERT_TRUE(person.scrollUntil(
        person.lowestSeenContaining(QStringLiteral("Tidy the notes search")), 1,
        [&] {
            const QPointer<QWidget> asked = person.lowestSeenContaining(request);
            return asked && person.seesFully(*asked);
        },
        QStringLiteral("the request above the answer")));
    QPointer<QWidget> receipt;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            const QPointer<QWidget> asked = person.lowestSeenContaining(request);
            receipt = person.lowestSeenContaining(QStringLiteral("Worked"));
            return asked && receipt && person.seesFully(*receipt) && windowTop(*receipt) > windowTop(*asked);
        },
        QStringLiteral("the answer's receipt under the request")));
    EXPECT_TRUE(shownText(*receipt).contains(QStringLiteral("· 1 step"))) << shownText(*receipt).toStdString();
    ASSERT_TRUE(person.click(receipt));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("search notes")));
    person.look(QStringLiteral("work-trace"));
    // The inspector beside the thread hides again; the narrow layout's sheet
    // of details is done with.
    ASSERT_TRUE(seesTheNarrowLayout(person) ? person.click(QStringLiteral("Done"))
                                            : person.clickNamed(QStringLiteral("Hide Details")));
    EXPECT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("search notes")); },
        QStringLiteral("the inspector closed")));

    // Stopping a reply while it is written, in the wyrle's other thread: what
    // it wrote stays, under the agent's own name. Its pieces are held, so that
    // the click lands first.
    ASSERT_TRUE(openThread(person, QStringLiteral("Reading list")));
    app.agentPieces().hold();
    const Sent stopWhileWriting = sendMessage(person, QStringLiteral("What should I read first?"));
    ASSERT_TRUE(stopWhileWriting);
    PieceByPiece firstPieces(app.agentPieces());
    ASSERT_TRUE(person.waitUntil(
        [&] {
            const QString seen = newestReply(person, stopWhileWriting);
            firstPieces.letOutAfter(seen);
            return !seen.isEmpty();
        },
        QStringLiteral("the reply begun")));
    EXPECT_FALSE(seesAGenericAgentName(person)) << "the agent is not called Ombry while it writes";
    ASSERT_TRUE(person.click(QStringLiteral("Stop")));
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("You stopped this")));
    app.agentPieces().open();
    EXPECT_FALSE(person.seenContaining(demoReplyOpening()).isEmpty()) << "what it wrote went with the stop";
    EXPECT_FALSE(seesAGenericAgentName(person)) << "what it wrote before the stop is not Ombry's";
    person.look(QStringLiteral("stopped-while-writing"));
    ASSERT_TRUE(openThread(person, QStringLiteral("Weekly planning")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Tidy the notes search")));

    // Stopping a running turn: one that waits for the person, so that the
    // click lands before it ends however slow the machine is.
    ASSERT_TRUE(sendMessage(person, QStringLiteral("Summarise the reading list for me, but ask me first")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Which notes should I look at?")));
    ASSERT_TRUE(person.click(QStringLiteral("Stop")));
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("You stopped this")));
    person.look(QStringLiteral("stopped"));

    // Another wyrle, through the switcher.
    ASSERT_TRUE(openTheWyrleSwitcher(person));
    person.look(QStringLiteral("wyrle-switcher"));
    ASSERT_TRUE(person.click(QStringLiteral("Studio")));
    // The wyrle's thread that discusses a shared proposal goes by the
    // proposal's title, in its list as on the Activity page.
    EXPECT_TRUE(waitToSeeThreadListed(person, QStringLiteral("Move the Studio launch to Thursday")));
    person.look(QStringLiteral("studio"));

    // A new thread, from the toolbar.
    ASSERT_TRUE(startNewThread(person));
    person.look(QStringLiteral("new-thread"));
    const Sent firstMessage = sendMessage(person, QStringLiteral("Draft the launch announcement"));
    ASSERT_TRUE(firstMessage);
    EXPECT_TRUE(watchReply(person, firstMessage).completed);
    person.look(QStringLiteral("new-thread-answered"));
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("Draft the launch announce")));
    // A thread made today tells its time in hours and minutes.
    const QString newThread = QStringLiteral("Draft the launch announcement");
    ASSERT_TRUE(waitToSeeThreadListed(person, newThread));
    EXPECT_TRUE(person.waitUntil([&] { return isTimeOfDay(listedDayOf(person, newThread)); },
        QStringLiteral("the new row telling today's time")))
        << "the new thread's date reads " << listedDayOf(person, newThread).toStdString();

    // Searching the wyrle's threads: the result shows where its words are.
    ASSERT_TRUE(openThreadSearch(person));
    person.type(QStringLiteral("subscribers"));
    const QString excerptText = QStringLiteral("Draft the launch announcement and send it");
    ASSERT_TRUE(waitToSeeThreadListedContaining(person, excerptText));
    EXPECT_FALSE(person.seesText(QStringLiteral("Draft the launch announce")))
        << "a thread without the words is listed";
    person.look(QStringLiteral("search"));
    // The open thread's row is selected; its excerpt still reads clearly.
    // The excerpt is painted under the row's title line.
    if (const SeenItem excerpt = person.seenItemContaining(excerptText)) {
        const QRect excerptRow = person.seenRect(excerpt);
        EXPECT_GE(person.contrastOf(excerptRow.adjusted(0, excerptRow.height() / 2, 0, 0)), 4.5)
            << "the row " << excerpt.text.toStdString();
    } else if (const QPointer<QWidget> shown = person.lowestSeenContaining(excerptText)) {
        EXPECT_GE(person.contrastOf(*shown), 4.5) << "the excerpt " << shownText(*shown).toStdString();
    }
    person.press(Qt::Key_Escape);
    EXPECT_TRUE(person.waitUntil(
        [&] { return !person.seesTextContaining(QStringLiteral("Draft the launch announcement and send it")); },
        QStringLiteral("the search closed")));
    EXPECT_FALSE(person.focus() && person.focus()->objectName() == QStringLiteral("sidebar-activity"))
        << "the focus jumped to Activity";
    person.look(QStringLiteral("search-closed"));

    // Renaming the open thread, through its actions.
    ASSERT_TRUE(chooseThreadAction(person, QStringLiteral("Draft the launch announcement"), QStringLiteral("Rename…")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Rename Thread")));
    const QPointer<QWidget> name = person.waitToSee(QStringLiteral("Draft the launch announcement"));
    ASSERT_TRUE(name);
    person.look(QStringLiteral("rename"));
    EXPECT_TRUE(person.seesFrameOf(*name)) << "the name field draws no box";
    person.press(QKeySequence::SelectAll);
    person.type(QStringLiteral("Launch announcement"));
    ASSERT_TRUE(person.click(QStringLiteral("Rename")));
    EXPECT_TRUE(waitToSeeThreadListed(person, QStringLiteral("Launch announcement")));
    person.look(QStringLiteral("renamed"));

    // Archiving it: it leaves the wyrle's threads. The Thread menu's keys for
    // it leave the Super key to the desktop; typed in the composer on the
    // desktop, the narrow layout's thread actions elsewhere.
    const QKeySequence archiveKeys = menuItemShortcut(person, QStringLiteral("Thread"), QStringLiteral("Archive"));
    ASSERT_FALSE(archiveKeys.isEmpty());
    EXPECT_FALSE(archiveKeys[0].keyboardModifiers() & Qt::MetaModifier)
        << archiveKeys.toString().toStdString() << " needs the Super key, which the desktop takes";
    if (seesTheNarrowLayout(person)) {
        ASSERT_TRUE(chooseThreadAction(person, QStringLiteral("Launch announcement"), QStringLiteral("Archive")));
    } else {
        ASSERT_TRUE(person.click(QStringLiteral("Message")));
        person.press(archiveKeys);
    }
    EXPECT_TRUE(person.waitUntil([&] { return !person.seesText(QStringLiteral("Launch announcement")); },
        QStringLiteral("the archived thread gone from the list")));
    person.look(QStringLiteral("archived"));

    // Activity: what waits for the person, answered where it is listed. The
    // Studio's proposal thread is listed once, as its proposal, though a turn
    // there waits too.
    ASSERT_TRUE(person.click(QStringLiteral("Activity")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("Waiting for you")));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("Waiting for your approval to start the discussion")));
    const auto activityCardsTitled = [&](const QString &title) {
        QStringList cards;
        for (QWidget *card : person.seenNamed(QStringLiteral("ActivityCard"))) {
            if (card->accessibleName().startsWith(title + QStringLiteral(", ")))
                cards.append(card->accessibleName());
        }
        return cards;
    };
    EXPECT_EQ(activityCardsTitled(QStringLiteral("Move the Studio launch to Thursday")),
        QStringList{QStringLiteral(
            "Move the Studio launch to Thursday, Studio, Waiting for your approval to start the discussion")});
    person.look(QStringLiteral("activity"));
    // The sidebar's Activity row, chosen, still shows its mark plainly on
    // the row's fill.
    if (!seesTheNarrowLayout(person)) {
        QWidget *activityRow = shownNamed<QWidget>(QStringLiteral("sidebar-activity"));
        ASSERT_TRUE(activityRow);
        QWidget *mark = nullptr;
        for (QWidget *child : activityRow->findChildren<QWidget *>()) {
            if (child->isVisible()
                && (child->objectName() == QStringLiteral("WaitingMark")
                    || child->objectName() == QStringLiteral("ActivityDot")))
                mark = child;
        }
        ASSERT_TRUE(mark) << "the chosen Activity row shows no mark";
        EXPECT_TRUE(markStandsOutInBothAppearances(app, *mark, QStringLiteral("activity-mark")));
    }
    // The memory proposal waiting there is answered on the page itself.
    QPointer<QWidget> proposal;
    ASSERT_TRUE(person.waitUntil(
        [&] {
            for (QWidget *question : person.seenWithText(QStringLiteral("Remember this for the wyrle?"))) {
                if (QWidget *block = Person::around(question, QStringLiteral("ApprovalBlock")))
                    proposal = block;
            }
            return proposal && person.seesFully(*proposal);
        },
        QStringLiteral("the memory proposal on the Activity page")));
    const QList<QWidget *> approveProposal = person.seenWithTextInside(*proposal, QStringLiteral("Approve"));
    ASSERT_EQ(approveProposal.size(), 1);
    ASSERT_TRUE(person.click(approveProposal.first()));
    EXPECT_TRUE(person.waitUntil(
        [&] { return proposal && !person.seenWithTextInside(*proposal, QStringLiteral("Approved")).isEmpty(); },
        QStringLiteral("the proposal's answer shown where it was asked")));
    person.look(QStringLiteral("activity-answered"));

    // Settings opens from its shortcut, in a window titled so, and closes with
    // Escape, then with Ctrl+W, once the window is in front: a compositor
    // gives it the keyboard a moment after it shows.
    const auto settingsWindow = []() -> QWidget * {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && window->windowTitle() == QStringLiteral("Settings"))
                return window;
        }
        return nullptr;
    };
    const auto settingsInFront = [&] {
        const QWidget *window = settingsWindow();
        return window && isInFront(*window);
    };
    for (const QKeySequence &close : {QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))}) {
        person.press(QKeySequence(QStringLiteral("Ctrl+,")));
        ASSERT_TRUE(person.waitUntil(settingsInFront, QStringLiteral("the Settings window")));
        person.look(QStringLiteral("settings"));
        person.press(close);
        EXPECT_TRUE(person.waitUntil([&] { return !settingsWindow(); },
            QStringLiteral("Settings closed by ") + close.toString()));
    }

    // Nothing missing was asked for again and again on the way: the turns
    // the threads and the Activity page follow are all there. A draft nobody
    // wrote is the drafts API's 404, its "none", read at each visit of the
    // overview, which the narrow layout passes on the way to every thread.
    QStringList askedAgain = notFound.pathsAnsweredMoreThan(3);
    askedAgain.removeIf([](const QString &path) { return path.contains(QStringLiteral("/draft answered 404")); });
    EXPECT_EQ(askedAgain, QStringList());

    // Quitting, then starting again: still signed in, and the thread shows
    // what came of its turns as it did before.
    ASSERT_TRUE(quitWithTheKeyboard(app));
    ASSERT_TRUE(app.launch());
    Person &again = app.person();
    ASSERT_TRUE(again.waitToSee(QStringLiteral("Wyrle: Studio"))) << "not signed in after the relaunch";
    EXPECT_FALSE(again.seesText(QStringLiteral("Continue with Email")));
    again.look(QStringLiteral("relaunched"));
    ASSERT_TRUE(openTheWyrleSwitcher(again));
    ASSERT_TRUE(again.click(QStringLiteral("Personal")));
    ASSERT_TRUE(openThread(again, QStringLiteral("Weekly planning")));
    // The thread opens at its end, where the stop line comes back once its
    // history has loaded; the earlier outcomes are above it.
    const QPointer<QWidget> stopLine = again.waitToSeeContaining(QStringLiteral("You stopped this"));
    EXPECT_TRUE(stopLine) << "after the relaunch the thread no longer shows its stop line";
    again.look(QStringLiteral("relaunched-thread-end"));
    const QPointer<QWidget> timeline = Person::around(
        again.lowestSeenContaining(QStringLiteral("Summarise the reading list for me, but ask me first")),
        QStringLiteral("ThreadTimeline"));
    ASSERT_TRUE(timeline) << "the thread did not open at its end";
    for (const QString &outcome :
        {QStringLiteral("You answered: The planning notes."), QStringLiteral("You approved")}) {
        EXPECT_TRUE(again.scrollUntil(
            timeline, 1, [&] { return again.seesTextContaining(outcome); }, outcome))
            << "after the relaunch the thread no longer shows " << outcome.toStdString();
    }
    again.look(QStringLiteral("relaunched-thread"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MainRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
