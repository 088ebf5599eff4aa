// Quitting through the coordinator and the delegate's deferral: the place
// store against the fake backend on loopback, the limits on the fake clock.

#include "app/delegate/QuitCoordinator.h"

#include "tests/app/delegate/QuitFixture.h"
#include "tools/fakebackend/Gate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonObject>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace quorell;
using namespace std::chrono_literals;

using test::placeEcho;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class QuitCoordinatorTest : public test::QuitFixture
{};

// Runs the application's own loop, as main() does, until something ends it;
// a loop still running after a real second fails the test.
int runApplicationLoop()
{
    QTimer stuck;
    stuck.setSingleShot(true);
    // The exit code -1 differs from the 0 and 1 that the tests use, so a stuck loop cannot pass
    // for an expected ending. The timer is local and stops on return, so it cannot end a later
    // loop.
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    stuck.start(1s);
    return QCoreApplication::exec();
}

} // namespace

TEST_F(QuitCoordinatorTest, NothingUnsentAndNoHelperOfOursQuitsAtOnce)
{
    // With a helper that would not answer, a quit that wrongly asked it would not finish at once.
    helper.answersQuit = false;
    coordinator->requestQuit();
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(coordinator->isAwaitingReply());
    test::pumpEvents();
    EXPECT_EQ(saves().calls(), 0);
    EXPECT_TRUE(helper.calls.isEmpty());

    coordinator->requestQuit();
    EXPECT_EQ(terminated, 1) << "the application ends once";
}

TEST_F(QuitCoordinatorTest, SignedOutThereIsNoPlaceToWaitFor)
{
    signInAs(std::nullopt);
    coordinator->requestQuit();
    EXPECT_EQ(terminated, 1);
}

TEST_F(QuitCoordinatorTest, ASessionEndingWhileTheQuitWaitsForItsPlaceLetsTheQuitGoOn)
{
    // hold() keeps the save unanswered until release(), which leaves the quit waiting on it.
    const auto held = saves().hold();
    recordUnsentChange();
    coordinator->requestQuit();
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));

    signInAs(std::nullopt);
    // The fake clock has not moved, so the two-second limit cannot be what ended the wait.
    ASSERT_TRUE(test::pumpUntil([&] { return terminated > 0; })) << "without waiting out the limit";
    // The request is still answered at the end, so it is not left open on the fake backend.
    held->release(placeEcho(held->request()));
}

TEST_F(QuitCoordinatorTest, AnUnsentChangeIsSentBeforeTheQuit)
{
    saves().always(placeEcho);
    recordUnsentChange();
    coordinator->requestQuit();
    // requestQuit() returns while the save is still to be sent, and the reply follows through the
    // event loop.
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(coordinator->isAwaitingReply());
    coordinator->requestQuit(); // a second Quit while the first waits

    ASSERT_TRUE(test::pumpUntil([&] { return terminated > 0; }));
    // The two requests share one wait and end the application once.
    EXPECT_EQ(terminated, 1);
    // The clock stands still, so the debounce cannot have run out; the quit itself sent the
    // change.
    ASSERT_EQ(savedBodies().size(), 1) << "sent at once, not after the debounce";
    EXPECT_EQ(savedBodies().first()[QStringLiteral("activity_seen")][QStringLiteral("signature")],
        QStringLiteral("seen before quitting"));
    EXPECT_FALSE(store->hasUnsentChanges());
    EXPECT_TRUE(helper.calls.isEmpty()) << "no helper of ours, so none is asked";
}

TEST_F(QuitCoordinatorTest, AChangeThatIsNeverSentHoldsTheQuitForTwoSecondsAtMost)
{
    const auto held = saves().hold();
    recordUnsentChange();
    coordinator->requestQuit();
    // The save must have reached the backend before the clock moves, so that the limit is measured
    // with the request under way.
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));

    // Tests the edge of the limit: at 1999 ms the quit still waits, and one more millisecond makes
    // 2000 ms and ends it. The pump between lets anything due too early show itself.
    clock.advance(1999ms);
    test::pumpEvents();
    EXPECT_EQ(terminated, 0);
    clock.advance(1ms);
    ASSERT_TRUE(test::pumpUntil([&] { return terminated > 0; }));
    EXPECT_EQ(terminated, 1);
    held->release(placeEcho(held->request()));
}

TEST_F(QuitCoordinatorTest, ASendInFlightWithNothingPendingCountsAsUnsent)
{
    const auto held = saves().hold();
    recordUnsentChange();
    clock.advance(2s); // the debounce sends it
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    // Confirms the starting point: the change has left the debounce, yet the store still counts it
    // as unsent until the answer comes.
    ASSERT_TRUE(store->hasUnsentChanges());

    coordinator->requestQuit();
    test::pumpEvents();
    EXPECT_EQ(terminated, 0) << "the quit waits for the send in flight";
    held->release(placeEcho(held->request()));
    ASSERT_TRUE(test::pumpUntil([&] { return terminated > 0; }));
    // The quit waited for the running save and did not send the change again.
    EXPECT_EQ(saves().calls(), 1);
}

