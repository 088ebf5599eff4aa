/*
 * Runs a LocalNotificationSource over real streaming sessions and checks which of their changes
 * become notifications. The tests put a session into the fixture's manager, change its store or
 * its waits, and read what the source gave the fake centre from center.presented. They start the
 * source themselves, because what a session already shows when the source first sees it counts as
 * old and raises nothing. Whether the person has a thread in sight comes from two inputs, the
 * thread published by the app state and the inFront flag, and both can change while the source
 * runs.
 */
#include "services/notifications/LocalNotificationSource.h"

#include "base/notify/NotificationBus.h"
#include "platform/analytics/ApplicationActivity.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/journeys/Journeys.h"
#include "services/streaming/StreamRehydrator.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "tests/services/appstate/QuietAppState.h"
#include "tests/services/streaming/StreamingManagerFixture.h"
#include "tests/support/FakeNotificationCenter.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingSignposter.h"
#include "tools/fakebackend/FakeBackend.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

class LocalNotificationSourceTest : public StreamingManagerFixture
{
protected:
    // The thread record supplies what the expected notifications quote: its title goes into the
    // body and its wyrle id into the payload.
    void SetUp() override
    {
        Thread thread;
        thread.id = sessionThread;
        thread.wyrleId = QStringLiteral("wyrle-1");
        thread.title = QStringLiteral("Launch plan");
        thread.agentName = QStringLiteral("Planner");
        collaborators.threads[sessionThread] = thread;
        makeManager();
    }
    void TearDown() override
    {
        // The source goes before the fixture's own teardown, because it was built on the manager
        // that the fixture holds.
        source.reset();
        StreamingManagerFixture::TearDown();
    }

    // Ends the session's turn as the stream's operations do: the store, then its notice.
    static void endTurn(StreamingSession &session, SessionStoreEnd end = SessionStoreEnd::completed)
    {
        // A test that needs a session finished before the source sees it calls endStore alone and
        // leaves out the notice.
        endStore(session, end);
        session.notify(StreamingSession::Field::store);
    }

    // May be called again in one test. The new source is then built before the assignment destroys
    // the old one, so the two exist side by side for a moment.
    void startSource()
    {
        source = std::make_unique<LocalNotificationSource>(LocalNotificationSource::Dependencies{
            .streaming = *manager,
            .center = center,
            .appState = *appState,
            .notifications = bus,
            .activity = activity,
            .applicationIsActive = [this] { return inFront; },
        });
    }

    // The person looks at the thread, or at none.
    void lookAt(std::optional<QString> threadId)
    {
        // Clearing has to name the thread that is no longer visible, which in these tests is the
        // session's thread.
        if (threadId)
            appState->setVisibleThreadId(*threadId);
        else
            appState->clearVisibleThreadId(sessionThread);
        // Publishing comes last so that it carries the value just set or cleared.
        appState->publishPresenceThread();
    }

    // The members build on one another from top to bottom: journeys takes signposts and runLoop,
    // and appState takes journeys, bus and defaults. Keep this order, since C++ initialises
    // members as they are declared.
    FakeNotificationCenter center;
    RecordingSignposter signposts;
    RunLoopObservers runLoop;
    Journeys journeys{signposts, runLoop};
    NotificationBus bus;
    FakeUserDefaults defaults;
    std::unique_ptr<AppState> appState = makeQuietAppState(journeys, bus, defaults);
    ApplicationActivity activity;
    // The source reads this through a lambda when it asks, so a test can change it after
    // startSource. Changing it sends no signal, so a test that moves the app to the back must also
    // emit resignedActive.
    bool inFront = true;
    // Declared last, so that it would be destroyed before the centre, bus and app state it was
    // built on even if TearDown had not reset it.
    std::unique_ptr<LocalNotificationSource> source;
};

TEST_F(LocalNotificationSourceTest, ACompletedTurnIsDeliveredOnceWithItsThread)
{
    // Started before the session is stored, so the source follows the turn from its running state
    // to its end.
    startSource();
    const auto session = storedSession();
    endTurn(*session);
    editRenderer(*session, [](TurnRendererState &) {}); // later changes raise nothing new

    // An ASSERT and not an EXPECT, because the next line would index an empty list if nothing was
    // presented.
    ASSERT_EQ(center.presented.size(), 1);
    const NotificationContent &content = center.presented[0].content;
    // The turn id is part of the identifier, so completions of two turns in one thread have
    // different identifiers.
    EXPECT_EQ(content.identifier, QStringLiteral("agent_completion:") + sessionTurnA);
    EXPECT_EQ(content.title, session->answeringAgentName(collaborators.threads[sessionThread]));
    EXPECT_EQ(content.body, QStringLiteral("Replied in \u201cLaunch plan\u201d."));
    // With no category the notification brings no action buttons.
    EXPECT_TRUE(content.categoryIdentifier.isEmpty());
    EXPECT_EQ(content.userInfo,
        (QVariantMap{{QStringLiteral("type"), QStringLiteral("agent_completion")},
            {QStringLiteral("thread_id"), sessionThread}, {QStringLiteral("wyrle_id"), QStringLiteral("wyrle-1")},
            {QStringLiteral("turn_id"), sessionTurnA}}));
}

