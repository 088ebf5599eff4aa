/*
 * Checks how running threads turn into activity per wyrle and into the one name shown in the
 * title. Activities go in by thread id through setRunningActivity(), the root finds the wyrle of
 * each thread, and the switcher gathers the result and picks the first unselected wyrle in the
 * user's order. Canned replies answer the wyrle and thread reads, so the lists are filled once
 * makeRoot() is done.
 */
#include "tests/viewmodels/mobile/MobileChatsRootFixture.h"
#include "viewmodels/mobilechats/MobileChatsNavigation.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

// The chats tab's title line about another wyrle at work, over three
// wyrles: w1 selected with one thread of its own, w2 and w3 with one thread
// each in the workspace store's lists.
class MobileChatsTitleTest : public MobileChatsRootFixture
{
protected:
    void SetUp() override
    {
        // Has to run first, as the lines below change objects that the base fixture sets up.
        MobileChatsRootFixture::SetUp();
        const QList<Wyrle> three{chatsWyrle(chatsW1), chatsWyrle(chatsW2), chatsWyrle(chatsW3)};
        readyWorkspace(three,
            {{chatsW2, {chatsThread(QStringLiteral("t2"), chatsW2, 2)}},
                {chatsW3, {chatsThread(QStringLiteral("t3"), chatsW3, 3)}}});
        // Gives the same three wyrles as the workspace, so a read of them doesn't change the set
        // under test.
        wyrleReads.autoReply = [three](const QString &) { return std::optional(three); };
        lists.autoReply = [](const QString &args) {
            // The arguments are separated by spaces with the wyrle id first: "w1 forced" gives
            // "w1", and the reply holds the thread "w1-t".
            const QString wyrleId = args.section(QLatin1Char(' '), 0, 0);
            return std::optional(QList<Thread>{chatsThread(wyrleId + QStringLiteral("-t"), wyrleId, 1)});
        };
    }

    void TearDown() override
    {
        // Lets work that a test started finish while the fixture is still whole. The check on root
        // covers a test that stopped before building one.
        if (root) {
            EXPECT_TRUE(rootSettled());
        }
        MobileChatsRootFixture::TearDown();
    }

    // Gives the name of the other wyrle at work, or an empty string when there is none.
    QString titleOtherWyrle() const
    {
        const auto other = root->switcher().otherWyrleActivity();
        return other ? other->first : QString();
    }
};

TEST_F(MobileChatsTitleTest, TheTitleNamesTheFirstOtherWyrleAtWorkInTheUsersOrder)
{
    makeRoot();
    // If w1's thread were not loaded, its activity would belong to no wyrle and the count of three
    // below would fail for another reason.
    ASSERT_EQ(chatsIds(chats().threads()), QStringList{QStringLiteral("w1-t")});
    root->setRunningActivity({
        {QStringLiteral("w1-t"), ConversationActivity::waiting(QStringLiteral("Needs your OK"))},
        {QStringLiteral("t2"), ConversationActivity::moving(QStringLiteral("Two"))},
        {QStringLiteral("t3"), ConversationActivity::moving(QStringLiteral("Three"))},
    });
    EXPECT_EQ(root->switcher().wyrleActivities().size(), 3);

    // Neither the busiest nor the selected wyrle: the first other in order.
    root->switcher().moveWyrle(chatsW3, 0);
    // The order was w1, w2, w3 and is now w3, w1, w2. Moving w2 to the front next gives w2, w3,
    // w1, and the title follows.
    EXPECT_EQ(titleOtherWyrle(), QStringLiteral("W3"));
    root->switcher().moveWyrle(chatsW2, 0);
    EXPECT_EQ(titleOtherWyrle(), QStringLiteral("W2"));

    // Each call replaces the whole set, so t2 and t3 are no longer running and only the selected
    // wyrle is at work.
    root->setRunningActivity({{QStringLiteral("w1-t"), ConversationActivity::moving(QStringLiteral("One"))}});
    EXPECT_EQ(titleOtherWyrle(), QString()) << "the selected wyrle is never named";
}

TEST_F(MobileChatsTitleTest, ARunningThreadCountsForItsOneWyrleAndAStrayOneForNone)
{
    makeRoot();
    // Opened from a link: in no list, yet its own wyrle is known.
    chats().navigation().openThread(chatsThread(QStringLiteral("linked"), chatsW3, 5));
    root->setRunningActivity({
        {QStringLiteral("linked"), ConversationActivity::moving(QStringLiteral("Linked"))},
        {QStringLiteral("stray"), ConversationActivity::moving(QStringLiteral("Stray"))},
    });
    // Three ways a lookup can go: the open thread names its own wyrle, t2 is found in a workspace
    // list, and the stray one is in neither and has no wyrle.
    EXPECT_EQ(root->wyrleIdForThread(QStringLiteral("linked")), chatsW3);
    EXPECT_EQ(root->wyrleIdForThread(QStringLiteral("t2")), chatsW2);
    EXPECT_EQ(root->wyrleIdForThread(QStringLiteral("stray")), std::nullopt);

    const QHash<QString, ConversationActivity> activities = root->switcher().wyrleActivities();
    // The stray thread gets no entry at all, and wyrles without running threads are absent, not
    // listed as idle.
    EXPECT_EQ(activities.keys(), QStringList{chatsW3});
    EXPECT_EQ(activities.value(chatsW3), ConversationActivity::moving(QStringLiteral("Linked")));
}

} // namespace
} // namespace quorell::test
