/*
 * Follows an accepted invitation from the reply to the opened wyrle. The flow refreshes the wyrle
 * list, posts an update, selects the joined wyrle in the app state and asks for navigation to its
 * workspace; the optional callback receives the wyrle's id. The fixture answers the refresh itself
 * and records each of these effects, including what was selected when the update arrived. If the
 * refresh fails or lacks the wyrle, none of the later steps may happen.
 */
#include "services/wyrles/WyrleInviteAcceptFlow.h"

#include "models/workspace/Members.h"
#include "services/threads/ThreadNotifications.h"
#include "tests/services/appstate/AppStateFixture.h"
#include "tests/support/Async.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

// The flow over an app state, with a wyrle list refresh the test answers.
class WyrleInviteAcceptFlowTest : public test::AppStateFixture
{
protected:
    void SetUp() override
    {
        // The state has to exist before its signal can be connected.
        makeState();
        QObject::connect(state.get(), &AppState::openWyrleRequested, &context,
            [this](const AppState::WyrleNavigationRequest &request) { requests.append(request); });
        notifications.observe<DidUpdateWyrle>(&context, [this](const DidUpdateWyrle &n) {
            updates.append(n);
            // Notes the selection at the moment of the update, with an empty string for none. This
            // is what reveals the order of the two steps.
            selectedWhenUpdated.append(state->selectedWyrle() ? state->selectedWyrle()->id : QString());
        });
    }

    // The refresh is a coroutine lambda, so its captured pointer lives in the lambda and not in
    // the coroutine. The flow must therefore stay alive until the task is done.
    WyrleInviteAcceptFlow flow{{
        .wyrleAfterRefresh = [this](QString wyrleId, CancellationToken) -> QCoro::Task<std::optional<Wyrle>> {
            // Noted before the failure check, so a refresh that throws is recorded too.
            refreshed.append(wyrleId);
            if (refreshFails)
                throw test::SampleError();
            if (listed.contains(wyrleId))
                co_return Wyrle{.id = wyrleId, .name = u8("Joined")};
            co_return std::nullopt;
        },
        .notifications = notifications,
    }};

    // The ids the refreshed list contains; another id, such as "gone", gives no wyrle.
    QStringList listed{u8("w1"), u8("w9")};
    bool refreshFails = false;
    QStringList refreshed;
    QObject context;
    QList<AppState::WyrleNavigationRequest> requests;
    QList<DidUpdateWyrle> updates;
    QStringList selectedWhenUpdated;
};

TEST_F(WyrleInviteAcceptFlowTest, SelectsTheJoinedWyrleAndAsksForItsWorkspace)
{
    QStringList opened;
    test::runTask(flow.openAcceptedWyrle(WyrleInvite{.id = u8("i1"), .wyrleId = u8("w9")}, *state,
        [&](const QString &wyrleId) { opened.append(wyrleId); }));

    EXPECT_EQ(refreshed, QStringList{u8("w9")});
    ASSERT_EQ(updates.size(), 1);
    EXPECT_FALSE(updates.constFirst().wyrleListLoaded);
    EXPECT_EQ(selectedWhenUpdated, QStringList{QString()}) << "posted before the selection";
    ASSERT_TRUE(state->selectedWyrle());
    EXPECT_EQ(state->selectedWyrle()->id, u8("w9"));
    ASSERT_EQ(requests.size(), 1);
    // The request carries the wyrle just selected, with the workspace as its destination and no
    // thread.
    EXPECT_EQ(requests.constFirst(),
        (AppState::WyrleNavigationRequest{.wyrle = *state->selectedWyrle(),
            .thread = std::nullopt,
            .destination = AppState::WyrleNavigationRequest::Workspace{},
            .entryPoint = std::nullopt}));
    EXPECT_EQ(opened, QStringList{u8("w9")});

    // Without a callback it opens all the same.
    test::runTask(flow.openAcceptedWyrle(WyrleInvite{.wyrleId = u8("w1")}, *state));
    // The second acceptance moves the selection from w9 to w1 and adds a request of its own.
    EXPECT_EQ(state->selectedWyrle()->id, u8("w1"));
    EXPECT_EQ(requests.size(), 2);
}

TEST_F(WyrleInviteAcceptFlowTest, WyrleMissingFromTheRefreshedListChangesNothing)
{
    // Selected beforehand, so the test can tell an untouched selection from a cleared one.
    state->setSelectedWyrle(Wyrle{.id = u8("w1")});
    bool called = false;
    try {
        test::runTask(flow.openAcceptedWyrle(WyrleInvite{.id = u8("i1"), .wyrleId = u8("gone")}, *state,
            [&](const QString &) { called = true; }));
        ADD_FAILURE() << "opened a wyrle the list lacks";
    } catch (const WyrleInviteAcceptFlow::NavigationError &error) {
        // The error carries the id of the wyrle that was not found, while its message tells the
        // user that the invitation itself was accepted.
        ASSERT_TRUE(error.caseAs<WyrleInviteAcceptFlow::AcceptedWyrleMissing>());
        EXPECT_EQ(error.caseAs<WyrleInviteAcceptFlow::AcceptedWyrleMissing>()->wyrleId, u8("gone"));
        EXPECT_EQ(error.message(),
            u8("Invitation accepted, but we couldn't open the wyrle. Find it in your wyrle list."));
    }
    EXPECT_EQ(state->selectedWyrle()->id, u8("w1"));
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(updates.isEmpty());
    EXPECT_FALSE(called);

    refreshFails = true;
    // A failing refresh comes out as its own error, not wrapped in a NavigationError, and w1 stays
    // selected.
    EXPECT_THROW(test::runTask(flow.openAcceptedWyrle(WyrleInvite{.wyrleId = u8("w9")}, *state)), test::SampleError);
    EXPECT_EQ(state->selectedWyrle()->id, u8("w1"));
    EXPECT_TRUE(requests.isEmpty());
}

} // namespace
} // namespace quorell
