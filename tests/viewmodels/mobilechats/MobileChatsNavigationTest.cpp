#include "tests/viewmodels/mobilechats/MobileChatsFixture.h"

#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace quorell::test {
namespace {

class MobileChatsNavigationTest : public MobileChatsFixture
{
protected:
    void SetUp() override
    {
        MobileChatsFixture::SetUp();
        readyWorkspace({chatsWyrle(chatsW1), chatsWyrle(chatsW2)});
        lists.autoReply = [](const QString &) { return std::optional(QList<Thread>()); };
        wyrleReads.autoReply = [](const QString &) {
            return std::optional(QList<Wyrle>{chatsWyrle(chatsW1), chatsWyrle(chatsW2)});
        };
        makeModel();
        runTask(model->reloadWyrles(true));
        runTask(model->selectWyrle(chatsW1));
        EXPECT_TRUE(settled());
        lists.calls.clear();
    }

    std::optional<AnalyticsSurface> surface(std::optional<AnalyticsSurface> asset = std::nullopt,
        bool settingsShowsMemory = false) const
    {
        return model->currentSurface(asset, settingsShowsMemory).analyticsSurface();
    }

    const Thread thread = chatsThread(QStringLiteral("t1"), chatsW1, 1);
};

TEST_F(MobileChatsNavigationTest, EachScreenReportsItsSurface)
{
    using S = AnalyticsSurface;
    EXPECT_EQ(surface(), S::overview);
    EXPECT_EQ(surface(S::assetDetail), S::assetDetail) << "an open asset page comes first";

    const QList<std::tuple<MobileWyrlePlace, MobileChatsPushed, S>> places{
        {MobileWyrlePlace::people, {}, S::people},
        {MobileWyrlePlace::assets, {}, S::assets},
        {MobileWyrlePlace::assets, {.assetId = QStringLiteral("a")}, S::assetDetail},
        {MobileWyrlePlace::connectedApps, {}, S::connections},
        {MobileWyrlePlace::automations, {}, S::automations},
        {MobileWyrlePlace::automations, {.automationId = QStringLiteral("r")}, S::automationDetail},
        {MobileWyrlePlace::providerKeys, {}, S::settingsAiConnections},
        {MobileWyrlePlace::tasks, {}, S::tasks},
    };
    for (const auto &[place, pushed, expected] : places) {
        model->openPlace(place);
        model->setPushed(pushed, model->pushedGeneration());
        EXPECT_EQ(surface(), expected) << static_cast<int>(place);
    }
    model->setPushed({.taskId = QStringLiteral("k")}, model->pushedGeneration());
    EXPECT_TRUE(model->currentSurface(std::nullopt, false).isNone()) << "a task page reports itself";

    model->openWyrleSettings(chatsWyrle(chatsW1));
    model->openMemory();
    EXPECT_EQ(model->wyrleSettingsWyrle(), std::nullopt) << "memory closes the settings page";
    EXPECT_EQ(surface(), S::memory);
    model->returnToList();
    model->openWyrleSettings(chatsWyrle(chatsW1));
    EXPECT_EQ(surface(), S::wyrleSettings);
    EXPECT_EQ(surface(std::nullopt, true), S::memory);
    model->openDraftThread({});
    EXPECT_EQ(surface(), S::newThread);
}

TEST_F(MobileChatsNavigationTest, AnOpenThreadWinsOverTheDraftAndTheSettingsUnderIt)
{
    model->openDraftThread({QStringLiteral("u1")});
    model->openThread(thread);
    EXPECT_TRUE(model->draftWyrle()) << "opening a thread keeps the draft";
    EXPECT_EQ(surface(), AnalyticsSurface::thread);
    model->openWyrleSettings(chatsWyrle(chatsW1));
    EXPECT_EQ(model->selectedThread(), thread);
    EXPECT_EQ(surface(), AnalyticsSurface::thread);
    model->setPushed({.conversationAssets = true}, model->pushedGeneration());
    EXPECT_EQ(surface(), AnalyticsSurface::assets);

    // A live page pushed outside the route hides everything under it.
    QObject page;
    model->uncataloguedPushes().registerToken(&page);
    EXPECT_TRUE(model->currentSurface(std::nullopt, false).isNone());
}

TEST_F(MobileChatsNavigationTest, TheDraftNeedsAChosenWyrleInTheList)
{
    model->openThreadInWyrle(chatsThread(QStringLiteral("t9"), QStringLiteral("gone"), 9), chatsWyrle(QStringLiteral("gone")));
    ASSERT_TRUE(reached(lists, 1));
    runTask(model->wyrleRemoved(QStringLiteral("gone")));
    ASSERT_TRUE(settled());
    model->openDraftThread({});
    EXPECT_EQ(model->draftWyrle(), std::nullopt);
    EXPECT_TRUE(model->currentSurface(std::nullopt, false).isNone());
}

TEST_F(MobileChatsNavigationTest, TheCreateSheetClosesOnlyTheAIConnectionsPlace)
{
    model->openPlace(MobileWyrlePlace::people);
    model->requestCreateWyrle();
    EXPECT_EQ(model->place(), MobileWyrlePlace::people);
    EXPECT_EQ(model->sheetRoute(), MobileChatsSheetRoute::createWyrle);
    model->dismissSheet();
    model->openPlace(MobileWyrlePlace::providerKeys);
    model->requestCreateWyrle();
    EXPECT_EQ(model->place(), std::nullopt);
    EXPECT_EQ(model->sheetRoute(), MobileChatsSheetRoute::createWyrle);
}

TEST_F(MobileChatsNavigationTest, ClosingAThreadReloadsOnlyItsOwnWyrle)
{
    model->openThread(thread);
    EXPECT_EQ(appState->selectedThread(), thread);
    model->closeThread();
    EXPECT_EQ(appState->selectedThread(), std::nullopt);
    ASSERT_TRUE(settled());
    EXPECT_EQ(lists.argsSent(), texts({"w1 forced"}));

    lists.calls.clear();
    model->openThread(chatsThread(QStringLiteral("t2"), chatsW2, 2));
    model->closeThread();
    model->closeThread();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(lists.calls.isEmpty());
}

TEST_F(MobileChatsNavigationTest, InsertingAListedRecordKeepsTheListedCopy)
{
    model->insertThreadIfMissing(thread);
    model->insertThreadIfMissing(thread.withWyrleIdAndTitle(chatsW1, QStringLiteral("Other")));
    EXPECT_EQ(model->threads(), QList<Thread>{thread});
    model->insertThreadIfMissing(chatsThread(QStringLiteral("t0"), chatsW1, 0));
    EXPECT_EQ(chatsIds(model->threads()), texts({"t0", "t1"}));
}

TEST_F(MobileChatsNavigationTest, RoutesDifferInEveryField)
{
    const MobileChatsRoute list = model->route();
    model->openPlace(MobileWyrlePlace::tasks);
    EXPECT_NE(model->route(), list);
    EXPECT_EQ(model->route().place, MobileWyrlePlace::tasks);
    model->openThread(thread);
    const MobileChatsRoute open = model->route();
    model->requestCreateWyrle();
    EXPECT_NE(model->route(), open);
    EXPECT_EQ(model->route().threadId, QStringLiteral("t1"));
}

TEST_F(MobileChatsNavigationTest, ThePathTracksPushesAndAsksForAReportOnPops)
{
    EXPECT_FALSE(model->setPath({PathRoute::settingsPane(SettingsPane::usage)}));
    EXPECT_FALSE(model->setPath({PathRoute::settingsPane(SettingsPane::usage), PathRoute::agents()}));
    EXPECT_EQ(surfaceViews(), texts({"settings_usage inline", "agents inline"}));
    EXPECT_TRUE(model->setPath({PathRoute::settingsPane(SettingsPane::usage)}));
    EXPECT_EQ(model->currentSurface(std::nullopt, false).pane(), SettingsPane::usage);

    // Popping the agent form just saved asks for nothing; an unsaved one does.
    model->setPath({PathRoute::agents(), PathRoute::addAgent()});
    model->setAgentFormSaved(true);
    EXPECT_FALSE(model->setPath({PathRoute::agents()}));
    model->setPath({PathRoute::agents(), PathRoute::addAgent()});
    EXPECT_TRUE(model->setPath({PathRoute::agents()}));
}

TEST_F(MobileChatsNavigationTest, EveryScreenOperationMovesTheNavigationGeneration)
{
    quint64 generation = model->wyrleNavigationGeneration();
    const quint64 appGeneration = appState->navigationGeneration();
    for (const std::function<void()> &move : std::initializer_list<std::function<void()>>{
             [&] { model->returnToList(); }, [&] { model->openThread(thread); }, [&] { model->openDraftThread({}); },
             [&] { model->openMemory(); }, [&] { model->openPlace(MobileWyrlePlace::people); },
             [&] { model->openWyrleSettings(chatsWyrle(chatsW1)); }}) {
        move();
        EXPECT_EQ(model->wyrleNavigationGeneration(), ++generation);
    }
    EXPECT_EQ(appState->navigationGeneration(), appGeneration + 1) << "only opening a thread drops app navigations";
}

} // namespace
} // namespace quorell::test
