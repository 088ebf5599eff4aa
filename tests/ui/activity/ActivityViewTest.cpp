/*
 * Builds a real ActivityView over fixture data and checks what its sections draw and what its rows
 * open. A test fills fields such as summary, running and recentThreads, then calls showView, which
 * builds the view and settles it; after later changes settle brings the view up to date again.
 * Widgets are looked up by object name, often a prefix joined to a thread or turn id, while a
 * section's own row ids lack the "activity-" part. Clicks are simulated mouse events, and the
 * fixture's opened list records each opened thread as id, title and "inline".
 */
#include "ui/activity/ActivityView.h"

#include "tests/services/workspace/ListedThreadsLookup.h"
#include "tests/ui/SavedGrab.h"
#include "tests/viewmodels/activity/ActivityPageFixture.h"
#include "ui/activity/ActivityCard.h"
#include "ui/activity/ActivitySectionView.h"
#include "ui/cards/KeyQuestionAnswerSheet.h"
#include "ui/sidebar/ActivityMarks.h"
#include "viewmodels/activity/ActivityModel.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <gtest/gtest.h>

namespace quorell {
namespace {

// Owns the view and the data several tests share. The services behind the view belong to the base
// fixture, so the view must not outlive it.
class ActivityViewTest : public test::ActivityPageFixture
{
protected:
    // The view goes first, then the pump lets work it left queued run while the fixture is still
    // whole. Tearing the base down earlier would pull the services from under the view.
    void TearDown() override
    {
        view.reset();
        test::pumpEvents();
        ActivityPageFixture::TearDown();
    }

    // The page data has to be set before this call, since the first load runs inside it. At the
    // default width of 1000 the view is not compact; at 520 it is. A second call builds the new
    // view before the old one is destroyed.
    ActivityView &showView(int width = 1000, int height = 640)
    {
        view = std::make_unique<ActivityView>(pageServices(), openTab(), true);
        view->resize(width, height);
        view->show();
        settle();
        return *view;
    }

    // Lets loads end and the redraw that follows them run.
    void settle()
    {
        // The order matters: the pump lets loads finish and change the model, refreshNow draws
        // that result at once, and the last pass handles events the redraw itself posted. The view
        // must already exist.
        test::pumpEvents();
        view->refreshNow();
        QCoreApplication::processEvents();
    }

    // Searches the whole tree under the view and gives null when nothing has both the name and the
    // type T. Hidden widgets are found too, so a result says nothing about visibility.
    template <typename T = QWidget>
    T *named(const QString &name) const
    {
        return view->findChild<T *>(name);
    }

    // Wyrle w1 with a known thread, a finished reply and one that stopped on
    // a problem, and a running turn.
    void seedActivity()
    {
        Wyrle wyrle;
        wyrle.id = u"w1"_qs;
        wyrle.name = u"Garden"_qs;
        wyrles = {wyrle};
        // Thread 1 is seeded as known, so its row can open at once. Thread 2 appears only in a
        // reply, so opening it needs a fetch.
        Thread known = test::activityThreadRecord(test::activityThread(1), "Weekly report");
        known.wyrleId = u"w1"_qs;
        recentThreads = {known};
        knownThreads = {known};

        ActivityResponse loaded;
        ActivityAgentReply done = test::activityReply(test::activityThread(1), "Weekly report");
        done.wyrleId = u"w1"_qs;
        done.lastReplyExcerpt = u"The report is ready. I added the numbers."_qs;
        // Counted from the fixture's clock and not the system's, so the reply is one hour old
        // whenever the test runs.
        done.lastMessageAt = clock.now().addSecs(-3600).toString(Qt::ISODate);
        // The markup in the title shows whether the headline treats a title as text. No wyrle id
        // is set here, which leads to the wording "a wyrle".
        ActivityAgentReply problem = test::activityReply(test::activityThread(2), "<i>Plans</i>");
        problem.lastReplyIsError = true;
        loaded.unreadAgentReplies = {done, problem};
        summary = loaded;
        running = {test::runningTurn(test::activityTurn(3), test::activityThread(3))};
    }