TEST_F(QuitCoordinatorTest, AnUnsentDraftIsWrittenBeforeTheQuit)
{
    draftWrites().always(fake::Reply::json(QJsonObject{{QStringLiteral("applied"), true}}));
    typeUnsentDraft(QStringLiteral("half a thought"));
    coordinator->requestQuit();
    EXPECT_EQ(terminated, 0);

    ASSERT_TRUE(test::pumpUntil([&] { return terminated > 0; }));
    // As the clock was never advanced, the pause after typing cannot have triggered this write.
    EXPECT_EQ(writtenDrafts(), QStringList{QStringLiteral("half a thought")}) << "written at once, not after the pause";
    EXPECT_FALSE(drafts->hasUnsentText());
    EXPECT_EQ(saves().calls(), 0) << "no place change was unsent";
}

TEST_F(QuitCoordinatorTest, ADraftWriteUnderWayHoldsTheQuitUntilItsAnswer)
{
    const auto held = draftWrites().hold();
    typeUnsentDraft(QStringLiteral("being written"));
    // The pause has to be running before the clock is advanced; otherwise the advance would pass
    // before there was anything to expire.
    test::pumpEvents();    // the pause after typing begins
    clock.advance(1500ms); // and is over: the write goes
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    ASSERT_TRUE(drafts->hasUnsentText());

    coordinator->requestQuit();
    test::pumpEvents();
    // No further time passes on the clock, so the quit can be released by the answer alone and not
    // by the limit.
    EXPECT_EQ(terminated, 0) << "the quit waits for the write under way";
    held->release(fake::Reply::json(QJsonObject{{QStringLiteral("applied"), true}}));
    ASSERT_TRUE(test::pumpUntil([&] { return terminated > 0; }));
    EXPECT_EQ(writtenDrafts(), QStringList{QStringLiteral("being written")}) << "written once";
}

TEST_F(QuitCoordinatorTest, PlaceChangesAndDraftsThatAreNeverSentShareTheTwoSecondsAtMost)
{
    const auto placeHeld = saves().hold();
    const auto draftHeld = draftWrites().hold();
    recordUnsentChange();
    typeUnsentDraft(QStringLiteral("never answered"));
    coordinator->requestQuit();
    // Both requests arrive while neither has been answered, so the place change and the draft are
    // sent side by side and not in turn.
    ASSERT_TRUE(test::pumpUntil([&] { return placeHeld->hasArrived() && draftHeld->hasArrived(); }))
        << "both are sent at once";

    clock.advance(1999ms);
    test::pumpEvents();
    EXPECT_EQ(terminated, 0);
    // The quit ends at 2000 ms in total. Two separate waits in a row would have needed 4000 ms.
    clock.advance(1ms);
    ASSERT_TRUE(test::pumpUntil([&] { return terminated > 0; }));
    placeHeld->release(placeEcho(placeHeld->request()));
    draftHeld->release(fake::Reply::json(QJsonObject{{QStringLiteral("applied"), true}}));
}

TEST_F(QuitCoordinatorTest, AHelperThatNeverAnswersHoldsTheQuitForTwoSecondsAtMost)
{
    // A pid marks the helper as ours, so the quit has to ask it. In the tests that leave the pid
    // alone it is not asked.
    helper.pid = 4242;
    helper.answersQuit = false;
    coordinator->requestQuit();
    EXPECT_EQ(terminated, 0);
    // Waits until the helper has been asked, so that its wait is under way when the clock moves.
    ASSERT_TRUE(test::pumpUntil([&] { return !helper.calls.isEmpty(); }));
    EXPECT_EQ(helper.calls, QStringList{QStringLiteral("quit")});

    clock.advance(1999ms);
    test::pumpEvents();
    EXPECT_EQ(terminated, 0);
    clock.advance(1ms);
    ASSERT_TRUE(test::pumpUntil([&] { return terminated > 0; }));
    // The cancelled wait resumes the helper's request on a later pass.
    EXPECT_TRUE(test::pumpUntil([&] { return helper.quitCancelled; })) << "the helper's request ends with the wait";
    EXPECT_EQ(saves().calls(), 0) << "nothing was unsent, so nothing is flushed";
}

TEST_F(QuitCoordinatorTest, TheFlushComesFirstThenTheHelperThenTheReply)
{
    helper.pid = 4242;
    const auto held = saves().hold();
    bool sentWhenHelperAsked = false;
    // Samples the store at the moment the helper is asked. It starts out false, so a helper that
    // is never asked fails the check as well.
    helper.onQuit = [&] { sentWhenHelperAsked = !store->hasUnsentChanges(); };
    recordUnsentChange();
    coordinator->requestQuit();
    ASSERT_TRUE(test::pumpUntil([&] { return held->hasArrived(); }));
    // One more pass of events, so a helper asked too early would be seen before the save is
    // answered.
    test::pumpEvents();
    EXPECT_TRUE(helper.calls.isEmpty()) << "the helper waits for the flush";

    held->release(placeEcho(held->request()));
    ASSERT_TRUE(test::pumpUntil([&] { return terminated > 0; }));
    EXPECT_EQ(helper.calls, QStringList{QStringLiteral("quit")});
    EXPECT_TRUE(sentWhenHelperAsked);
}

