/*
 * Asks mobileChatsPageArguments what a stacked page gets to show itself: a title, the page with
 * its wyrle filled in, and a map of named values, or nothing when the page cannot show. The static
 * helpers build pages of a given kind, and the fixture supplies the root whose state the answer
 * depends on. The selected wyrle, the navigation and the held asset id are read from that root, so
 * a test puts them in place before it asks.
 */
#include "viewmodels/mobile/MobileChatsPageArguments.h"

#include "tests/viewmodels/mobile/MobileChatsRootFixture.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

class MobileChatsPageArgumentsTest : public MobileChatsRootFixture
{
protected:
    // The check comes before the base class's teardown, while the root can still be asked. A test
    // that made no root skips it.
    void TearDown() override
    {
        if (root) {
            EXPECT_TRUE(rootSettled());
        }
        MobileChatsRootFixture::TearDown();
    }

    static MobileChatsStackPage placePage(MobileWyrlePlace place)
    {
        MobileChatsStackPage page;
        page.kind = MobileChatsStackPage::Kind::place;
        page.place = place;
        return page;
    }

    static MobileChatsStackPage pathPage(const PathRoute &route)
    {
        MobileChatsStackPage page;
        page.kind = MobileChatsStackPage::Kind::path;
        page.route = route;
        return page;
    }

    // The asset's id is fixed and its wyrle id passes through unchanged, so nullopt makes an asset
    // that names no wyrle at all.
    static MobileChatsStackPage assetPage(const std::optional<QString> &wyrleId)
    {
        MobileChatsStackPage page;
        page.kind = MobileChatsStackPage::Kind::asset;
        page.asset = Asset{.id = QStringLiteral("a1"), .wyrleId = wyrleId};
        return page;
    }

    // The draft belongs to chatsW2 while makeRoot selects chatsW1, so a test can tell the page's
    // own wyrle from the selected one.
    static MobileChatsStackPage draftPage()
    {
        MobileChatsStackPage page;
        page.kind = MobileChatsStackPage::Kind::draft;
        page.wyrle = chatsWyrle(chatsW2);
        return page;
    }
};

TEST_F(MobileChatsPageArgumentsTest, WithoutASelectedWyrleOnlyTheAccountsPagesShow)
{
    // Built directly, not with makeRoot, because makeRoot leaves chatsW1 selected and these cases
    // need no selection. The assertion below holds that precondition.
    root = std::make_unique<MobileChatsRootModel>(rootDependencies());
    ASSERT_EQ(chats().selectedWyrle(), std::nullopt);
    MobileChatsStackPage memory;
    memory.kind = MobileChatsStackPage::Kind::memory;
    MobileChatsStackPage thread;
    thread.kind = MobileChatsStackPage::Kind::thread;
    thread.thread = chatsThread(QStringLiteral("t1"), chatsW1, 1);

    // The first four rows show without a selection and the other eight do not. Naming a wyrle by
    // id is not enough: the thread is one of chatsW1 and still stays hidden, while the draft shows
    // because its page carries a whole wyrle.
    const struct
    {
        const char *name;
        MobileChatsStackPage page;
        bool shown;
    } cases[] = {
        {"AI connections", placePage(MobileWyrlePlace::providerKeys), true},
        {"a settings pane", pathPage(PathRoute::settingsPane(SettingsPane::appearance)), true},
        {"the settings list", pathPage(PathRoute::settingsList()), true},
        {"the draft, of its own wyrle", draftPage(), true},
        {"people", placePage(MobileWyrlePlace::people), false},
        {"assets", placePage(MobileWyrlePlace::assets), false},
        {"tasks", placePage(MobileWyrlePlace::tasks), false},
        {"the agents", pathPage(PathRoute::agents()), false},
        {"the agent form, needing only its role", pathPage(PathRoute::editAgent(QStringLiteral("r1"))), false},
        {"a member's conversation", pathPage(PathRoute::member(WyrleMember{.userId = QStringLiteral("u2")})), false},
        {"the memory", memory, false},
        {"a thread", thread, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mobileChatsPageArguments(*root, c.page).has_value(), c.shown) << c.name;
}

TEST_F(MobileChatsPageArgumentsTest, PagesOfTheSelectedWyrleCarryItWithTheirTitles)
{
    makeRoot();
    // Two places expect an empty title. QString compares null and empty as equal, so either one
    // passes for them.
    const struct
    {
        MobileWyrlePlace place;
        const char *title;
    } cases[] = {
        {MobileWyrlePlace::providerKeys, "AI connections"},
        {MobileWyrlePlace::tasks, "Tasks"},
        {MobileWyrlePlace::assets, "Assets"},
        {MobileWyrlePlace::connectedApps, "Connections"},
        {MobileWyrlePlace::people, ""},
        {MobileWyrlePlace::automations, ""},
    };
    for (const auto &c : cases) {
        const std::optional<MobileChatsPageArguments> arguments = mobileChatsPageArguments(*root, placePage(c.place));
        // An assertion, since the lines below dereference the result. The AI connections are in
        // this table too: they show without a selection, but carry the wyrle when there is one.
        ASSERT_TRUE(arguments) << c.title;
        EXPECT_EQ(arguments->title, QString::fromUtf8(c.title));
        ASSERT_TRUE(arguments->page.wyrle);
        EXPECT_EQ(arguments->page.wyrle->id, chatsW1);
    }
}

TEST_F(MobileChatsPageArgumentsTest, AnAssetOpensOnlyWithAWyrleAndAnUnlistedOnesKindIsUnknown)
{
    makeRoot();
    // chatsW1 is selected here, yet an asset without a wyrle id gets no page: the selection does
    // not stand in for it.
    EXPECT_EQ(mobileChatsPageArguments(*root, assetPage(std::nullopt)), std::nullopt);

    // An id the list lacks still opens the page, but with no wyrle on it, so what depends on the
    // wyrle has to be given as unknown.
    const std::optional<MobileChatsPageArguments> unlisted = mobileChatsPageArguments(*root, assetPage(chatsW3));
    ASSERT_TRUE(unlisted);
    EXPECT_EQ(unlisted->page.wyrle, std::nullopt);
    EXPECT_EQ(unlisted->given.value(QStringLiteral("isDefaultWyrle")), QVariant(false));
    // QVariantMap::value returns an invalid QVariant for a missing key. That keeps "unknown" apart
    // from a definite false, which is what the listed chatsW2 gives below.
    EXPECT_FALSE(unlisted->given.value(QStringLiteral("isSharedWyrle")).isValid()) << "not taken for personal";
    EXPECT_EQ(unlisted->given.value(QStringLiteral("initialAssetEntryPoint")), QVariant(QStringLiteral("unknown")));

    const std::optional<MobileChatsPageArguments> listed = mobileChatsPageArguments(*root, assetPage(chatsW2));
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->given.value(QStringLiteral("isSharedWyrle")), QVariant(false));
    EXPECT_EQ(listed->title, QStringLiteral("Assets"));
}

