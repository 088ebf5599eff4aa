#include "tests/e2e/AppUnderTest.h"
#include "tests/e2e/LayoutSteps.h"
#include "tests/e2e/Person.h"
#include "tests/e2e/Roads.h"

#include <gtest/gtest.h>

namespace quorell::e2e {
namespace {

using namespace std::chrono_literals;

class MobileThreadRoad : public testing::TestWithParam<QSize>
{};

// The demo user signed in, the window then narrowed to a phone's width.
bool mobileThreadRoadSignInNarrow(Person &person, int height)
{
    if (!signInAsDemoUser(person))
        return false;
    person.resizeWindow(QSize(420, height));
    return true;
}

// Opens a thread from the chats tab's overview once its row shows and holds
// still, wheeling the page down to it as a person does.
testing::AssertionResult mobileThreadRoadOpen(Person &person, const QString &title)
{
    return clickOverviewRow(person, title);
}

// The conversation's bar title, when exactly one shows.
QString mobileThreadRoadTitle(Person &person)
{
    const QList<QWidget *> titles = person.seenNamed(QStringLiteral("conversation-title"));
    return titles.size() == 1 ? titles.first()->accessibleName() : QString();
}

// In a phone-wide window a person opens their planning thread, sees its
// title in the conversation bar, opens "Share as Proposal…" from the bar's
// menu and leaves the sheet, then writes a message and sees the answer
// stream in.
TEST_P(MobileThreadRoad, TheConversationBarSharesTheThreadAndTheThreadAnswers)
{
    AppUnderTest app(GetParam(), QStringLiteral("mobile-thread-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(mobileThreadRoadSignInNarrow(person, GetParam().height()));
    const QString planning = QStringLiteral("Weekly planning");
    ASSERT_TRUE(mobileThreadRoadOpen(person, planning));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("MobileWyrleChatView")).isEmpty(); },
        QStringLiteral("the thread's screen")));
    const QList<QWidget *> titles = person.seenNamed(QStringLiteral("conversation-title"));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_TRUE(person.seesFully(*titles.first()));
    EXPECT_EQ(titles.first()->accessibleName(), planning);
    EXPECT_TRUE(person.waitToSeeContaining(QStringLiteral("press Ctrl to compare"))) << "the thread's newest message";
    person.look(QStringLiteral("thread"));

    ASSERT_TRUE(person.choose(QStringLiteral("Thread Actions"), QStringLiteral("Share as Proposal…")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("ProposalComposerSheet")).isEmpty(); },
        QStringLiteral("the proposal composer")));
    EXPECT_TRUE(person.waitToSee(QStringLiteral("To Studio")));
    person.look(QStringLiteral("share-sheet"));
    ASSERT_TRUE(person.click(QStringLiteral("Cancel")));
    ASSERT_TRUE(person.waitUntil([&] { return person.seenNamed(QStringLiteral("ProposalComposerSheet")).isEmpty(); },
        QStringLiteral("the sheet closed")));

    const Sent question = sendMessage(person, QStringLiteral("What matters most this week?"));
    ASSERT_TRUE(question);
    EXPECT_TRUE(person.waitUntil([&] { return person.countShowing(demoReplyOpening()) > question.repliesBefore; },
        QStringLiteral("the agent's answer"), kReplyDeadline));
    person.look(QStringLiteral("answered"));
}

