/*
 * Follows a thread screen's model from appearing to deletion: registering with the change feed,
 * opening the thread, loading its people, reacting to notifications and passing on voice errors.
 * The fixture's scripted collaborators record their calls as text in `screenCalls` and `depCalls`,
 * so a test can tell one call from two and check the arguments. Loads finish on the event loop, so
 * checks on their results come after pumpEvents() or runTask(). Some tests delete the model
 * themselves to see what its destructor ends.
 */
#include "base/async/Cancelled.h"
#include "services/threads/ThreadNotifications.h"
#include "services/voice/VoiceCaptureService.h"
#include "tests/support/FakeAudioCapture.h"
#include "tests/viewmodels/thread/EnhancedChatModelFixture.h"
#include "viewmodels/chat/ChatAttending.h"
#include "viewmodels/chat/ChatPaging.h"
#include "viewmodels/thread/EnhancedChatModel.h"
#include "viewmodels/thread/EnhancedChatScreenState.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::EnhancedChatModelFixture;
using test::sessionThread;

WyrleMember lifecycleMember(const QString &userId)
{
    return {.userId = userId,
        .role = QStringLiteral("member"),
        .joinedAt = QStringLiteral("2026-01-01T00:00:00Z"),
        .name = userId};
}

ThreadParticipant lifecycleParticipant(const QString &userId)
{
    return {.userId = userId, .addedBy = QStringLiteral("uid-1"), .addedAt = QStringLiteral("2026-01-01T00:00:00Z")};
}

class EnhancedChatLifecycleTest : public EnhancedChatModelFixture
{
protected:
    // Returns whole lines in call order, so a test can count them or compare their arguments. The
    // match starts at the first character: `register` finds `register <thread>` but not
    // `unregister`.
    QStringList callsStartingWith(const QString &prefix) const
    {
        QStringList found;
        for (const QString &call : screenCalls)
            if (call.startsWith(prefix))
                found << call;
        return found;
    }
};

TEST_F(EnhancedChatLifecycleTest, AppearingSelectsTheThreadAndRegistersOnceUntilItDisappears)
{
    EnhancedChatModel &model = makeModel();
    model.appear();
    // The screen is already on, so this call must not add a second registration.
    model.appear();
    test::pumpEvents();

    EXPECT_TRUE(model.screenState().isTimelineOnScreen());
    ASSERT_TRUE(appState->selectedThread());
    EXPECT_EQ(appState->selectedThread()->id, sessionThread);
    EXPECT_EQ(appState->visibleThreadId(), sessionThread);
    EXPECT_EQ(callsStartingWith(QStringLiteral("register")).size(), 1);
    EXPECT_EQ(openThreads.size(), 1);

    model.disappear();
    // Checked without pumping: disappearing unregisters and clears the selection before it
    // returns.
    EXPECT_FALSE(model.screenState().isTimelineOnScreen());
    EXPECT_FALSE(model.changeFeedRegistration());
    EXPECT_TRUE(openThreads.isEmpty());
    EXPECT_FALSE(appState->selectedThread());
    EXPECT_EQ(callsStartingWith(QStringLiteral("leave")), QStringList{QStringLiteral("leave ") + sessionThread});

    model.appear();
    test::pumpEvents();
    EXPECT_EQ(openThreads.size(), 1);
    // Two registrations in all but one open, because the first ended with disappear().
    EXPECT_EQ(callsStartingWith(QStringLiteral("register")).size(), 2);
}

TEST_F(EnhancedChatLifecycleTest, ADeletedScreenLeavesTheChangeFeed)
{
    EnhancedChatModel &model = makeModel();
    model.appear();
    // No events were pumped, so appear() itself makes the registration.
    ASSERT_EQ(openThreads.size(), 1);
    // Deleted without disappear(), so the destructor has to take the registration back.
    delete &model;
    EXPECT_TRUE(openThreads.isEmpty());
}

TEST_F(EnhancedChatLifecycleTest, AChangeMissedWhileHiddenReloadsOnceOnAppearing)
{
    // Set before the screen appears, since the model learns of a missed change from the answer to
    // its registration.
    missedChanges.insert(sessionThread);
    EnhancedChatModel &model = makeModel();
    model.appear();
    test::pumpEvents();
    EXPECT_EQ(depCalls.count(QStringLiteral("invalidateThreadLoads ") + sessionThread), 1);

    model.disappear();
    model.appear();
    test::pumpEvents();
    // Still one: the second registration reports nothing missed, so appearing again causes no
    // reload.
    EXPECT_EQ(depCalls.count(QStringLiteral("invalidateThreadLoads ") + sessionThread), 1);
}

