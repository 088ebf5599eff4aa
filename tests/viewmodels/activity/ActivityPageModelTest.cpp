/*
 * Tests the page model that puts the activity model on screen: when it loads, which display it
 * shows, when it marks activity seen, and how it opens threads. Visibility decides much of this,
 * since it gates the reloads and the seen marks and moves openRequest, a counter that tells a
 * fetch whether its open is still the latest. The fixture logs badge steps, page calls and opened
 * places in separate lists. Tests build the page with makePage, bring it up with show, and release
 * held fetches with finishFetch.
 */
#include "viewmodels/activity/ActivityPageModel.h"

#include "tests/viewmodels/activity/ActivityPageFixture.h"

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Display = ActivityPageModel::Display;

class ActivityPageModelTest : public test::ActivityPageFixture
{
protected:
    // The page goes before the base class releases the held fetches, so those end with no page
    // left to act on them.
    void TearDown() override
    {
        page.reset();
        test::pumpEvents();
        ActivityPageFixture::TearDown();
    }

    // The account id is copied while the page is built, so a test that changes currentUser must do
    // so first. The thread lists are read at each call and may change later.
    ActivityPageModel &makePage(bool explicitlyVisible = true)
    {
        page = std::make_unique<ActivityPageModel>(pageServices(), openTab(), explicitlyVisible);
        return *page;
    }

    // Shows the page and lets its reload end.
    void show()
    {
        page->shown();
        test::pumpEvents();
    }

    std::unique_ptr<ActivityPageModel> page;
};

TEST_F(ActivityPageModelTest, ShowsProgressThenSectionsAndMarksTheShownSummarySeen)
{
    ActivityResponse loaded;
    loaded.unreadAgentReplies = {test::activityReply(test::activityThread(1), "Report")};
    summary = loaded;
    ActivityPageModel &model = makePage();
    EXPECT_EQ(model.display(), Display::loading);
    EXPECT_EQ(summaryLoads(), 0) << "creating the page starts nothing";

    show();
    EXPECT_EQ(model.display(), Display::sections);
    EXPECT_TRUE(model.model().isVisible);
    // Showing the page moved the counter from its start; later tests count on from this 1.
    EXPECT_EQ(model.model().openRequest, 1);
    // One unread reply gives the signature "sig-1", and the steps must come in this order.
    EXPECT_EQ(badge, (QStringList{u"latest sig-1"_qs, u"unread off"_qs, u"seen sig-1"_qs}));
}

TEST_F(ActivityPageModelTest, AFailedReloadKeepsTheSectionsAndMarksNothingSeen)
{
    ActivityPageModel &model = makePage();
    show();
    ASSERT_EQ(model.display(), Display::sections);
    // The first load succeeded and marked its summary, so those steps are cleared to leave room
    // for what the failed one might add.
    badge.clear();

    // Without a summary the next load fails. Having sections from before matters more to the
    // display than the failure.
    summary.reset();
    model.tryAgain();
    test::pumpEvents();
    EXPECT_EQ(summaryLoads(), 2);
    EXPECT_TRUE(model.model().loadFailed());
    EXPECT_EQ(model.display(), Display::sections);
    EXPECT_TRUE(badge.isEmpty()) << badge.join(u", ").toStdString();
}

TEST_F(ActivityPageModelTest, APageMadeForNobodyShowsTheFailureAndAsksNothing)
{
    // Must come before makePage, which reads the user once.
    currentUser.reset();
    ActivityPageModel &model = makePage();
    show();
    EXPECT_EQ(model.display(), Display::failed);
    model.tryAgain();
    test::pumpEvents();
    EXPECT_EQ(model.display(), Display::failed);
    pageCalls.clear();
    model.openReplyThread(test::activityReply(u"t2"_qs, "Two"));
    // Neither the read mark nor the fetch is tried without an account.
    EXPECT_TRUE(pageCalls.isEmpty());
    EXPECT_EQ(summaryLoads(), 0);
    EXPECT_TRUE(badge.isEmpty());
}

TEST_F(ActivityPageModelTest, BadgeSignalsReloadByVisibility)
{
    ActivityPageModel &model = makePage(false);
    show();
    EXPECT_FALSE(model.model().isVisible);
    EXPECT_TRUE(badge.isEmpty()) << "a page nobody sees marks nothing seen";
    // A baseline, so the checks below count only the loads the signals cause: none for a new feed
    // or for unread going off, one for unread coming on, one for becoming visible, and one for a
    // new feed while visible.
    const int afterShow = summaryLoads();

    model.feedRevisionChanged();
    test::pumpEvents();
    EXPECT_EQ(summaryLoads(), afterShow) << "a new feed reloads only a page the person sees";

    model.unreadActivityChanged(false);
    test::pumpEvents();
    EXPECT_EQ(summaryLoads(), afterShow);

    model.unreadActivityChanged(true);
    test::pumpEvents();
    EXPECT_EQ(summaryLoads(), afterShow + 1);
    EXPECT_TRUE(badge.isEmpty());

    model.setExplicitlyVisible(true);
    test::pumpEvents();
    EXPECT_EQ(summaryLoads(), afterShow + 2);
    // Three entries are one marking, since each marking writes three steps.
    EXPECT_EQ(badge.size(), 3);

    badge.clear();
    model.feedRevisionChanged();
    test::pumpEvents();
    EXPECT_EQ(summaryLoads(), afterShow + 3);
    EXPECT_EQ(badge.size(), 3);
}

