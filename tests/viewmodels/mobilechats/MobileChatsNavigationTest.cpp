/*
 * Checks which screen the chats navigation says is showing and what each move changes. Opening a
 * place, a thread, a draft, settings or memory sets state that can lie on top of other state, and
 * currentSurface picks the uppermost: an asset page passed in, then pushed pages, then an open
 * thread before the draft and settings beneath it. Moves also advance a generation counter, by
 * which work started earlier can tell that the user has gone elsewhere. The remaining tests cover
 * the create sheet, reloads after closing a thread, the route value and the settings path.
 */
#include "tests/viewmodels/mobilechats/MobileChatsFixture.h"

#include "tests/support/Async.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace quorell::test {
namespace {

// Starts with w1 chosen, two wyrles known and no threads listed, so a row in the list was put
// there by the test itself.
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

    // With the defaults no asset page is open and the settings page is not showing memory, so the
    // answer comes from the navigation state alone.
    std::optional<AnalyticsSurface> surface(std::optional<AnalyticsSurface> asset = std::nullopt,
        bool settingsShowsMemory = false) const
    {
        return model->navigation().currentSurface(asset, settingsShowsMemory).analyticsSurface();
    }

    const Thread thread = chatsThread(QStringLiteral("t1"), chatsW1, 1);
};

TEST_F(MobileChatsNavigationTest, EachScreenReportsItsSurface)
{
    using S = AnalyticsSurface;
    EXPECT_EQ(surface(), S::overview);
    EXPECT_EQ(surface(S::assetDetail), S::assetDetail) << "an open asset page comes first";

    // Assets and automations appear twice: with nothing pushed they report the list, with an id
    // pushed they report the detail page.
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
        model->navigation().openPlace(place);
        // The generation is read again on each pass, after openPlace, so the push is tied to the
        // place just opened and not to the one before.
        model->navigation().setPushed(pushed, model->navigation().pushedGeneration());
        EXPECT_EQ(surface(), expected) << static_cast<int>(place);
    }
    // The loop ended on the tasks place, so this pushes a task page on top of it.
    model->navigation().setPushed({.taskId = QStringLiteral("k")}, model->navigation().pushedGeneration());
    EXPECT_TRUE(model->navigation().currentSurface(std::nullopt, false).isNone()) << "a task page reports itself";

    model->navigation().openWyrleSettings(chatsWyrle(chatsW1));
    model->navigation().openMemory();
    EXPECT_EQ(model->navigation().wyrleSettingsWyrle(), std::nullopt) << "memory closes the settings page";
    EXPECT_EQ(surface(), S::memory);
    // Leaves memory first; the settings page opened next then reports under its own name.
    model->navigation().returnToList();
    model->navigation().openWyrleSettings(chatsWyrle(chatsW1));
    EXPECT_EQ(surface(), S::wyrleSettings);
    // Nothing in the navigation state changes here. The flag alone turns the surface from settings
    // to memory.
    EXPECT_EQ(surface(std::nullopt, true), S::memory);
    // The settings page is still set from above, and the draft is reported over it.
    model->navigation().openDraftThread({});
    EXPECT_EQ(surface(), S::newThread);
}

TEST_F(MobileChatsNavigationTest, AnOpenThreadWinsOverTheDraftAndTheSettingsUnderIt)
{
    model->navigation().openDraftThread({QStringLiteral("u1")});
    model->navigation().openThread(thread);
    EXPECT_TRUE(model->navigation().draftWyrle()) << "opening a thread keeps the draft";
    EXPECT_EQ(surface(), AnalyticsSurface::thread);
    model->navigation().openWyrleSettings(chatsWyrle(chatsW1));
    EXPECT_EQ(model->navigation().selectedThread(), thread);
    EXPECT_EQ(surface(), AnalyticsSurface::thread);
    // A page pushed from within the thread is above it, so assets now wins where the thread won a
    // line earlier.
    model->navigation().setPushed({.conversationAssets = true}, model->navigation().pushedGeneration());
    EXPECT_EQ(surface(), AnalyticsSurface::assets);

    // A live page pushed outside the route hides everything under it.
    QObject page;
    model->navigation().uncataloguedPushes().registerToken(&page);
    EXPECT_TRUE(model->navigation().currentSurface(std::nullopt, false).isNone());
}

TEST_F(MobileChatsNavigationTest, TheDraftNeedsAChosenWyrleInTheList)
{
    // Chooses a wyrle that is missing from the list and then removes it, after its thread read has
    // gone out. With no listed wyrle chosen, opening a draft gives neither a draft nor a surface.
    model->openThreadInWyrle(chatsThread(QStringLiteral("t9"), QStringLiteral("gone"), 9),
        chatsWyrle(QStringLiteral("gone")));
    ASSERT_TRUE(reached(lists, 1));
    runTask(model->wyrleRemoved(QStringLiteral("gone")));
    ASSERT_TRUE(settled());
    model->navigation().openDraftThread({});
    EXPECT_EQ(model->navigation().draftWyrle(), std::nullopt);
    EXPECT_TRUE(model->navigation().currentSurface(std::nullopt, false).isNone());
}

