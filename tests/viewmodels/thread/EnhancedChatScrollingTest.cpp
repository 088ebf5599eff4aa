/*
 * Feeds viewport heights, content frames, renderings and message changes to the part that decides
 * when a thread's timeline scrolls, and checks the jumps it asks for. The part keeps whether the
 * reader follows the bottom; frames and heights change that state, and most jumps depend on it.
 * Jumps are queued and not emitted at once, so a test has to pump events before it looks at the
 * recorded list. Geometry is given as plain numbers: the content's bottom is the frame's top plus
 * its height, compared with the viewport's height.
 */
#include "viewmodels/thread/EnhancedChatScrolling.h"

#include "tests/viewmodels/chat/ChatMessageBuilder.h"
#include "tests/viewmodels/thread/ThreadTimelineFixture.h"
#include "viewmodels/chat/ChatAttending.h"
#include "viewmodels/chat/ChatPaging.h"

#include <QtCore/QRectF>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

const ScrollTarget toBottom{QStringLiteral("timeline-bottom"), ScrollAnchor::bottom};

// The jumps the part emitted, in order.
class EnhancedChatScrollingTest : public ThreadTimelineFixture
{
protected:
    EnhancedChatScrolling &scrollingOver(ChatViewModel &model)
    {
        // Replaces the part of an earlier case, and with it the connection that filled the list of
        // jumps.
        scrolling = std::make_unique<EnhancedChatScrolling>(model);
        QObject::connect(scrolling.get(), &EnhancedChatScrolling::scrollRequested,
            [this](const ScrollTarget &target) { jumps.append(target); });
        return *scrolling;
    }

    void TearDown() override
    {
        // The part works on the base fixture's view model and therefore goes first.
        scrolling.reset();
        ThreadTimelineFixture::TearDown();
    }

    // A frame of the given height whose top sits at y in the viewport.
    static QRectF frame(double y, double height) { return {0, y, 600, height}; }

    std::unique_ptr<EnhancedChatScrolling> scrolling;
    QList<ScrollTarget> jumps;
};

TEST_F(EnhancedChatScrollingTest, ScrollIdsOfTheSentinelAndTheBottom)
{
    EXPECT_EQ(timelineScrollIds::loadMoreSentinel(std::nullopt), QStringLiteral("load-more-sentinel-none"));
    EXPECT_EQ(timelineScrollIds::loadMoreSentinel(QStringLiteral("m7")), QStringLiteral("load-more-sentinel-m7"));
    EXPECT_EQ(timelineScrollIds::message(QStringLiteral("m7")), QStringLiteral("message:m7"));
    EXPECT_EQ(timelineScrollIds::bottom(), QStringLiteral("timeline-bottom"));
}