TEST_F(MobileChatsPageArgumentsTest, TheDraftKeepsTheNavigationItWasMadeIn)
{
    makeRoot();
    // Opened before the arguments are asked for: draftPage sets just the kind and the wyrle, so
    // the participants and the generation must come from the navigation.
    chats().navigation().openDraftThread({QStringLiteral("u2")});
    const std::optional<MobileChatsPageArguments> draft = mobileChatsPageArguments(*root, draftPage());
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->given.value(QStringLiteral("draftNavigation")).toULongLong(),
        chats().navigation().wyrleNavigationGeneration());
    EXPECT_EQ(draft->given.value(QStringLiteral("participantUserIds")).toStringList(),
        QStringList{QStringLiteral("u2")});
    EXPECT_EQ(draft->page.wyrle->id, chatsW2) << "the draft's own wyrle, not the selected one";
}

TEST_F(MobileChatsPageArgumentsTest, TheConversationsAssetLibraryOpensInlineOnItsWyrle)
{
    makeRoot();
    chats().navigation().openThread(chatsThread(QStringLiteral("t1"), chatsW1, 1));
    // The page has no field set for this asset. The id is held by the root's pages and comes back
    // below as openAssetId.
    root->pages().heldOpenAssetId().set(QStringLiteral("a1"));
    MobileChatsStackPage page;
    page.kind = MobileChatsStackPage::Kind::conversationAssets;
    EXPECT_EQ(mobileChatsPageArguments(*root, page), std::nullopt) << "no wyrle, no library";

    // The true flag comes back as isDefaultWyrle and the shared type as isSharedWyrle, so both
    // values are seen to follow the page's wyrle.
    Wyrle shared = chatsWyrle(chatsW1, true);
    shared.wyrleType = WyrleType::shared;
    page.wyrle = shared;
    const std::optional<MobileChatsPageArguments> library = mobileChatsPageArguments(*root, page);
    ASSERT_TRUE(library);
    EXPECT_EQ(library->title, QStringLiteral("Assets"));
    const QVariantMap &given = library->given;
    EXPECT_EQ(given.value(QStringLiteral("wyrleId")), QVariant(chatsW1));
    EXPECT_EQ(given.value(QStringLiteral("isDefaultWyrle")), QVariant(true));
    EXPECT_EQ(given.value(QStringLiteral("isSharedWyrle")), QVariant(true));
    EXPECT_EQ(given.value(QStringLiteral("initialAssetEntryPoint")), QVariant(QStringLiteral("inline")));
    EXPECT_EQ(given.value(QStringLiteral("openAssetId")), QVariant(QStringLiteral("a1")));
}

} // namespace
} // namespace quorell::test