    std::unique_ptr<ActivityView> view;
};

TEST_F(ActivityViewTest, AFailedLoadShowsTheFailureRowAndTryAgainLoads)
{
    // With no summary to return, the load fails and the page draws its failure row.
    summary.reset();
    showView();
    auto *tryAgain = named<QAbstractButton>(u"activity-try-again"_qs);
    ASSERT_TRUE(tryAgain);
    EXPECT_TRUE(tryAgain->isVisible());
    test::saveGrab(*view, u"ActivityViewFailed"_qs);

    // An empty response is still a successful load, unlike an absent one. The count is read after
    // the first load has settled, so the one extra load can only come from the click.
    summary = ActivityResponse();
    const int loads = summaryLoads();
    QTest::mouseClick(tryAgain, Qt::LeftButton);
    settle();
    EXPECT_EQ(summaryLoads(), loads + 1);
    EXPECT_FALSE(tryAgain->isVisible());
    EXPECT_TRUE(named(u"activity-waiting"_qs)->isVisible());
}

TEST_F(ActivityViewTest, EmptySectionsSayNothingWaitsMovesOrFinished)
{
    // Nothing is seeded, so the sections have no rows and their empty texts stand in.
    showView();
    EXPECT_TRUE(view->waitingSection().isEmptyTextShown());
    EXPECT_TRUE(view->movingSection().isEmptyTextShown());
    EXPECT_TRUE(view->finishedSection().isEmptyTextShown());
    test::saveGrab(*view, u"ActivityViewEmpty"_qs);
}

TEST_F(ActivityViewTest, AFailedStoreHidesTheWaitingEmptyTextBehindItsRow)
{
    // The page's own view of the memory proposals, whose load fails.
    MemoryProposalStore failing(MemoryProposalStore::Dependencies{
        .session = stores.accountSession,
        .loader = [](QString) -> QCoro::Task<QList<MemoryProposal>> { throw std::runtime_error("down"); },
        .reviewer = [](QString, bool, QString) -> QCoro::Task<MemoryProposal> { throw std::runtime_error("no"); },
        .threadLoader = [](QString, QString) -> QCoro::Task<Thread> { throw std::runtime_error("no"); },
        .listedThread = test::noListedThreads(),
        .wyrles = [] { return QList<Wyrle>(); },
        .analytics = stores.analytics,
        .announcer = stores.announcer,
    });
    // showView reads the page services while building the view, so the store has to be swapped in
    // before that.
    pageMemoryProposals = failing;
    showView();
    ASSERT_TRUE(view->waitingSection().isEmptyTextShown());

    test::runTask(failing.refresh());
    ASSERT_TRUE(failing.loadFailed());
    settle();
    EXPECT_FALSE(view->waitingSection().isEmptyTextShown());
    // The failure row counts as content, so the section no longer claims that nothing is waiting.
    EXPECT_EQ(view->waitingSection().rowIds(), QStringList{u"store-failure:0"_qs});
    // The store is local to this test and dies before TearDown runs, so the view that uses it is
    // destroyed here.
    view.reset();
}

TEST_F(ActivityViewTest, LaysTheSectionsOutInTwoColumnsOrOne)
{
    seedActivity();
    showView(1000);
    ASSERT_FALSE(view->isCompact());
    const QRect waiting = view->waitingSection().geometry();
    // The moving section sits inside a side column. Geometry is relative to the parent, so the
    // column's rectangle is compared with the waiting section and not the moving section's own.
    const QRect moving = view->movingSection().parentWidget()->geometry();
    EXPECT_EQ(moving.width(), ActivityView::sideColumnWidth);
    // QRect::right() is the last pixel inside, hence the extra 1: a section ending at pixel 599
    // and a column starting at 624 are 624 - 599 - 1 = 24 apart.
    EXPECT_GE(moving.left() - waiting.right() - 1, 24);
    EXPECT_EQ(moving.top(), waiting.top());
    EXPECT_TRUE(named(QStringLiteral("activity-stop:") + test::activityTurn(3)));
    EXPECT_TRUE(named(QStringLiteral("activity-stop:") + test::activityTurn(3))->isVisible());
    test::saveGrab(*view, u"ActivityViewWide"_qs);

    view->resize(520, 900);
    settle();
    ASSERT_TRUE(view->isCompact());
    const QRect waitingNarrow = view->waitingSection().geometry();
    const QRect sideNarrow = view->movingSection().parentWidget()->geometry();
    EXPECT_EQ(sideNarrow.top() - waitingNarrow.bottom() - 1, 24) << "sections stack 24 apart";
    EXPECT_EQ(sideNarrow.left(), waitingNarrow.left());
    // Both positions are mapped to the view, so the two y values share one origin whatever the
    // parents are.
    EXPECT_LT(view->movingSection().mapTo(view.get(), QPoint()).y(),
        view->finishedSection().mapTo(view.get(), QPoint()).y());
    // The button is hidden and not deleted, so the lookup still finds it.
    EXPECT_FALSE(named(QStringLiteral("activity-stop:") + test::activityTurn(3))->isVisible())
        << "a narrow window offers no stop";
    test::saveGrab(*view, u"ActivityViewNarrow"_qs);
}

TEST_F(ActivityViewTest, AFinishedRowOpensItsThreadAndLosesItsDot)
{
    seedActivity();
    showView();
    const QString threadId = test::activityThread(1);
    auto *row = named<QAbstractButton>(QStringLiteral("activity-finished:") + threadId);
    ASSERT_TRUE(row);
    auto *card = row->findChild<ActivityCard *>();
    ASSERT_TRUE(card);
    // The dot marks a reply not yet opened; the same card has no glyph after the click.
    EXPECT_TRUE(qobject_cast<ActivityDot *>(card->glyph()));
    EXPECT_EQ(card->contents().detail, u"The report is ready."_qs);
    EXPECT_TRUE(card->contents().trailing.has_value());

    QTest::mouseClick(row, Qt::LeftButton);
    settle();
    EXPECT_EQ(opened, QStringList{threadId + u" Weekly report inline"_qs});
    // This is the card found before the click, so the row has to be updated in place and not
    // rebuilt.
    EXPECT_FALSE(card->glyph());
}

TEST_F(ActivityViewTest, ALongFeedMakesItsFirstRowsAndTheRestAsThePageScrollsThere)
{
    // Far more rows than a window 640 high can show. A section that made all 300 at once would
    // break the limit of 150 below.
    constexpr int replies = 300;
    ActivityResponse loaded;
    for (int i = 0; i < replies; ++i) {
        ActivityAgentReply reply = test::activityReply(test::activityThread(i), "Weekly report");
        reply.lastReplyExcerpt = QStringLiteral("Report %1 is ready.").arg(i);
        loaded.unreadAgentReplies.append(reply);
    }
    summary = loaded;
    // Only the last thread is known, so the click at the end opens it without a fetch.
    const Thread lastThread = test::activityThreadRecord(test::activityThread(replies - 1), "Weekly report");
    recentThreads = {lastThread};
    knownThreads = {lastThread};
    showView(1000, 640);
    const QStringList first = view->finishedSection().rowIds();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_LT(first.size(), replies / 2);
    EXPECT_EQ(first.first(), u"finished:"_qs + test::activityThread(0));

    // One reply changes: its row changes in place, the others stay as they were.
    QWidget *unchanged = view->finishedSection().row(first.at(1));
    loaded.unreadAgentReplies[0].lastReplyExcerpt = u"Report 0 was redone."_qs;
    summary = loaded;
    // Assigning summary changes nothing on the page until a load reads it.
    test::runTask(view->model().model().reload());
    settle();
    EXPECT_EQ(view->finishedSection().rowIds(), first);
    // The same pointer proves that the untouched row kept its widget, which equal ids alone would
    // not show.
    EXPECT_EQ(view->finishedSection().row(first.at(1)), unchanged);
    auto *changed = view->finishedSection().row(first.at(0))->findChild<ActivityCard *>();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->contents().detail, u"Report 0 was redone."_qs);