// In a phone-wide window a person opens their planning thread, opens its
// asset card's "Open in Assets": the wyrle's assets are pushed over the
// thread under their own header, and Back returns to the thread.
TEST_P(MobileThreadRoad, TheThreadsAssetCardOpensTheAssetsOverTheThread)
{
    AppUnderTest app(GetParam(), QStringLiteral("mobile-thread-assets-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(mobileThreadRoadSignInNarrow(person, GetParam().height()));
    const QString planning = QStringLiteral("Weekly planning");
    ASSERT_TRUE(mobileThreadRoadOpen(person, planning));
    ASSERT_TRUE(person.waitToSeeContaining(QStringLiteral("press Ctrl to compare"))) << "the thread's messages";
    QWidget *timeline = Person::around(person.lowestSeenContaining(QStringLiteral("press Ctrl to compare")),
        QStringLiteral("ThreadTimeline"));
    ASSERT_TRUE(timeline);
    // The screen settles before a person looks for the card: the approval
    // waiting beside the conversation slides in over its foot, and the
    // composer offers the agents once they are loaded.
    const QPointer<QWidget> approve = person.waitToSee(QStringLiteral("Approve"));
    ASSERT_TRUE(approve);
    ASSERT_TRUE(person.waitUntil([&] { return approve && person.seesFully(*approve); },
        QStringLiteral("the approval card in place")));
    ASSERT_TRUE(person.waitToSee(QStringLiteral("To Ombry"))) << "the composer's agent";
    const auto seesOpen = [&] {
        const QList<QWidget *> open = person.seenNamed(QStringLiteral("open-in-assets"));
        return open.size() == 1 && person.seesFully(*open.first());
    };
    // From the thread's end the card is a little above.
    ASSERT_TRUE(person.scroll(timeline, -20));
    ASSERT_TRUE(seesOpen() || person.scrollUntil(timeline, 1, seesOpen, QStringLiteral("the asset card")));
    person.look(QStringLiteral("asset-card"));

    ASSERT_TRUE(person.waitUntil(seesOpen, QStringLiteral("the asset card still in view")));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("open-in-assets")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("AssetLibraryView")).isEmpty(); },
        QStringLiteral("the wyrle's assets")));
    EXPECT_TRUE(person.seenNamed(QStringLiteral("MobileWyrleChatView")).isEmpty()) << "the library covers the thread";
    EXPECT_TRUE(person.seesText(QStringLiteral("Assets")));
    person.look(QStringLiteral("assets"));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("mobile-chats-back")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("MobileWyrleChatView")).isEmpty(); },
        QStringLiteral("the thread again")));
    EXPECT_TRUE(person.seenNamed(QStringLiteral("AssetLibraryView")).isEmpty());
    EXPECT_EQ(mobileThreadRoadTitle(person), planning);
    person.look(QStringLiteral("thread-again"));
}

// In a phone-wide window a person starts a new thread from the chats tab,
// sends its first message, and the same screen becomes the thread's: its
// bar takes the thread's title, the answer streams in, and one header row
// (the bar, with Back) stays over it.
TEST_P(MobileThreadRoad, ANewThreadBecomesTheThreadsScreenOnceItsFirstMessageIsSent)
{
    AppUnderTest app(GetParam(), QStringLiteral("mobile-draft-thread-road"));
    ASSERT_TRUE(app.launch());
    Person &person = app.person();
    ASSERT_TRUE(mobileThreadRoadSignInNarrow(person, GetParam().height()));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("Switch wyrle")).isEmpty(); },
        QStringLiteral("the narrow layout's chats tab")));
    ASSERT_TRUE(person.clickNamed(QStringLiteral("New Thread")));
    ASSERT_TRUE(
        person.waitUntil([&] { return !person.seenNamed(QStringLiteral("MobileDraftWyrleChatView")).isEmpty(); },
            QStringLiteral("the new-thread screen")));
    EXPECT_EQ(mobileThreadRoadTitle(person), QStringLiteral("New Thread"));
    EXPECT_TRUE(person.seenNamed(QStringLiteral("mobile-chats-back")).isEmpty()) << "the bar is the only header";
    EXPECT_EQ(person.seenNamed(QStringLiteral("conversation-back")).size(), 1);
    person.look(QStringLiteral("draft"));

    const QString first = QStringLiteral("Draft the offsite agenda");
    const Sent question = sendMessage(person, first);
    ASSERT_TRUE(question);
    ASSERT_TRUE(person.waitUntil(
        [&] {
            const QList<QWidget *> chats = person.seenNamed(QStringLiteral("EnhancedChatView"));
            return chats.size() == 1 && Person::around(chats.first(), QStringLiteral("MobileDraftWyrleChatView"));
        },
        QStringLiteral("the thread's timeline in the same screen")));
    EXPECT_TRUE(person.waitUntil(
        [&] {
            const QString title = mobileThreadRoadTitle(person);
            return !title.isEmpty() && title != QStringLiteral("New Thread");
        },
        QStringLiteral("the bar titled for the thread")));
    EXPECT_TRUE(person.waitUntil([&] { return person.countShowing(demoReplyOpening()) > question.repliesBefore; },
        QStringLiteral("the agent's answer"), kReplyDeadline));
    EXPECT_TRUE(person.seesTextContaining(first));
    EXPECT_TRUE(person.seenNamed(QStringLiteral("mobile-chats-back")).isEmpty());
    person.look(QStringLiteral("thread"));

    ASSERT_TRUE(person.clickNamed(QStringLiteral("conversation-back")));
    ASSERT_TRUE(person.waitUntil([&] { return !person.seenNamed(QStringLiteral("WyrleOverviewView")).isEmpty(); },
        QStringLiteral("the overview again")));
    person.look(QStringLiteral("back-at-overview"));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, MobileThreadRoad, roadWindowSizes(), windowSizeName);

} // namespace
} // namespace quorell::e2e