TEST_F(EnhancedChatLifecycleTest, OpeningLoadsThePageMarksReadAndSyncsTheActiveTurns)
{
    EnhancedChatModel &model = makeModel();
    model.appear();
    test::pumpEvents();

    EXPECT_TRUE(depCalls.contains(QStringLiteral("clearThreadNotifications %1 uid-1").arg(sessionThread)));
    EXPECT_TRUE(depCalls.contains(QStringLiteral("markThreadAsRead %1 uid-1").arg(sessionThread)));
    EXPECT_TRUE(calls.contains(QStringLiteral("list active ") + sessionThread));
    ASSERT_TRUE(model.viewModel());
    // No load is held here, so the one pump was enough for the first page to arrive.
    EXPECT_TRUE(model.viewModel()->pages().didLoadInitialMessages());
}

TEST_F(EnhancedChatLifecycleTest, AScreenDeletedWhileItsLoadsWaitIsLeftAlone)
{
    // Both loads are held open so that the model can be deleted while they are suspended.
    SharedCompletion<QList<ChatMessage>> page = held<QList<ChatMessage>>();
    scripts.loadMessages = [page](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
        co_return co_await page.wait();
    };
    SharedCompletion<QList<WyrleMember>> membersAnswer = held<QList<WyrleMember>>();
    membersScript = [membersAnswer]() -> QCoro::Task<QList<WyrleMember>> { co_return co_await membersAnswer.wait(); };
    // Shared, because a personal wyrle asks for no members and that load would never wait.
    EnhancedChatModel &model = makeModel(WyrleType::shared);
    model.appear();
    test::pumpEvents();
    // Makes sure the page load has started; otherwise nothing would be waiting when the model is
    // deleted.
    ASSERT_TRUE(depCalls.contains(QStringLiteral("loadMessages %1 20 -").arg(sessionThread)));

    delete &model;
    // Counted after the deletion, so calls made by the destructor are left out and only those of
    // the resumed loads could raise the number.
    const int callsBefore = depCalls.size();
    // The answers arrive with the model gone; the pump then resumes whatever was waiting for them.
    page.finish({});
    membersAnswer.finish({lifecycleMember(QStringLiteral("u2"))});
    test::pumpEvents();

    EXPECT_EQ(depCalls.size(), callsBefore);
    EXPECT_TRUE(openThreads.isEmpty());
}

// A click on a thread's row in a window that was not active: the window
// comes forward while the thread opens, and the thread's event log is read
// once; an activation once it is open reads it again.
TEST_F(EnhancedChatLifecycleTest, AnActivationWhileTheThreadOpensReadsItsEventLogOnce)
{
    // The page is held so that the thread is still opening when the application becomes active.
    SharedCompletion<QList<ChatMessage>> page = held<QList<ChatMessage>>();
    scripts.loadMessages = [page](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
        co_return co_await page.wait();
    };
    const QString eventLog = QStringLiteral("loadThreadEvents %1 0").arg(sessionThread);
    EnhancedChatModel &model = makeModel();
    model.appear();
    test::pumpEvents();
    model.applicationBecameActive();
    test::pumpEvents();
    page.finish({});
    test::pumpEvents();
    EXPECT_EQ(depCalls.count(eventLog), 1);
    // A reload would have dropped the thread's loads first; none did, so the activation was left
    // to the opening already under way.
    EXPECT_EQ(depCalls.count(QStringLiteral("invalidateThreadLoads ") + sessionThread), 0);

    // The page has arrived by now, so this activation does read the log again.
    model.applicationBecameActive();
    test::pumpEvents();
    EXPECT_EQ(depCalls.count(eventLog), 2);
}

TEST_F(EnhancedChatLifecycleTest, APersonalWyrleAsksForNoMembersOrParticipants)
{
    EnhancedChatModel &model = makeModel(WyrleType::personal);
    // Put in by hand so that the last check shows the list being emptied, not merely left
    // unloaded.
    model.viewModel()->setWyrleMembers({lifecycleMember(QStringLiteral("u2"))});
    model.appear();
    // Appearing, both notifications and a forced load are tried in turn; in a personal wyrle none
    // of them may ask for people.
    bus.post(WyrleMembershipDidChange{.wyrleId = wyrle.id});
    bus.post(DidUpdateWyrle{});
    test::runTask(model.loadThreadParticipants(true));
    test::pumpEvents();

    EXPECT_TRUE(callsStartingWith(QStringLiteral("members")).isEmpty());
    EXPECT_TRUE(callsStartingWith(QStringLiteral("participants")).isEmpty());
    EXPECT_TRUE(model.viewModel()->wyrleMembers().isEmpty());
}