    // Down at the end, the last reply's row is made, in order, and opens its thread.
    auto *page = named<QScrollArea>(u"activitySections"_qs);
    ASSERT_TRUE(page);
    const QString lastId = u"finished:"_qs + test::activityThread(replies - 1);
    // The scroll range grows as rows are made, so one jump to the maximum is not enough; each
    // round goes to the current end and lets more rows appear. The cap of 100 rounds turns a page
    // that stops adding rows into a failed check and not an endless loop.
    for (int round = 0; round < 100 && !view->finishedSection().row(lastId); ++round) {
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(view->finishedSection().rowIds().size(), replies);
    EXPECT_EQ(view->finishedSection().rowIds().last(), lastId);
    auto *last = named<QAbstractButton>(QStringLiteral("activity-finished:") + test::activityThread(replies - 1));
    ASSERT_TRUE(last);
    QTest::mouseClick(last, Qt::LeftButton);
    settle();
    EXPECT_EQ(opened, QStringList{test::activityThread(replies - 1) + u" Weekly report inline"_qs});
}

TEST_F(ActivityViewTest, AProblemRowEscapesItsHeadlineAndOpensItsThread)
{
    seedActivity();
    showView();
    const QString threadId = test::activityThread(2);
    auto *card = named<QAbstractButton>(QStringLiteral("activity-problem:") + threadId);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->findChild<ActivityCard *>()->contents().detail, u"Stopped on a problem"_qs);
    auto *headline = named<QLabel>(u"activityProblemHeadlineText"_qs);
    ASSERT_TRUE(headline);
    // The bold tags are the headline's own, while those from the title arrive escaped and show as
    // plain characters.
    EXPECT_EQ(headline->text(), u"<b>&lt;i&gt;Plans&lt;/i&gt;</b> in a wyrle"_qs);