// The viewport is 500 high; following ends when the content's bottom lies
// more than 49 points below it.
TEST_F(EnhancedChatScrollingTest, GrowthFollowsTheBottomOnlyWhileSendingAndFollowing)
{
    struct Step
    {
        double viewport;
        QRectF frame;
    };
    // With a height of 500, frame(-100, 600) ends exactly at the viewport's bottom. Growing to 700
    // leaves the end 100 below, but the top has not moved, so this is growth and causes a jump.
    // frame(0, 600) also leaves 100, but there the top moved down, which means that the reader
    // scrolled up. frame(0, 549) leaves 49, which is still within the tolerance.
    const struct
    {
        const char *name;
        bool sending;
        QList<Step> steps;
        int jumps;
        bool followsAfter;
    } cases[] = {
        {"the first frame never jumps", true, {{500, frame(-400, 1000)}}, 0, true},
        {"nothing jumps before the viewport is measured", true, {{0, frame(0, 600)}, {0, frame(0, 900)}}, 0, true},
        {"growth while following and sending jumps", true,
            {{500, frame(-100, 600)}, {500, frame(-100, 700)}, {500, frame(-100, 800)}}, 2, true},
        {"growth while not sending never jumps", false, {{500, frame(-100, 600)}, {500, frame(-100, 800)}}, 0, true},
        {"a reader who scrolled up is left alone", true,
            {{500, frame(-100, 600)}, {500, frame(0, 600)}, {500, frame(0, 900)}}, 0, false},
        {"scrolling back down follows again", true,
            {{500, frame(-100, 600)}, {500, frame(0, 600)}, {500, frame(-100, 600)}, {500, frame(-100, 700)}}, 1, true},
        {"growth whose top moved down stops following", true, {{500, frame(-300, 800)}, {500, frame(-200, 900)}}, 0,
            false},
        {"growth within the tolerance needs no jump", true, {{500, frame(0, 400)}, {500, frame(0, 549)}}, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm.reset();
        // Sending belongs to the session as well, so a case that does not send must not meet the
        // one an earlier case started.
        manager->removeSession(sessionThread);
        ChatViewModel &model = makeViewModel();
        if (c.sending)
            startSending(model);
        EnhancedChatScrolling &part = scrollingOver(model);
        jumps.clear();
        for (const Step &step : c.steps) {
            // The height comes before the frame, so that the frame is judged against its own
            // step's viewport.
            part.setViewportHeight(step.viewport);
            part.setContentFrame(step.frame);
            // Runs a queued jump before the next frame can change whether the reader follows; this
            // is how two growths give two jumps.
            pumpEvents();
        }
        EXPECT_EQ(jumps, QList<ScrollTarget>(c.jumps, toBottom));
        EXPECT_EQ(part.scrollState().followsBottom, c.followsAfter);
    }
}

TEST_F(EnhancedChatScrollingTest, TheFollowJumpChecksFollowingAgainWhenItRuns)
{
    ChatViewModel &model = makeViewModel();
    startSending(model);
    EnhancedChatScrolling &part = scrollingOver(model);
    part.setViewportHeight(500);
    part.setContentFrame(frame(-100, 600));
    // Growth with the top in place queues a jump. The next frame moves the top to 0 and leaves the
    // end 200 below, which stops the following before that jump has run.
    part.setContentFrame(frame(-100, 700));
    // Before the queued jump runs, the reader scrolls away.
    part.setContentFrame(frame(0, 700));

    pumpEvents();

    EXPECT_TRUE(jumps.isEmpty());
}

TEST_F(EnhancedChatScrollingTest, ATallerViewportTurnsFollowingBackOnWithoutAJump)
{
    ChatViewModel &model = makeViewModel();
    EnhancedChatScrolling &part = scrollingOver(model);
    part.setViewportHeight(500);
    part.setContentFrame(frame(0, 800));
    // A second frame is needed because the first is only recorded. This one ends at 799, which is
    // 299 below the viewport's bottom, so following stops.
    part.setContentFrame(frame(-1, 800));
    ASSERT_FALSE(part.scrollState().followsBottom);

    part.setViewportHeight(700);
    EXPECT_FALSE(part.scrollState().followsBottom) << "the bottom is 51 points below";
    part.setViewportHeight(500);
    // 799 less 752 is 47, within the tolerance of 49, so following resumes. The end is as good as
    // in view, and no jump is needed.
    part.setViewportHeight(752);
    pumpEvents();

    EXPECT_TRUE(part.scrollState().followsBottom);
    EXPECT_TRUE(jumps.isEmpty());
}

TEST_F(EnhancedChatScrollingTest, RenderingsJumpAsTheirValuesChange)
{
    using Rendering = EnhancedChatScrolling::Rendering;
    const QString card = QStringLiteral("status-line:t1");
    const Rendering empty;
    const Rendering oneMessage{.lastMessageEntryId = QStringLiteral("message:m1")};
    // Each case lists the renderings in order and the jumps expected from the whole sequence.
    // Following decides for new messages; a new card jumps in either state, to the bottom while
    // following and otherwise to the card itself; the sending row jumps whenever it appears.
    // Things that disappear cause nothing.
    const struct
    {
        const char *name;
        bool following;
        QList<Rendering> renderings;
        QList<ScrollTarget> jumps;
    } cases[] = {
        {"the first rendering only records", true, {oneMessage}, {}},
        {"a new message while following", true, {empty, oneMessage}, {toBottom}},
        {"a new message after the reader scrolled up", false, {empty, oneMessage}, {}},
        {"a new card even after the reader scrolled up", false,
            {oneMessage, Rendering{.lastMessageEntryId = oneMessage.lastMessageEntryId, .lastCardEntryId = card}},
            {{card, ScrollAnchor::bottom}}},
        // A card loaded late may sit above newer messages: the end stays.
        {"a new card while following keeps the end in view", true,
            {oneMessage, Rendering{.lastMessageEntryId = oneMessage.lastMessageEntryId, .lastCardEntryId = card}},
            {toBottom}},
        {"the sending row appearing", false, {empty, Rendering{.showsSendingRow = true}}, {toBottom}},
        {"the sending row going", true, {Rendering{.showsSendingRow = true}, empty}, {}},
        {"the last message going away", true, {oneMessage, empty}, {}},
        {"an unchanged rendering", true, {oneMessage, oneMessage}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        vm.reset();
        ChatViewModel &model = makeViewModel();
        EnhancedChatScrolling &part = scrollingOver(model);
        jumps.clear();
        // A new part follows the bottom, so only the other state has to be set up, with two frames
        // that leave the end 299 below.
        if (!c.following) {
            part.setViewportHeight(500);
            part.setContentFrame(frame(0, 800));
            part.setContentFrame(frame(-1, 800));
        }
        for (const Rendering &rendering : c.renderings)
            part.rendered(rendering);
        // Checked before events are pumped, as a jump emitted here would come before the view has
        // laid out the new rows.
        EXPECT_TRUE(jumps.isEmpty()) << "jumps wait for the next turn of the event loop";
        pumpEvents();
        EXPECT_EQ(jumps, c.jumps);
    }
}

TEST_F(EnhancedChatScrollingTest, ComingOnScreenShowsTheEndOnlyWithAMessage)
{
    ChatViewModel &model = makeViewModel();
    EnhancedChatScrolling &part = scrollingOver(model);
    // A card alone does not count as content to show the end of; the message below does.
    part.cameOnScreen({.lastCardEntryId = QStringLiteral("status-line:t1")});
    pumpEvents();
    EXPECT_TRUE(jumps.isEmpty());

    part.cameOnScreen({.lastMessageEntryId = QStringLiteral("message:m1")});
    pumpEvents();
    EXPECT_EQ(jumps, QList<ScrollTarget>{toBottom});
}

TEST_F(EnhancedChatScrollingTest, ALastHereLineJumpsOnlyWhileFollowing)
{
    ChatViewModel &model = makeViewModel();
    EnhancedChatScrolling &part = scrollingOver(model);
    // No frame has been given yet, and a new part starts out following, so the line causes a jump.
    model.attention().setLastHere(ChatViewModel::LastHereLine{.lastVisit = MessageBuilder::baseTime()});
    pumpEvents();
    EXPECT_EQ(jumps, QList<ScrollTarget>{toBottom});

    jumps.clear();
    // Taken away first so that setting the line again below is a change; the only difference is
    // then that the reader no longer follows.
    model.attention().setLastHere(std::nullopt);
    part.setViewportHeight(500);
    part.setContentFrame(frame(0, 800));
    part.setContentFrame(frame(-1, 800));
    model.attention().setLastHere(ChatViewModel::LastHereLine{.lastVisit = MessageBuilder::baseTime()});
    pumpEvents();
    EXPECT_TRUE(jumps.isEmpty());
}

TEST_F(EnhancedChatScrollingTest, AnOlderPageKeepsTheReadingPositionAndClearsTheAnchor)
{
    ChatViewModel &model = openedWithMessages();
    // While sending, growth at the bottom would normally ask for a jump to the end, so the test
    // can show that a prepended page does not.
    startSending(model);
    EnhancedChatScrolling &part = scrollingOver(model);
    part.setViewportHeight(500);
    part.setContentFrame(frame(-100, 600));

    // The view lays the prepended page out while it carries the jump out:
    // the content grows in place, then the jump moves it up.
    QObject::connect(&part, &EnhancedChatScrolling::scrollRequested, [&part](const ScrollTarget &) {
        // In place, the growth from 600 to 2000 looks just like new content at the end, and the
        // reader was following until now.
        part.setContentFrame(frame(-100, 2000));
        // The end now lies at 1000, which is 500 below the viewport's bottom, so following is off
        // afterwards.
        part.setContentFrame(frame(-1000, 2000));
    });

    part.loadOlderMessages();
    pumpEvents();

    ASSERT_EQ(model.messages().constFirst().id, QStringLiteral("o1"));
    EXPECT_FALSE(model.pages().isPrependingMessages());
    EXPECT_EQ(model.pages().pendingScrollAnchorId(), std::nullopt);
    // The only jump puts n1 back at the top, with the older messages above it; none goes to the
    // bottom.
    EXPECT_EQ(jumps, (QList<ScrollTarget>{{QStringLiteral("message:n1"), ScrollAnchor::top}}));
    EXPECT_FALSE(part.scrollState().followsBottom);
}

TEST_F(EnhancedChatScrollingTest, ASecondTapWhileLoadingStartsNoSecondLoad)
{
    ChatViewModel &model = openedWithMessages();
    SharedCompletion<QList<ChatMessage>> older = held<QList<ChatMessage>>();
    scripts.loadMessages = [older](QString, int, std::optional<QString>) -> QCoro::Task<QList<ChatMessage>> {
        co_return co_await older.wait();
    };
    EnhancedChatScrolling &part = scrollingOver(model);
    // Forgets the loads made while opening, so that the count below covers the two taps only.
    depCalls.clear();

    part.loadOlderMessages();
    pumpEvents();
    // Proves that the first load is still waiting when the second tap comes.
    ASSERT_TRUE(model.pages().isLoadingMore());
    part.loadOlderMessages();
    pumpEvents();

    EXPECT_EQ(depCalls.filter(QStringLiteral("loadMessages")).size(), 1);
}

TEST_F(EnhancedChatScrollingTest, MessageChangesWithoutAPrependMoveNothing)
{
    ChatViewModel &model = openedWithMessages();
    EnhancedChatScrolling &part = scrollingOver(model);
    Q_UNUSED(part);
    // Removes the first message, so the list's beginning changes without an older page having been
    // loaded, and there is no reading position to restore.
    model.setMessages(model.messages().mid(1));
    pumpEvents();
    EXPECT_TRUE(jumps.isEmpty());
}

} // namespace
} // namespace quorell::test
