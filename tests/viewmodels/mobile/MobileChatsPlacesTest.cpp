/*
 * Opens places from the overview and checks where the tab ends up: the place, memory flag or path
 * of the navigation, the closed thread, the link left in the app state and the analytics report.
 * Tiles come from a wyrle through mobileChatsPlaceTiles and are handed to the root's pages, as a
 * tap would do. Analytics reports pile up until they are taken, so a test takes them before the
 * step it wants to count.
 */
#include "tests/viewmodels/mobile/MobileChatsRootFixture.h"
#include "viewmodels/mobile/MobileChatsPlaces.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The places row's tiles and the lead cards' action over the chats tab's
// root on w1's overview.
class MobileChatsPlacesTest : public MobileChatsRootFixture
{
protected:
    void TearDown() override
    {
        if (root) {
            EXPECT_TRUE(rootSettled());
        }
        MobileChatsRootFixture::TearDown();
    }

    // chatsWyrle alone gives a wyrle without the People tile; changing the type is what adds it.
    static Wyrle placesSharedWyrle()
    {
        Wyrle wyrle = chatsWyrle(chatsW1);
        wyrle.wyrleType = WyrleType::shared;
        return wyrle;
    }

    static QStringList placesLabels(const QList<MobileChatsPlaceTile> &tiles)
    {
        QStringList labels;
        for (const MobileChatsPlaceTile &tile : tiles)
            labels.append(tile.label);
        return labels;
    }

    // Searches the shared wyrle's tiles, the longer of the two lists. ADD_FAILURE records a
    // failure without returning, which a helper with a return value needs, so an unknown label
    // yields a default tile.
    static MobileChatsPlaceTile placesTile(const QString &label)
    {
        for (const MobileChatsPlaceTile &tile : mobileChatsPlaceTiles(placesSharedWyrle()))
            if (tile.label == label)
                return tile;
        ADD_FAILURE() << "no tile " << label.toStdString();
        return {};
    }
};

TEST_F(MobileChatsPlacesTest, OnlyASharedWyrleShowsItsPeopleBetweenAgentsAndAssets)
{
    EXPECT_EQ(placesLabels(mobileChatsPlaceTiles(chatsWyrle(chatsW1))),
        texts({"Tasks", "Memory", "Agents", "Assets", "Connections", "Automations"}));
    EXPECT_EQ(placesLabels(mobileChatsPlaceTiles(placesSharedWyrle())),
        texts({"Tasks", "Memory", "Agents", "People", "Assets", "Connections", "Automations"}));
}

TEST_F(MobileChatsPlacesTest, EachTileClosesTheOpenThreadAndLandsOnItsPlaceReportedFromTheRow)
{
    makeRoot();
    const Thread open = chatsThread(QStringLiteral("open"), chatsW1, 3);
    for (const MobileChatsPlaceTile &tile : mobileChatsPlaceTiles(placesSharedWyrle())) {
        SCOPED_TRACE(tile.label.toStdString());
        // Opened again on each turn, because the tile before has closed it.
        chats().navigation().openThread(open);
        ASSERT_TRUE(chats().navigation().selectedThread());
        analytics.take();

        root->pages().openPlaceTile(tile);
        EXPECT_EQ(chats().navigation().selectedThread(), std::nullopt);
        EXPECT_EQ(appState->selectedThread(), std::nullopt);
        // The three checks run for every tile, so state left by the one before shows up. After
        // Memory the flag is true; Agents must then bring it back to false with one path entry,
        // and People must bring the path back to 0.
        EXPECT_EQ(chats().navigation().place(), tile.place);
        EXPECT_EQ(chats().navigation().showMemory(), tile.kind == MobileChatsPlaceTile::Kind::memory);
        EXPECT_EQ(chats().navigation().path().size(), tile.kind == MobileChatsPlaceTile::Kind::agents ? 1 : 0);
        const QStringList reported = analytics.take();
        ASSERT_EQ(reported.size(), 1);
        // The leading space makes the entry point a whole word after the name.
        EXPECT_TRUE(reported.front().endsWith(QStringLiteral(" places_row"))) << reported.front().toStdString();
    }
}

TEST_F(MobileChatsPlacesTest, AgentsTwiceLeavesOneAgentsPageAndMemoryGivesWayToIt)
{
    makeRoot();
    root->pages().openPlaceTile(placesTile(QStringLiteral("Memory")));
    root->pages().openPlaceTile(placesTile(QStringLiteral("Agents")));
    root->pages().openPlaceTile(placesTile(QStringLiteral("Agents")));
    // Three taps give three reports, but the second Agents tap adds no second page to the path.
    EXPECT_EQ(chats().navigation().path(), QList<PathRoute>{PathRoute::agents()});
    EXPECT_FALSE(chats().navigation().showMemory());
    EXPECT_EQ(analytics.take(), texts({"memory places_row", "agents places_row", "agents places_row"}));
}

TEST_F(MobileChatsPlacesTest, TheConnectCardHandsTheAddConnectionLinkToTheAppFromTheOverviewCard)
{
    makeRoot();
    // The root is made but not shown in this test, so the link stays pending where it can be read.
    root->pages().connectAIAccountFromOverview();
    const std::optional<DeepLinkTarget> &pending = appState->pendingDeepLink();
    ASSERT_TRUE(pending);
    // get_if returns null for another kind of link, hence the assertion before the provider is
    // read.
    const auto *add = std::get_if<DeepLinkTarget::AddProviderKey>(&pending->value);
    ASSERT_TRUE(add);
    EXPECT_EQ(add->provider, std::nullopt);
    EXPECT_EQ(appState->pendingDeepLinkEntryPoint(), AnalyticsEntryPoint::overviewCard);
}

} // namespace
} // namespace quorell::test
