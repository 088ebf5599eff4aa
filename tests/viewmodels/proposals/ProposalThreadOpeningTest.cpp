/*
 * Runs openProposalThread() against an app state whose thread fetch is answered by the fixture.
 * The discussion thread named by the proposal is fetched, given the proposal's wyrle and left as
 * the pending deep link, which also moves the navigation generation on. A proposal without a
 * thread id stops before the fetch and leaves no link.
 */
#include "viewmodels/proposals/ProposalThreadOpening.h"

#include "base/notify/NotificationBus.h"
#include "platform/runloop/RunLoopObservers.h"
#include "services/journeys/Journeys.h"
#include "tests/services/appstate/QuietAppState.h"
#include "tests/support/Async.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingSignposter.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

using namespace quorell;
using quorell::test::u8;

namespace {

class ProposalThreadOpeningTest : public ::testing::Test
{
protected:
    AppState &makeState()
    {
        // The link functions are filled in first because they are moved into the app state when it
        // is made.
        AppStateLinkDependencies links;
        links.currentFirebaseUserID = [] { return std::optional<QString>(u8("uid-1")); };
        links.fetchThread = [this](QString threadId) -> QCoro::Task<Thread> {
            // Notes each id asked for, which lets a test show that no fetch took place.
            fetched.append(threadId);
            // Leaves wyrleId unset, so the wyrle found in the pending link can have come only from
            // the proposal.
            co_return Thread{.id = threadId, .title = u8("Monday review")};
        };
        state = test::makeQuietAppState(journeys, bus, defaults, std::move(links));
        return *state;
    }

    test::RecordingSignposter signposter;
    RunLoopObservers runLoop;
    Journeys journeys{signposter, runLoop};
    NotificationBus bus;
    test::FakeUserDefaults defaults;
    QStringList fetched;
    // Declared last and so destroyed first, while the journeys, bus and defaults it was made with
    // still exist. For the same reason journeys follows signposter and runLoop.
    std::unique_ptr<AppState> state;
};

} // namespace

TEST_F(ProposalThreadOpeningTest, TheDiscussionThreadBecomesThePendingLinkInItsWyrle)
{
    AppState &appState = makeState();
    const quint64 before = appState.navigationGeneration();
    const SharedProposal proposal{.id = u8("p-1"), .wyrleId = u8("w-studio"), .threadId = u8("t-talk")};
    ASSERT_TRUE(test::runTask(openProposalThread(appState, proposal)));

    EXPECT_GT(appState.navigationGeneration(), before);
    EXPECT_EQ(appState.pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::inlineContent);
    ASSERT_TRUE(appState.pendingDeepLink());
    const auto *thread = std::get_if<DeepLinkTarget::Thread>(&appState.pendingDeepLink()->value);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->thread.id, u8("t-talk"));
    EXPECT_EQ(thread->thread.wyrleId, u8("w-studio")) << "the thread came without one";
    EXPECT_EQ(thread->thread.title, u8("Monday review"));
}

TEST_F(ProposalThreadOpeningTest, AProposalWithoutAThreadOpensNothing)
{
    AppState &appState = makeState();
    EXPECT_FALSE(test::runTask(openProposalThread(appState, SharedProposal{.id = u8("p-1"), .wyrleId = u8("w")})));
    EXPECT_TRUE(fetched.isEmpty());
    EXPECT_FALSE(appState.pendingDeepLink());
}