TEST_F(ActivityPageModelTest, AReloadThatEndsHiddenMarksNothingSeen)
{
    ActivityPageModel &model = makePage();
    show();
    badge.clear();
    SharedCompletion<void> second;
    // Holds the second load open until the test finishes it, so that the page can be hidden in
    // between.
    summaryScript = [&second]() -> QCoro::Task<ActivityResponse> {
        co_await second.wait();
        co_return ActivityResponse();
    };
    model.tryAgain();
    model.hidden();
    // The load itself succeeds; the empty badge list comes from the page being hidden when it
    // ended.
    second.finish();
    test::pumpEvents();
    EXPECT_TRUE(badge.isEmpty());
}

TEST_F(ActivityPageModelTest, VisibilityMovesTheOpenRequestAndWithdrawingItClearsTheNotice)
{
    ActivityPageModel &model = makePage();
    show();
    // Sets the notice directly, without the failed fetch that would normally lead to it.
    model.updateState([](ActivityPageState &state) { state.unopenedThreadId = u"t1"_qs; });
    EXPECT_EQ(model.unopenedThreadNotice(u"t1"_qs), u"Couldn't open that thread. Try again."_qs);
    EXPECT_EQ(model.unopenedThreadNotice(u"t2"_qs), std::nullopt);

    model.setExplicitlyVisible(false);
    EXPECT_FALSE(model.model().isVisible);
    // The counter goes from 1 to 2 here and to 3 at hidden(), although the page was already out of
    // sight by then.
    EXPECT_EQ(model.model().openRequest, 2);
    EXPECT_EQ(model.state().unopenedThreadId, std::nullopt);

    model.hidden();
    EXPECT_EQ(model.model().openRequest, 3);
}

TEST_F(ActivityPageModelTest, TheClockTickMovesNowAndLoadsNothing)
{
    ActivityPageModel &model = makePage();
    show();
    const int loads = summaryLoads();
    const QDateTime before = model.state().now;
    clock.advance(std::chrono::seconds(30));
    // Called by hand, apart from the timer, to show that a tick by itself changes the time and
    // asks for no summary.
    model.tick();
    EXPECT_EQ(model.state().now, before.addSecs(30));
    EXPECT_EQ(summaryLoads(), loads);
}

TEST_F(ActivityPageModelTest, TheClockRunsEveryThirtySecondsOnlyWhileShownAndTellsTheTimeWhenShown)
{
    ActivityPageModel &model = makePage();
    show();
    const QDateTime before = model.state().now;
    // One second short of the interval, so nothing moves until the next second completes the
    // thirty.
    clock.advance(std::chrono::seconds(29));
    test::pumpEvents();
    EXPECT_EQ(model.state().now, before);
    clock.advance(std::chrono::seconds(1));
    test::pumpEvents();
    EXPECT_EQ(model.state().now, before.addSecs(30));

    model.hidden();
    clock.advance(std::chrono::seconds(30));
    test::pumpEvents();
    EXPECT_EQ(model.state().now, before.addSecs(30));
    // The timer is really stopped while hidden; a sleeper left waiting would show up here even if
    // its tick were ignored.
    EXPECT_EQ(clock.pendingSleepers(), 0);

    // Shown again, it tells the time at once, not at its next tick.
    show();
    // Thirty seconds passed while shown and thirty while hidden, and no further advance was needed
    // to reach 60.
    EXPECT_EQ(model.state().now, before.addSecs(60));
}

TEST_F(ActivityPageModelTest, OpensKnownTurnThreadsAndPlaceholdersForUnknownOnes)
{
    recentThreads = {test::activityThreadRecord(u"t-known"_qs, "Known")};
    ActivityPageModel &model = makePage();
    show();
    const qint64 before = model.model().openRequest;

    model.openTurnThread(u"t-known"_qs, u"w1"_qs);
    model.openTurnThread(u"t-unknown"_qs, u"w2"_qs);
    // The known thread brings its own title from the recent threads; the unknown one opens under a
    // placeholder title.
    EXPECT_EQ(opened, (QStringList{u"t-known Known inline"_qs, u"t-unknown Untitled inline"_qs}));
    // Each open moves the counter once, so an earlier fetch that ends later is stale.
    EXPECT_EQ(model.model().openRequest, before + 2);
    EXPECT_TRUE(pageCalls.isEmpty()) << "turn threads open without a fetch";
}