// Takes the real path instead of endTurn: a rehydrated running turn is streamed from the fake
// backend until it completes, and the source must notice that end by itself.
TEST_F(LocalNotificationSourceTest, ATurnItsStreamCompletesIsDelivered)
{
    fake::FakeBackend backend;
    ASSERT_TRUE(backend.listen());
    serveCompletedTurn(backend, sessionTurnA);
    startSource();
    TurnsAPI::ActiveTurnSummary running;
    running.threadId = sessionThread;
    running.turnId = sessionTurnA;
    running.status = QStringLiteral("running");
    running.version = 3;
    running.rootTurnId = sessionTurnA;
    running.sliceIndex = 0;
    // Rehydrating returns while the turn is still running. The completion arrives later through
    // the event loop, which is why nothing may be presented yet.
    runTask(manager->rehydrator().rehydrateActiveTurns({running}, true, sessionThread, true));
    EXPECT_TRUE(center.presented.isEmpty()) << "still running";

    ASSERT_TRUE(pumpUntil([&] { return !center.presented.isEmpty(); }));
    const ChatStreamingManager::SessionPtr session = manager->session(sessionThread);
    // Waiting for the streaming task to end gives a second notification time to appear before the
    // count. It also keeps the backend, a local of this test, from being destroyed while the
    // stream still uses it.
    ASSERT_TRUE(pumpUntil([&session] { return !session->streamingTask; }));
    ASSERT_EQ(center.presented.size(), 1);
    EXPECT_EQ(center.presented[0].content.identifier, QStringLiteral("agent_completion:") + sessionTurnA);
}

TEST_F(LocalNotificationSourceTest, OnlyACompletedTurnRaisesOne)
{
    startSource();
    // The list is checked after both ends, so one notification from either of them fails the test.
    for (const SessionStoreEnd end : {SessionStoreEnd::failed, SessionStoreEnd::cancelled}) {
        const auto session = storedSession();
        endTurn(*session, end);
    }
    EXPECT_TRUE(center.presented.isEmpty());
}

TEST_F(LocalNotificationSourceTest, WhatASessionShowedWhenFirstSeenRaisesNothing)
{
    // Restored already finished, before and after the source starts.
    const auto restored = storedSession();
    // Finished before the source exists, so the source meets this turn already completed.
    endStore(*restored);
    startSource();
    // makeSession leaves the session outside the registry, so it can be ended first. With
    // storedSession the source would have seen the turn running, and its end would count as news.
    std::shared_ptr<StreamingSession> again = makeSession();
    again->setTurnId(sessionTurnB);
    endStore(*again);
    manager->registry().storeSession(again);
    EXPECT_TRUE(center.presented.isEmpty());

    // The thread's next turn, followed from its start, does.
    const auto next = storedSession(sessionUuid(3));
    // The source saw this third turn before it ended, so its completion is a change and is
    // delivered. The two earlier turns add nothing to the count.
    endTurn(*next);
    ASSERT_EQ(center.presented.size(), 1);
    EXPECT_EQ(center.presented[0].content.userInfo.value(QStringLiteral("turn_id")), sessionUuid(3));
}

TEST_F(LocalNotificationSourceTest, AnApprovalIsDeliveredOncePerVersionWithoutButtons)
{
    // With the thread records gone, the wyrle id has to come from wyrleByThread. That is why the
    // payload below says wyrle-2 and not the wyrle-1 of SetUp.
    collaborators.threads.clear();
    collaborators.wyrleByThread[sessionThread] = QStringLiteral("wyrle-2");
    startSource();
    const auto session = storedSession();
    // Version 7 is shown and then noticed a second time without a change, which must add nothing.
    // Version 8 of the same approval is new, so two notifications result from three events.
    session->waits().showApprovalRequest(answerableSessionApproval(7));
    session->notify(StreamingSession::Field::waits);
    session->waits().showApprovalRequest(answerableSessionApproval(8));

    ASSERT_EQ(center.presented.size(), 2);
    const NotificationContent &content = center.presented[0].content;
    EXPECT_EQ(content.categoryIdentifier, QString()) << "answered in its thread, where the person sees it";
    EXPECT_EQ(content.body, QStringLiteral("Run the deploy"));
    // The records carry no mark that answering from the notification is safe.
    EXPECT_EQ(content.userInfo,
        (QVariantMap{{QStringLiteral("type"), QStringLiteral("turn_approval")},
            {QStringLiteral("thread_id"), sessionThread}, {QStringLiteral("wyrle_id"), QStringLiteral("wyrle-2")},
            {QStringLiteral("turn_id"), sessionTurnA}, {QStringLiteral("approval_id"), QStringLiteral("approval-1")},
            {QStringLiteral("evidence_version"), qint64(7)}}));
    EXPECT_EQ(center.presented[1].content.userInfo.value(QStringLiteral("evidence_version")), qint64(8));
    // Different identifiers keep the two versions apart as separate notifications.
    EXPECT_NE(center.presented[1].content.identifier, content.identifier);
}