TEST_F(EnhancedChatLifecycleTest, WyrleNotificationsReloadTheMembersWithForceWhenTheyConcernTheWyrle)
{
    struct Case
    {
        const char *name;
        std::function<void(NotificationBus &)> post;
        // False only for a notification that names another wyrle; one that names none counts as
        // concerning this one.
        bool reloads;
    };
    const QList<Case> cases{
        {"membership of another wyrle",
            [](NotificationBus &b) { b.post(WyrleMembershipDidChange{.wyrleId = QStringLiteral("other")}); }, false},
        {"membership naming no wyrle", [](NotificationBus &b) { b.post(WyrleMembershipDidChange{}); }, true},
        {"membership of this wyrle",
            [](NotificationBus &b) { b.post(WyrleMembershipDidChange{.wyrleId = QStringLiteral("wyrle-1")}); }, true},
        {"wyrle updated", [](NotificationBus &b) { b.post(DidUpdateWyrle{}); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The model is not asked to appear: it follows these notifications from its construction
        // on.
        EnhancedChatModel &model = makeModel(WyrleType::shared);
        members = {lifecycleMember(QStringLiteral("u2"))};
        // Drops what construction recorded, so that the lines left are those caused by the post.
        screenCalls.clear();
        c.post(bus);
        test::pumpEvents();
        EXPECT_EQ(callsStartingWith(QStringLiteral("members")),
            c.reloads ? QStringList{QStringLiteral("members wyrle-1 force")} : QStringList{});
        EXPECT_EQ(model.viewModel()->wyrleMembers().size(), c.reloads ? 1 : 0);
        // Deleted within the case; otherwise this model would answer the next post too and add a
        // second `members` line.
        delete &model;
    }
}

TEST_F(EnhancedChatLifecycleTest, TheLastHereLineNeedsMoreThanADaySinceTheLastVisitAndNoSend)
{
    struct Case
    {
        const char *name;
        // Seconds between the last visit and now; nullopt for no earlier visit. The limit is
        // strict: 86'400 seconds, a full day, shows nothing, and 86'401 shows the line.
        std::optional<qint64> secondsAgo;
        bool sending;
        bool shows;
    };
    const QList<Case> cases{
        {"a day and a second", 86'401, false, true},
        {"exactly a day", 86'400, false, false},
        {"no previous visit", std::nullopt, false, false},
        {"a send in progress", 86'401, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QDateTime now = clock.now();
        // The fixture hands this out when the model arrives at the thread, so it has to be set
        // before appear().
        previousVisit = c.secondsAgo ? std::optional<QDateTime>(now.addSecs(-*c.secondsAgo)) : std::nullopt;
        // Stored before the model is made, so that the view model is already sending when the
        // thread opens.
        if (c.sending)
            storedSession();
        EnhancedChatModel &model = makeModel();
        ASSERT_EQ(model.viewModel()->isSending(), c.sending);
        model.appear();
        test::pumpEvents();
        EXPECT_EQ(model.viewModel()->attention().lastHere().has_value(), c.shows);
        if (c.shows) {
            EXPECT_EQ(model.viewModel()->attention().lastHere()->lastVisit, *previousVisit);
        }
        delete &model;
        // Drops the thread's state once the model is gone, so that a session stored in one case
        // does not make a later one start out sending.
        manager->discardThreadState(sessionThread);
    }
}

TEST_F(EnhancedChatLifecycleTest, StartingASendHidesTheLastHereLine)
{
    EnhancedChatModel &model = makeModel();
    ChatViewModel &vm = *model.viewModel();
    // Set directly, without a visit, since only the hiding is tested here.
    vm.attention().setLastHere(ChatViewModel::LastHereLine{.lastVisit = clock.now().addDays(-3)});
    storedSession();
    // The session was stored after the view model was made, so the view model has to be told to
    // pick it up.
    vm.syncStreamingSession();
    ASSERT_TRUE(vm.isSending());
    EXPECT_FALSE(vm.attention().lastHere());
}

TEST_F(EnhancedChatLifecycleTest, AThreadUpdateReachesTheViewModelAndTheSelectionOnlyForThisThread)
{
    EnhancedChatModel &model = makeModel();
    model.appear();
    Thread other = thread;
    other.id = QStringLiteral("other-thread");
    other.title = QStringLiteral("Other");
    // The other thread has its own id and title, so following it by mistake would show in the
    // selected title.
    bus.post(DidUpdateThread{.thread = other});
    EXPECT_EQ(appState->selectedThread()->title, thread.title);

    Thread updated = thread;
    updated.title = QStringLiteral("Renamed");
    bus.post(DidUpdateThread{.thread = updated});
    // No pump in between: the bus delivers within post(), and the selection is already changed
    // when it returns.
    EXPECT_EQ(appState->selectedThread()->title, QStringLiteral("Renamed"));
}

TEST_F(EnhancedChatLifecycleTest, OnlyALaterChangeOfPeopleAnnounces)
{
    EnhancedChatModel &model = makeModel(WyrleType::shared);
    QList<bool> announced;
    // Records the flag of each call, in order, instead of refreshing anything.
    model.setHooks({.refreshThreadHasOtherPeople = [&announced](bool announce) { announced << announce; }});

    participants = {lifecycleParticipant(QStringLiteral("u2"))};
    test::runTask(model.loadThreadParticipants(false));
    participants << lifecycleParticipant(QStringLiteral("u3"));
    test::runTask(model.loadThreadParticipants(true));
    members = {lifecycleMember(QStringLiteral("u2"))};
    test::runTask(model.loadWyrleMembers(false));
    members << lifecycleMember(QStringLiteral("u3"));
    test::runTask(model.loadWyrleMembers(true));

    // Participants first, then members. Each list has its own first load: the members' first one
    // gives false although the participants have already announced a change.
    EXPECT_EQ(announced, (QList<bool>{false, true, false, true}));
}

TEST_F(EnhancedChatLifecycleTest, FailedOrCancelledPeopleLoadsKeepTheLists)
{
    EnhancedChatModel &model = makeModel(WyrleType::shared);
    participants = {lifecycleParticipant(QStringLiteral("u2"))};
    members = {lifecycleMember(QStringLiteral("u2"))};
    // Fills both lists first, so that there is something to lose in the loads that follow.
    test::runTask(model.loadThreadParticipants(false));
    test::runTask(model.loadWyrleMembers(false));

    // The co_return after the throw is never reached, but it makes the lambda a coroutine: the
    // exception is kept in the task and comes out where the task is awaited.
    participantsScript = []() -> QCoro::Task<QList<ThreadParticipant>> {
        throw std::runtime_error("offline");
        co_return {};
    };
    membersScript = []() -> QCoro::Task<QList<WyrleMember>> {
        // A cancellation here and an ordinary error above, so both ways of ending without a result
        // are covered.
        throw Cancelled();
        co_return {};
    };
    test::runTask(model.loadThreadParticipants(true));
    test::runTask(model.loadWyrleMembers(true));

    EXPECT_EQ(model.threadParticipants().size(), 1);
    EXPECT_EQ(model.viewModel()->wyrleMembers().size(), 1);
}

TEST_F(EnhancedChatLifecycleTest, OnlyAVoiceErrorWithTextReachesTheBanner)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto capture = std::make_shared<test::FakeAudioCapture>();
    // The pointer is shared, so the test can go on driving the capture that the model was given.
    audioCapture = capture;
    temporaryFolder = folder.path();
    EnhancedChatModel &model = makeModel();
    VoiceCaptureService *voice = model.voiceCaptureService();
    ASSERT_TRUE(voice);
    test::runTask(voice->startRecording());
    // Recording must have produced something to fail, or the calls below would go through null.
    ASSERT_TRUE(capture->last);

    // White space alone does not count as text: the banner stays empty and the service keeps its
    // message.
    capture->last->failEncoding(QStringLiteral(" \n\t"));
    EXPECT_FALSE(model.voiceCaptureError());
    EXPECT_TRUE(voice->lastErrorMessage());

    // Passed on unchanged, leading spaces included. Once the banner has the text, the service's
    // own message is cleared.
    capture->last->failEncoding(QStringLiteral("  The microphone went away."));
    EXPECT_EQ(model.voiceCaptureError(), QStringLiteral("  The microphone went away."));
    EXPECT_FALSE(voice->lastErrorMessage());
}

TEST_F(EnhancedChatLifecycleTest, NewInputsReachTheViewModelWithoutReplacingIt)
{
    EnhancedChatModel &model = makeModel();
    ChatViewModel *const vm = model.viewModel();
    // Starts from the current inputs and changes the roles alone, so thread and wyrle stay the
    // same.
    EnhancedChatModel::Inputs inputs = model.inputs();
    inputs.roles = {Role{.id = QStringLiteral("r1"), .name = QStringLiteral("Ada")}};
    model.setInputs(inputs);
    EXPECT_EQ(model.viewModel(), vm);
    ASSERT_EQ(vm->roles().size(), 1);
    EXPECT_EQ(vm->roles().first().id, QStringLiteral("r1"));
}

} // namespace
} // namespace quorell