    // The result is put in place before the click starts the fetch, and finishFetch lets it end.
    // The opened title is the fetched "Plans", not the marked-up one from the reply.
    fetchable.insert(threadId, test::activityThreadRecord(threadId, "Plans"));
    QTest::mouseClick(card, Qt::LeftButton);
    finishFetch(threadId);
    EXPECT_EQ(opened, QStringList{threadId + u" Plans inline"_qs});
}

TEST_F(ActivityViewTest, AFailedOpeningShowsTheNoticeUnderItsRow)
{
    seedActivity();
    showView();
    const QString threadId = test::activityThread(2);
    QTest::mouseClick(named<QAbstractButton>(QStringLiteral("activity-problem:") + threadId), Qt::LeftButton);
    // Nothing was added to fetchable for this thread, so the fetch ends without one and the
    // opening fails.
    finishFetch(threadId);
    settle();
    // The notice is searched for inside this row, so one shown elsewhere on the page would not
    // count.
    QWidget *row = view->waitingSection().row(QStringLiteral("problem:") + threadId);
    ASSERT_TRUE(row);
    auto *notice = row->findChild<QLabel *>(u"activityUnopenedNotice"_qs);
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), u"Couldn't open that thread. Try again."_qs);
    test::saveGrab(*view, u"ActivityViewUnopenedNotice"_qs);
}

TEST_F(ActivityViewTest, PresentsTheKeyQuestionSheetWhileAnAnswerIsWritten)
{
    showView();
    AlongsideApproval question;
    question.id = u"key-question:q1"_qs;
    question.question = u"Which supplier?"_qs;
    question.source = AlongsideApprovalKeyQuestionSource{.id = u"q1"_qs};
    // The sheet follows writingKeyQuestion, so setting the state is enough to present it without
    // drawing a key question row.
    view->model().updateState([&](ActivityPageState &state) { state.writingKeyQuestion = question; });
    settle();
    auto *sheet = view->findChild<KeyQuestionAnswerSheet *>();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());

    // Dismissal has to flow back into the state; if the question stayed set, the state would still
    // ask for a sheet.
    sheet->reject();
    settle();
    EXPECT_EQ(view->model().state().writingKeyQuestion, std::nullopt);
}

} // namespace
} // namespace quorell
