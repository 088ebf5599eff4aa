#include "services/appstate/AppState.h"
#include "services/appstate/FlowValues.h"
#include "services/streaming/ChatStreamingManager.h"
#include "tests/viewmodels/thread/EnhancedChatModelFixture.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/thread/EnhancedChatJumpToTurn.h"
#include "viewmodels/thread/EnhancedChatModel.h"
#include "viewmodels/thread/EnhancedChatScreenState.h"
#include "viewmodels/thread/EnhancedChatScrolling.h"
#include "viewmodels/thread/EnhancedChatTimeline.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The screen's timeline parts over a signed-in user whose turns the server
// knows as finished; each restore the streaming manager takes is written
// down with the agent its session then has.
class EnhancedChatModelTimelineTest : public EnhancedChatModelFixture
{
protected:
    void SetUp() override
    {
        // The manager is made for it in the fixture's set-up.
        accountUserId = firebaseUserId.value_or(QString());
        EnhancedChatModelFixture::SetUp();
        loadTurnState = [](QString turnId) -> QCoro::Task<TurnStateSnapshot> {
            co_return terminalSessionSnapshot(turnId, "completed");
        };
    }

    EnhancedChatModel &madeAndWatched()
    {
        EnhancedChatModel &model = makeModel();
        const auto noteAgent = [this] {
            if (const ChatStreamingManager::SessionPtr session = manager->session(sessionThread))
                sessionAgents.insert(session->turnId().value_or(QString()),
                    session->roleId.value_or(QStringLiteral("-")));
        };
        QObject::connect(manager.get(), &ChatStreamingManager::changed, noteAgent);
        QObject::connect(manager.get(), &ChatStreamingManager::sessionChanged, noteAgent);
        return model;
    }

    // "load state <turn> as <uid>" lines of the manager.
    QStringList stateLoads() const { return calls.filter(QStringLiteral("load state ")); }

    AssetHandoffNavigationIntent intentInto(const QString &threadId, const QString &turnId) const
    {
        return {.firebaseUserID = *firebaseUserId,
            .threadId = threadId,
            .turnId = turnId,
            .roleId = QStringLiteral("agent-9")};
    }

    QHash<QString, QString> sessionAgents;
};

TEST_F(EnhancedChatModelTimelineTest, ARowsTurnIsRestoredAsTheSignedInUserWithoutAnAgent)
{
    EnhancedChatModel &model = madeAndWatched();
    model.jumpToTurn()->openTurn(sessionTurnA);
    ASSERT_TRUE(pumpUntil([&] { return sessionAgents.contains(sessionTurnA); }));
    EXPECT_EQ(stateLoads(), QStringList{QStringLiteral("load state %1 as uid-1").arg(sessionTurnA)});
    EXPECT_EQ(sessionAgents.value(sessionTurnA), QStringLiteral("-"));
}

TEST_F(EnhancedChatModelTimelineTest, APendingHandOffIntoThisThreadIsFollowedWithItsAgent)
{
    EnhancedChatModel &model = madeAndWatched();
    wyrleRoles = {Role{.id = QStringLiteral("agent-9"), .name = QStringLiteral("Nia")}};

    // Another thread's navigation is left for that thread's screen.
    appState->flows().setPendingHandoffNavigation(intentInto(sessionUuid(0xb7), sessionTurnA));
    pumpEvents();
    EXPECT_TRUE(stateLoads().isEmpty());

    // This thread's: the agent, not among the screen's, comes from the role service.
    appState->flows().setPendingHandoffNavigation(intentInto(sessionThread, sessionTurnB));
    ASSERT_TRUE(pumpUntil([&] { return sessionAgents.contains(sessionTurnB); }));
    EXPECT_TRUE(screenCalls.contains(QStringLiteral("roles wyrle-1")));
    EXPECT_EQ(stateLoads(), QStringList{QStringLiteral("load state %1 as uid-1").arg(sessionTurnB)});
    EXPECT_EQ(sessionAgents.value(sessionTurnB), QStringLiteral("agent-9"));
    EXPECT_EQ(model.jumpToTurn()->handoffNavigationKey(), sessionThread + u':' + sessionTurnB);
}

TEST_F(EnhancedChatModelTimelineTest, TheRowsActionsReachTheScreensSheetAndHost)
{
    EnhancedChatModel &model = madeAndWatched();
    QList<std::optional<QString>> revealed;
    QStringList tabs;
    EnhancedChatModel::Inputs inputs = model.inputs();
    inputs.setAssetToReveal = [&revealed](const std::optional<QString> &assetId) { revealed << assetId; };
    inputs.onOpenTab = [&tabs](const WorkspaceTab &tab) { tabs << tab.id(); };
    model.setInputs(inputs);

    // Without a work-trace action of the host the screen's own sheet shows it.
    model.timeline()->showWorkTrace(QStringLiteral("turn-3"));
    EXPECT_EQ(model.screenState().sheetTraceTarget(),
        (WorkTraceTarget{.threadId = sessionThread, .turnId = QStringLiteral("turn-3")}));

    model.timeline()->openAssetInLibrary(QStringLiteral("asset-1"), QStringLiteral("wyrle-1"));
    EXPECT_EQ(revealed, QList<std::optional<QString>>{QStringLiteral("asset-1")});
    EXPECT_EQ(tabs, QStringList{QStringLiteral("assets-wyrle-1")});
}

TEST_F(EnhancedChatModelTimelineTest, ThePartsGoWithTheViewModel)
{
    EnhancedChatModel &model = madeAndWatched();
    ASSERT_TRUE(model.timeline() && model.scrolling() && model.jumpToTurn());
    delete model.viewModel();
    EXPECT_FALSE(model.timeline());
    EXPECT_FALSE(model.scrolling());
    EXPECT_FALSE(model.jumpToTurn());

    // A later hand-off finds no part to follow it.
    appState->flows().setPendingHandoffNavigation(intentInto(sessionThread, sessionTurnB));
    pumpEvents();
    EXPECT_TRUE(stateLoads().isEmpty());
}

} // namespace
} // namespace quorell::test