TEST_F(MobileChatsNavigationTest, TheCreateSheetClosesOnlyTheAIConnectionsPlace)
{
    model->navigation().openPlace(MobileWyrlePlace::people);
    model->navigation().requestCreateWyrle();
    EXPECT_EQ(model->navigation().place(), MobileWyrlePlace::people);
    EXPECT_EQ(model->navigation().sheetRoute(), MobileChatsSheetRoute::createWyrle);
    // Closes the sheet so that the second request has to open it again and the last check cannot
    // pass on the first one.
    model->navigation().dismissSheet();
    model->navigation().openPlace(MobileWyrlePlace::providerKeys);
    model->navigation().requestCreateWyrle();
    EXPECT_EQ(model->navigation().place(), std::nullopt);
    EXPECT_EQ(model->navigation().sheetRoute(), MobileChatsSheetRoute::createWyrle);
}

TEST_F(MobileChatsNavigationTest, ClosingAThreadReloadsOnlyItsOwnWyrle)
{
    model->navigation().openThread(thread);
    EXPECT_EQ(appState->selectedThread(), thread);
    model->closeThread();
    EXPECT_EQ(appState->selectedThread(), std::nullopt);
    ASSERT_TRUE(settled());
    EXPECT_EQ(lists.argsSent(), texts({"w1 forced"}));

    lists.calls.clear();
    // This thread is of w2 while w1 is chosen, so closing it reads nothing. The second close finds
    // no open thread and is also without effect.
    model->navigation().openThread(chatsThread(QStringLiteral("t2"), chatsW2, 2));
    model->closeThread();
    model->closeThread();
    ASSERT_TRUE(settled());
    EXPECT_TRUE(lists.calls.isEmpty());
}

TEST_F(MobileChatsNavigationTest, InsertingAListedRecordKeepsTheListedCopy)
{
    model->insertThreadIfMissing(thread);
    // Same id with another title: the row already listed stays as it was, since the id alone
    // decides whether a thread is missing.
    model->insertThreadIfMissing(thread.withWyrleIdAndTitle(chatsW1, QStringLiteral("Other")));
    EXPECT_EQ(model->threads(), QList<Thread>{thread});
    // A missing thread goes to the front whatever its age: t0 at minute 0 lands before t1 at
    // minute 1.
    model->insertThreadIfMissing(chatsThread(QStringLiteral("t0"), chatsW1, 0));
    EXPECT_EQ(chatsIds(model->threads()), texts({"t0", "t1"}));
}

TEST_F(MobileChatsNavigationTest, RoutesDifferInEveryField)
{
    // The route is taken as a value, so this copy stays as it was while the navigation moves on
    // and can be compared later.
    const MobileChatsRoute list = model->route();
    model->navigation().openPlace(MobileWyrlePlace::tasks);
    EXPECT_NE(model->route(), list);
    EXPECT_EQ(model->route().place, MobileWyrlePlace::tasks);
    model->navigation().openThread(thread);
    const MobileChatsRoute open = model->route();
    // The sheet opens over the thread: the route differs from before although its thread id is
    // still t1.
    model->navigation().requestCreateWyrle();
    EXPECT_NE(model->route(), open);
    EXPECT_EQ(model->route().threadId, QStringLiteral("t1"));
}

TEST_F(MobileChatsNavigationTest, ThePathTracksPushesAndAsksForAReportOnPops)
{
    // setPath returns true when a pop uncovers a page that should be reported again. The two
    // pushes return false, having logged their own views: usage, then agents. Going back from two
    // entries to one returns true.
    EXPECT_FALSE(model->navigation().setPath({PathRoute::settingsPane(SettingsPane::usage)}));
    EXPECT_FALSE(model->navigation().setPath({PathRoute::settingsPane(SettingsPane::usage), PathRoute::agents()}));
    EXPECT_EQ(surfaceViews(), texts({"settings_usage inline", "agents inline"}));
    EXPECT_TRUE(model->navigation().setPath({PathRoute::settingsPane(SettingsPane::usage)}));
    EXPECT_EQ(model->navigation().currentSurface(std::nullopt, false).pane(), SettingsPane::usage);

    // Popping the agent form just saved asks for nothing; an unsaved one does.
    model->navigation().setPath({PathRoute::agents(), PathRoute::addAgent()});
    // The saved mark covers the form now on the path. The form pushed afterwards starts unsaved,
    // so popping that one asks for a report.
    model->navigation().setAgentFormSaved(true);
    EXPECT_FALSE(model->navigation().setPath({PathRoute::agents()}));
    model->navigation().setPath({PathRoute::agents(), PathRoute::addAgent()});
    EXPECT_TRUE(model->navigation().setPath({PathRoute::agents()}));
}

TEST_F(MobileChatsNavigationTest, EveryScreenOperationMovesTheNavigationGeneration)
{
    // Setup has already moved the counter, so the test compares with the starting value and not
    // with zero.
    quint64 generation = model->navigation().wyrleNavigationGeneration();
    const quint64 appGeneration = appState->navigationGeneration();
    for (const std::function<void()> &move :
        std::initializer_list<std::function<void()>>{[&] { model->navigation().returnToList(); },
            [&] { model->navigation().openThread(thread); }, [&] { model->navigation().openDraftThread({}); },
            [&] { model->navigation().openMemory(); }, [&] { model->navigation().openPlace(MobileWyrlePlace::people); },
            [&] { model->navigation().openWyrleSettings(chatsWyrle(chatsW1)); }}) {
        move();
        // Each move must add exactly one, so the six of them end at the starting value plus 6,
        // while the app state's own counter gains 1 in total.
        EXPECT_EQ(model->navigation().wyrleNavigationGeneration(), ++generation);
    }
    EXPECT_EQ(appState->navigationGeneration(), appGeneration + 1) << "only opening a thread drops app navigations";
}

} // namespace
} // namespace quorell::test
