/*
 * Drives the handling of navigation requests from the moment they arrive to the page they end on.
 * A request switches the wyrle, reads the wyrles, then reads the threads, and what it opens
 * depends on the stage: a thread that is listed, forced or archived opens at once, another one
 * waits for the fresh list, and tasks or settings follow the reads. Holding a fake read stops the
 * request at that stage, so a test can look at the state or change it there. A stale guard, a move
 * by the user or a changed sign-in ends the request early.
 */
#include "tests/viewmodels/mobilechats/MobileChatsFixture.h"

#include "tests/support/Async.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using ChatsNavigationDestination = AppState::WyrleNavigationRequest;

// Requests to show a wyrle, a thread, a task or the settings, with the loads
// after the switch answered by the test: w1 chosen and listing t1.
class MobileChatsNavigationRequestsTest : public MobileChatsFixture
{
protected:
    void SetUp() override
    {
        MobileChatsFixture::SetUp();
        readyWorkspace({chatsWyrle(chatsW1), chatsWyrle(chatsW2)});
        // Looks up served at the time of the read, so a test can change the list that a later
        // switch will find.
        lists.autoReply = [this](const QString &) { return std::optional(served); };
        wyrleReads.autoReply = [](const QString &) {
            return std::optional(QList<Wyrle>{chatsWyrle(chatsW1), chatsWyrle(chatsW2)});
        };
        served = {chatsThread(QStringLiteral("t1"), chatsW1, 1)};
        makeModel();
        // The wyrles are read before one is chosen, and both fake logs are cleared afterwards, so
        // index 0 in a test is its own first read.
        runTask(model->reloadWyrles(true));
        runTask(model->selectWyrle(chatsW1));
        EXPECT_TRUE(settled());
        lists.calls.clear();
        wyrleReads.calls.clear();
    }

    // Builds a request with no guard, destination or force set; tests add those. The completion
    // counts its calls in the fixture, so one counter covers all the requests of a test.
    MobileChatsViewModel::NavigationRequest request(const QString &wyrleId, std::optional<Thread> thread = std::nullopt)
    {
        MobileChatsViewModel::NavigationRequest made;
        made.wyrle = chatsWyrle(wyrleId);
        made.thread = std::move(thread);
        made.completion = [this] { ++completions; };
        return made;
    }

    QList<Thread> served;
    int completions = 0;
};

TEST_F(MobileChatsNavigationRequestsTest, ARequestWhoseGuardIsBehindDoesNothing)
{
    MobileChatsViewModel::NavigationRequest stale = request(chatsW2);
    // The sign-in part matches the current epoch, leaving the generation, one behind, as the sole
    // reason to refuse the request.
    stale.guard = MobileChatsNavigationGuard{.generation = model->navigation().wyrleNavigationGeneration() - 1,
        .signIn = static_cast<quint64>(signInEpoch)};
    runTask(model->handleNavigationRequest(stale));
    EXPECT_EQ(model->selectedWyrleId(), chatsW1);
    EXPECT_TRUE(wyrleReads.calls.isEmpty());
}

TEST_F(MobileChatsNavigationRequestsTest, AListedThreadOpensBeforeAnyLoad)
{
    // Holds the wyrle read. Whatever the checks before its finish() see was done without waiting
    // for a load.
    wyrleReads.autoReply = {};
    QCoro::Task<void> task =
        model->handleNavigationRequest(request(chatsW1, chatsThread(QStringLiteral("t1"), chatsW1, 1)));
    EXPECT_EQ(model->navigation().selectedThread()->id, QStringLiteral("t1"));
    EXPECT_EQ(appState->selectedThread()->id, QStringLiteral("t1"));
    EXPECT_EQ(completions, 1);
    wyrleReads.calls[0].reply.finish({chatsWyrle(chatsW1)});
    runTask(std::move(task));
    // The thread list is read after the wyrles even though the thread is already open, and the
    // completion is not called again for it.
    EXPECT_EQ(lists.argsSent(), texts({"w1 forced"}));
    EXPECT_EQ(completions, 1) << "called once";
}

TEST_F(MobileChatsNavigationRequestsTest, AThreadOfAnotherWyrleWaitsForItsListAndOpensTheListedCopy)
{
    // The two copies differ on purpose: the requested one carries an initial action, the listed
    // one a title. The thread opened at the end must have both, the record from the list and the
    // action from the request.
    Thread requested = chatsThread(QStringLiteral("x"), chatsW2, 5);
    requested.initialAction = QStringLiteral("summarize");
    Thread listed = requested;
    listed.initialAction.reset();
    listed.title = QStringLiteral("Listed");
    served = {listed};
    lists.autoReply = {};
    QCoro::Task<void> task = model->handleNavigationRequest(request(chatsW2, requested));
    EXPECT_EQ(model->navigation().selectedThread(), std::nullopt);
    // Until the list of w2 arrives, the requested thread is kept here and nothing is open. It is
    // cleared once the thread opens.
    EXPECT_EQ(model->navigation().threadToOpenOnScopeChange(), requested);
    ASSERT_TRUE(reached(lists, 1));
    lists.calls[0].reply.finish({listed});
    runTask(std::move(task));
    ASSERT_TRUE(model->navigation().selectedThread());
    EXPECT_EQ(model->navigation().selectedThread()->title, QStringLiteral("Listed"));
    EXPECT_EQ(model->navigation().selectedThread()->initialAction, QStringLiteral("summarize"));
    EXPECT_EQ(model->navigation().threadToOpenOnScopeChange(), std::nullopt);
    EXPECT_EQ(completions, 1);
}