TEST_F(QuitCoordinatorTest, WhatCountsIsTakenAtTheRequest)
{
    helper.pid = 4242;
    saves().always(placeEcho);
    // Makes new changes once the quit has reached the helper. At the request nothing was unsent,
    // so the flush had already been passed over.
    helper.onQuit = [&] {
        store->recordActivitySeen(QStringLiteral("while quitting"), test::placeTime(2));
        drafts->textDidChange(QStringLiteral("thread:t1"), QStringLiteral("while quitting"));
    };
    coordinator->requestQuit();
    ASSERT_TRUE(test::pumpUntil([&] { return terminated > 0; }));
    // The backend would have answered a save, so zero calls means that none was sent, not that one
    // went unanswered.
    EXPECT_EQ(saves().calls(), 0) << "a change made during the quit is not flushed";
    EXPECT_TRUE(writtenDrafts().isEmpty()) << "nor a draft typed during it";
}

TEST_F(QuitCoordinatorTest, TheLastWindowClosingQuitsUnlessTheProgramStaysInTheTray)
{
    struct Case
    {
        bool localToolsEnabled;
        bool relayWanted;
        bool quits;
    };
    // All four combinations of the two settings: either one keeps the program in the tray, and
    // with both off the last window closing quits.
    for (const Case &c :
        {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}, Case{true, true, false}}) {
        localToolsEnabled = c.localToolsEnabled;
        relayWanted = c.relayWanted;
        // Asks the delegate directly first; the lines below then check that the coordinator acts
        // on the same answer.
        EXPECT_EQ(delegate->applicationShouldTerminateAfterLastWindowClosed(), c.quits)
            << c.localToolsEnabled << c.relayWanted;
        // A coordinator ends the application once, so each round starts from a newly made delegate
        // and a zeroed count.
        makeDelegate();
        terminated = 0;
        coordinator->lastWindowClosed();
        EXPECT_EQ(terminated, c.quits ? 1 : 0) << c.localToolsEnabled << c.relayWanted;
    }
}

TEST_F(QuitCoordinatorTest, QtsQuitRequestsWaitForTheDeferredQuitWhileTheLoopRuns)
{
    saves().always(placeEcho);
    recordUnsentChange();
    // This setting belongs to the whole application and would carry over into later tests, so it
    // is saved here and restored at the end.
    const bool quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
    coordinator->takeOverQuitRequests(*qApp);
    // Stands in for the real end of the application by leaving the loop with 0, which the check on
    // the loop's result expects.
    onTerminate = [] { QCoreApplication::exit(0); };
    QWidget window;
    window.show();

    // quit() has no effect before the loop runs, so the call is queued to happen inside it.
    QTimer::singleShot(0, [] { QCoreApplication::quit(); });
    EXPECT_EQ(runApplicationLoop(), 0);
    EXPECT_EQ(terminated, 1);
    // The loop returned after the save had been made, so Qt's own quit did not cut it short.
    EXPECT_EQ(saves().calls(), 1) << "the loop ran on until the change was sent";
    EXPECT_TRUE(window.isVisible()) << "a quit taken over leaves the windows to the end";

    // The coordinator goes before the setting is restored, so the saved value is the last one
    // written.
    coordinator.reset();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
}

TEST_F(QuitCoordinatorTest, TheLastWindowClosingAsksTheDelegate)
{
    const bool quitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
    coordinator->takeOverQuitRequests(*qApp);
    onTerminate = [] { QCoreApplication::exit(0); };
    // Both rounds use the same coordinator, which ends the application once, so the round that
    // quits comes last.
    for (const bool staysInTray : {true, false}) {
        localToolsEnabled = staysInTray;
        terminated = 0;
        QWidget window;
        window.show();
        // Timers of this round only: none may end a later loop.
        QObject round;
        // The round object is the timers' context: when it is destroyed at the end of the
        // iteration, a timer that has not fired is dropped.
        QTimer::singleShot(0, &round, [&] {
            window.close();
            // Ends the loop when the coordinator did not.
            QTimer::singleShot(0, &round, [] { QCoreApplication::exit(1); });
        });
        // A result of 1 comes from the fallback timer, meaning that closing the window did not
        // quit. A result of 0 comes from onTerminate, which must get there before the fallback.
        EXPECT_EQ(runApplicationLoop(), staysInTray ? 1 : 0);
        EXPECT_EQ(terminated, staysInTray ? 0 : 1);
    }
    coordinator.reset();
    QGuiApplication::setQuitOnLastWindowClosed(quitOnLastWindowClosed);
}