TEST_F(ActivityPageModelTest, OpeningAReplyMarksItReadAndFetchesAnUnknownThread)
{
    ActivityPageModel &model = makePage();
    show();
    fetchable.insert(u"t-far"_qs, test::activityThreadRecord(u"t-far"_qs, "Far away"));
    model.openReplyThread(test::activityReply(u"t-far"_qs, "Far"));
    EXPECT_TRUE(model.isOpened(u"t-far"_qs));
    // The read mark goes first, and in the fixture it throws. The fetch after it shows that a
    // failed mark does not hold up the open.
    EXPECT_EQ(pageCalls, (QStringList{u"read t-far as user-1"_qs, u"fetch t-far as user-1"_qs}));
    // The fetch is still waiting at its gate, yet isOpened already answers true for the thread.
    EXPECT_TRUE(opened.isEmpty());
    finishFetch(u"t-far"_qs);
    EXPECT_EQ(opened, (QStringList{u"t-far Far away inline"_qs}));
    EXPECT_TRUE(announcer.texts().isEmpty());
}

TEST_F(ActivityPageModelTest, AFailedFetchShowsTheNoticeOnlyForTheLatestOpen)
{
    ActivityPageModel &model = makePage();
    show();
    // Neither id is in fetchable, so both fetches fail once released. The second open makes the
    // first stale.
    model.openReplyThread(test::activityReply(u"t-first"_qs, "First"));
    model.openReplyThread(test::activityReply(u"t-second"_qs, "Second"));
    finishFetch(u"t-first"_qs);
    EXPECT_EQ(model.state().unopenedThreadId, std::nullopt) << "a stale open shows nothing";
    EXPECT_TRUE(announcer.texts().isEmpty());

    finishFetch(u"t-second"_qs);
    EXPECT_EQ(model.state().unopenedThreadId, u"t-second"_qs);
    EXPECT_EQ(announcer.texts(), QStringList{u"Couldn't open that thread. Try again."_qs});
    EXPECT_TRUE(opened.isEmpty());

    // A new open clears the notice before anything else.
    fetchable.insert(u"t-second"_qs, test::activityThreadRecord(u"t-second"_qs, "Second"));
    // Not pumped or finished: the notice must go at the press, before the new fetch has a result.
    model.openReplyThread(test::activityReply(u"t-second"_qs, "Second"));
    EXPECT_EQ(model.state().unopenedThreadId, std::nullopt);
}

TEST_F(ActivityPageModelTest, AFetchThatEndsHiddenIsDropped)
{
    ActivityPageModel &model = makePage();
    show();
    fetchable.insert(u"t1"_qs, test::activityThreadRecord(u"t1"_qs, "One"));
    model.openReplyThread(test::activityReply(u"t1"_qs, "One"));
    // Off and on again leaves the page visible, so a check of visibility alone would let the
    // result through. The moved counter is what drops it, though the fetch succeeds.
    model.setExplicitlyVisible(false);
    model.setExplicitlyVisible(true);
    finishFetch(u"t1"_qs);
    EXPECT_TRUE(opened.isEmpty()) << "visibility moved the open request";
}

TEST_F(ActivityPageModelTest, APageGoneDuringAFetchIsLeftAlone)
{
    ActivityPageModel &model = makePage();
    show();
    model.openReplyThread(test::activityReply(u"t1"_qs, "One"));
    // The reference model dangles from here on and must not be used below. The fetch then fails,
    // which on a live page would set the notice and announce it.
    page.reset();
    finishFetch(u"t1"_qs);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(announcer.texts().isEmpty());
}

TEST_F(ActivityPageModelTest, TheKeyQuestionSheetAnswersThroughTheStore)
{
    // The store needs the question loaded before the page can find it waiting.
    stores.questions = {test::ApprovalSourceStores::question(u"q1"_qs)};
    stores.load();
    ActivityPageModel &model = makePage();
    AlongsideApproval keyQuestion;
    // The approval's id carries a prefix, while its source holds the bare "q1" that the store
    // knows.
    keyQuestion.id = u"key-question:q1"_qs;
    keyQuestion.source = AlongsideApprovalKeyQuestionSource{.id = u"q1"_qs};
    AlongsideApproval turnApproval;
    turnApproval.source = AlongsideApprovalTurnSource{.threadId = u"t1"_qs};

    model.updateState([&](ActivityPageState &state) { state.writingKeyQuestion = keyQuestion; });
    EXPECT_TRUE(model.isKeyQuestionStillWaiting(keyQuestion));
    EXPECT_FALSE(model.isKeyQuestionStillWaiting(turnApproval));
    // A turn's approval has no key question behind it, so the answer is refused and q1 stays open
    // for the next line.
    EXPECT_FALSE(test::runTask(model.sendKeyQuestionAnswer(turnApproval, u"text"_qs)));
    EXPECT_TRUE(test::runTask(model.sendKeyQuestionAnswer(keyQuestion, u"Go ahead"_qs)));
    // The answer took the question off the waiting list, even though the approval object in hand
    // is unchanged.
    EXPECT_FALSE(model.isKeyQuestionStillWaiting(keyQuestion));

    model.closeKeyQuestionSheet();
    EXPECT_EQ(model.state().writingKeyQuestion, std::nullopt);
}

} // namespace
} // namespace quorell