TEST_F(MobileChatsNavigationRequestsTest, AWaitingThreadTheFreshListLacksOpensOnlyWhenForcedOrArchived)
{
    const Thread missing = chatsThread(QStringLiteral("gone"), chatsW2, 5);
    // An empty list for w2 means the waiting thread is not found. The request then forgets it,
    // opens nothing and leaves the completion uncalled.
    served = {};
    runTask(model->handleNavigationRequest(request(chatsW2, missing)));
    EXPECT_EQ(model->navigation().selectedThread(), std::nullopt);
    EXPECT_EQ(model->navigation().threadToOpenOnScopeChange(), std::nullopt);
    EXPECT_EQ(completions, 0);

    // The thread belongs to w2 but the request names w1, and no list has it. forceOpen overrides
    // both.
    MobileChatsViewModel::NavigationRequest forced = request(chatsW1, missing);
    forced.forceOpen = true;
    wyrleReads.autoReply = {};
    QCoro::Task<void> task = model->handleNavigationRequest(forced);
    EXPECT_EQ(model->navigation().selectedThread(), missing) << "forced: at once";
    // Takes the last call, because the request before this one already left a read in the log.
    wyrleReads.calls.last().reply.finish({});
    runTask(std::move(task));

    const Thread archived = chatsThread(QStringLiteral("old"), chatsW2, 1, std::nullopt, true);
    wyrleReads.autoReply = {};
    QCoro::Task<void> archivedTask = model->handleNavigationRequest(request(chatsW2, archived));
    EXPECT_EQ(model->navigation().selectedThread(), archived) << "archived: at once, in another wyrle too";
    wyrleReads.calls.last().reply.finish({});
    runTask(std::move(archivedTask));
}

TEST_F(MobileChatsNavigationRequestsTest, AWyrleRequestDropsTheDraftOnlyOfAnotherWyrle)
{
    // The draft belongs to w1, the chosen wyrle. A request for w1 keeps it; one for w2 clears both
    // the draft and its participants.
    model->navigation().openDraftThread({QStringLiteral("u1")});
    runTask(model->handleNavigationRequest(request(chatsW1)));
    EXPECT_TRUE(model->navigation().draftWyrle());
    runTask(model->handleNavigationRequest(request(chatsW2)));
    EXPECT_EQ(model->navigation().draftWyrle(), std::nullopt);
    EXPECT_TRUE(model->navigation().draftParticipantUserIds().isEmpty());
}

TEST_F(MobileChatsNavigationRequestsTest, TasksAndSettingsOpenAfterTheLoads)
{
    // Carries a thread as well as a destination, to show that the destination decides.
    MobileChatsViewModel::NavigationRequest tasks = request(chatsW2, chatsThread(QStringLiteral("t1"), chatsW1, 1));
    tasks.destination = ChatsNavigationDestination::Tasks{.taskId = QStringLiteral("k1")};
    wyrleReads.autoReply = {};
    QCoro::Task<void> task = model->handleNavigationRequest(tasks);
    EXPECT_EQ(model->navigation().place(), std::nullopt);
    wyrleReads.calls.last().reply.finish({});
    runTask(std::move(task));
    EXPECT_EQ(model->navigation().place(), MobileWyrlePlace::tasks);
    // The task id is left under its wyrle for the tasks page to pick up: w2 maps to k1.
    EXPECT_EQ(taskOpenRequests.pending().value(chatsW2), QStringLiteral("k1"));
    EXPECT_EQ(model->navigation().selectedThread(), std::nullopt) << "a thread sent along never opens";
    EXPECT_EQ(completions, 0);

    // An empty answer to the wyrle read does not keep the settings of w1 from opening.
    wyrleReads.autoReply = [](const QString &) { return std::optional(QList<Wyrle>()); };
    MobileChatsViewModel::NavigationRequest settings = request(chatsW1);
    settings.destination = ChatsNavigationDestination::Settings{};
    runTask(model->handleNavigationRequest(settings));
    EXPECT_EQ(model->navigation().wyrleSettingsWyrle()->id, chatsW1);
}

TEST_F(MobileChatsNavigationRequestsTest, ARequestStopsWhenTheUserMovesOrTheAccountChanges)
{
    const Thread waiting = chatsThread(QStringLiteral("x"), chatsW2, 5);
    served = {waiting};
    wyrleReads.autoReply = {};
    QCoro::Task<void> moved = model->handleNavigationRequest(request(chatsW2, waiting));
    const Thread tapped = chatsThread(QStringLiteral("other"), chatsW2, 3);
    // Opening a thread by hand moves the navigation generation while the request is held at the
    // wyrle read. When the read returns, the request finds it has been overtaken and leaves the
    // tapped thread alone.
    model->navigation().openThread(tapped);
    wyrleReads.calls.last().reply.finish({});
    runTask(std::move(moved));
    EXPECT_EQ(model->navigation().selectedThread(), tapped);
    EXPECT_TRUE(lists.calls.isEmpty()) << "stopped before the thread load";

    QCoro::Task<void> resigned = model->handleNavigationRequest(request(chatsW2, waiting));
    // The account changes during the held read, so the request ends there. The thread tapped
    // earlier is no longer open either, and neither request has called its completion.
    ++signInEpoch;
    wyrleReads.calls.last().reply.finish({});
    runTask(std::move(resigned));
    EXPECT_EQ(model->navigation().selectedThread(), std::nullopt);
    EXPECT_EQ(completions, 0);
}

} // namespace
} // namespace quorell::test