// An approval asked while the person looks at its thread is raised once they
// look away from it, by another thread or another window, if it still waits;
// a completion there is not held back.
TEST_F(LocalNotificationSourceTest, AnApprovalAskedBeforeThePersonIsRaisedOnceTheyLookAway)
{
    enum class LookAway { anotherThread, anotherWindow, answerFirst };
    // Each round has its own turn id (10, 11, 12) and evidence version (3, 4, 5), so no round's
    // approval can be taken for a repeat of an earlier one.
    for (const LookAway away : {LookAway::anotherThread, LookAway::anotherWindow, LookAway::answerFirst}) {
        SCOPED_TRACE(int(away));
        center.presented.clear();
        inFront = true;
        // The thread must be in sight before the approval is asked, otherwise it would be
        // delivered at once and there would be nothing to hold back.
        lookAt(sessionThread);
        startSource();
        const auto session = storedSession(sessionUuid(10 + int(away)));
        const HermesApprovalRequest asked = answerableSessionApproval(3 + int(away));
        session->waits().showApprovalRequest(asked);
        session->notify(StreamingSession::Field::waits);
        EXPECT_TRUE(center.presented.isEmpty()) << "the person sees it ask";

        switch (away) {
        case LookAway::anotherThread:
            lookAt(QStringLiteral("another-thread"));
            break;
        case LookAway::anotherWindow:
            // The flag changes before the signal, so that a source asking on the signal already
            // finds the app inactive.
            inFront = false;
            Q_EMIT activity.resignedActive();
            break;
        case LookAway::answerFirst:
            // The answer begins while the thread is still in sight. When the person leaves, the
            // approval no longer waits, so the held notification must not appear.
            session->waits().beginAnsweringApproval(asked);
            session->notify(StreamingSession::Field::waits);
            lookAt(std::nullopt);
            break;
        }
        if (away == LookAway::answerFirst) {
            EXPECT_TRUE(center.presented.isEmpty()) << "answered before they left";
        } else {
            ASSERT_EQ(center.presented.size(), 1);
            EXPECT_EQ(center.presented[0].content.userInfo.value(QStringLiteral("type")),
                QStringLiteral("turn_approval"));
        }
        // Coming back and leaving again must not raise the same approval twice. The bound is at
        // most one because the answered round has presented none.
        lookAt(sessionThread);
        lookAt(QStringLiteral("another-thread"));
        EXPECT_LE(center.presented.size(), 1) << "raised once";
    }

    // The source of the last round is still running. The app is in front and the thread in sight,
    // the same conditions that held an approval back, yet a completion goes to the centre at once.
    center.presented.clear();
    inFront = true;
    lookAt(sessionThread);
    const auto finishing = storedSession(sessionUuid(20));
    endTurn(*finishing);
    EXPECT_EQ(center.presented.size(), 1) << "its delegate decides how a completion in sight shows";
}

TEST_F(LocalNotificationSourceTest, AnAnsweredOrConsumedApprovalRaisesNothing)
{
    startSource();
    const auto session = storedSession();
    HermesApprovalRequest consumed = answerableSessionApproval(4);
    // Consumed before it is shown, so there is no moment at which the source could see it waiting.
    consumed.isConsumed = true;
    session->waits().showApprovalRequest(consumed);
    EXPECT_TRUE(center.presented.isEmpty());

    // Still shown once the turn has ended: no approval is asked any more.
    const auto ended = storedSession(sessionTurnB);
    // The turn ends as failed and not as completed, because a completion would raise a
    // notification of its own and hide what is tested here.
    endTurn(*ended, SessionStoreEnd::failed);
    ended->waits().showApprovalRequest(answerableSessionApproval(9));
    EXPECT_TRUE(center.presented.isEmpty());
}

} // namespace
} // namespace quorell::test
