/*
 * Checks a model that lets someone pick Notion pages: its searches, the rows it shows and the
 * answer it gives. Searches and failure reports go to deferred calls, so a test decides when each
 * reply arrives and in which order, and a fake clock drives the wait after typing. Opening the
 * model sends a first search with an empty query, which the tests answer, fail or leave behind.
 * The chosen pages are kept apart from the search results, so a search can fail or change without
 * losing them.
 */
#include "viewmodels/connections/WyrlePageChooserModel.h"

#include "api/client/APIError.h"
#include "base/async/Cancelled.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

using NotionPage = WyrleAppResources::NotionPage;

// The title is the id in capitals, "c" giving "C", so tests can write the id and title that toggle
// takes without looking up the page.
NotionPageChoice notionChooserPage(const char *id, std::optional<const char *> parent = std::nullopt)
{
    return NotionPageChoice{.id = u8(id),
        .title = u8(id).toUpper(),
        .parentId = parent ? std::optional(u8(*parent)) : std::nullopt};
}

NotionPage notionChosenPage(const char *id)
{
    return NotionPage{.id = u8(id), .title = u8(id).toUpper()};
}

// Rows as "id:depth" with "*" when chosen and "+" when included.
QStringList notionChooserRows(const QList<WyrlePageChooserModel::PageRow> &rows)
{
    // The last arg call fills both marks in one go, and an empty string leaves nothing behind. A
    // page at depth 1 that is chosen and also included through its parent reads "c:1*+"; one that
    // is only included reads "g:2+".
    QStringList shown;
    for (const WyrlePageChooserModel::PageRow &row : rows)
        shown.append(QStringLiteral("%1:%2%3%4")
                         .arg(row.page.id)
                         .arg(row.depth)
                         .arg(row.chosen ? u8("*") : QString(), row.included ? u8("+") : QString()));
    return shown;
}

class WyrlePageChooserModelTest : public ::testing::Test
{
protected:
    // Brings each open call to an end while the model still exists, then destroys the model and
    // lets the loop finish what that leaves.
    void TearDown() override
    {
        searches.failWaiting(
            std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = std::nullopt})));
        // A failure that counts reports itself; that report is answered too.
        pumpEvents();
        for (DeferredCalls<void>::Call &report : failureReports.calls) {
            // A reply may be finished only once, and a test may have answered some reports itself.
            if (!report.reply.isFinished())
                report.reply.finish();
        }
        model.reset();
        pumpEvents();
    }

    // No value means every page, while an empty list means that none is chosen yet. A second call
    // replaces the model, so a reference from an earlier call must not be used after it. The
    // recorded searches carry on across calls.
    WyrlePageChooserModel &open(std::optional<QList<NotionPage>> pages)
    {
        model = std::make_unique<WyrlePageChooserModel>(
            WyrlePageChooserModel::Dependencies{.fetch =
                                                    [this](QString wyrleId, QString accountId, QString query,
                                                        CancellationToken token) {
                                                        // The brackets make blank queries visible: "[]" is
                                                        // an empty query and "[   ]" one of three spaces.
                                                        return searches.take(
                                                            QStringLiteral("%1 %2 [%3]").arg(wyrleId, accountId, query),
                                                            std::move(token));
                                                    },
                .onLoadFailed = [this] { return failureReports.take(QString(), {}); },
                .clock = clock},
            WyrlePageChooserModel::Inputs{.wyrleId = u8("w1"), .accountId = u8("notion-1"), .pages = std::move(pages)});
        // Starts the first search, so searches has a call to answer as soon as this returns.
        model->shown();
        return *model;
    }

    // Answers the newest search only. There must be one, and it must not have been answered
    // before.
    void answerLast(QList<NotionPageChoice> pages, bool more = false)
    {
        searches.calls.last().reply.finish(NotionPageList{.pages = std::move(pages), .more = more});
        pumpEvents();
    }

    // Declared ahead of the model, whose callbacks use them, so they would also outlive it in
    // destruction.
    FakeClock clock;
    DeferredCalls<NotionPageList> searches;
    DeferredCalls<void> failureReports;
    std::unique_ptr<WyrlePageChooserModel> model;
};

TEST_F(WyrlePageChooserModelTest, EveryPageOrAChosenListIsTheAnswerAndTheSwitchNeverLosesTheList)
{
    WyrlePageChooserModel &every = open(std::nullopt);
    EXPECT_TRUE(every.everyPage());
    EXPECT_EQ(every.answer(), std::nullopt);
    every.setEveryPage(false);
    // Turning the switch off without a list gives an empty list, which is a different answer from
    // no value.
    EXPECT_EQ(every.answer(), QList<NotionPage>());

    WyrlePageChooserModel &some = open(QList<NotionPage>{notionChosenPage("a")});
    EXPECT_FALSE(some.everyPage());
    // Going to every page and back brings the earlier choice "a" back, so the switch must not
    // clear the list.
    some.setEveryPage(true);
    some.setEveryPage(false);
    EXPECT_EQ(some.answer(), QList<NotionPage>{notionChosenPage("a")});
}

TEST_F(WyrlePageChooserModelTest, TypingWaitsForAPauseAndSendsOneSearchWhileClearingSearchesAtOnce)
{
    open(QList<NotionPage>{});
    ASSERT_EQ(searches.argsSent(), QStringList{u8("w1 notion-1 []")});
    answerLast({notionChooserPage("recent")});

    // Each key starts the wait anew. 600 ms pass in all, but never more than 200 ms since the last
    // key, so only the opening search has been sent.
    for (const char *typed : {"r", "ro", "roa"}) {
        model->setQuery(u8(typed));
        clock.advance(std::chrono::milliseconds(200));
        pumpEvents();
    }
    EXPECT_EQ(searches.calls.size(), 1);
    // The old results stay while the new search waits; the header follows the query.
    EXPECT_EQ(notionChooserRows(model->resultRows()), QStringList{u8("recent:0")});
    EXPECT_EQ(model->resultsHeader(), u8("Matching Titles"));
    // Completes 300 ms since "roa" was typed. One search goes out with the full text, and none for
    // "r" or "ro".
    clock.advance(std::chrono::milliseconds(100));
    pumpEvents();
    EXPECT_EQ(searches.argsSent().last(), u8("w1 notion-1 [roa]"));
    EXPECT_EQ(searches.calls.size(), 2);

    // Spaces don't count as clearing the field: they wait the full 300 ms and are sent untrimmed.
    model->setQuery(u8("   "));
    EXPECT_EQ(searches.calls.size(), 2);
    clock.advance(std::chrono::milliseconds(300));
    pumpEvents();
    EXPECT_EQ(searches.argsSent().last(), u8("w1 notion-1 [   ]"));

    // An empty query skips the wait, so the search goes out although the clock doesn't move.
    model->setQuery(QString());
    pumpEvents();
    EXPECT_EQ(searches.argsSent().last(), u8("w1 notion-1 []"));
    EXPECT_EQ(model->resultsHeader(), u8("Recently Edited"));
}

TEST_F(WyrlePageChooserModelTest, OnlyTheNewestSearchForTheQueryTypedCounts)
{
    open(QList<NotionPage>{});
    // Sends a second search at once with the same query. The query alone can't tell the two
    // replies apart, so the model has to know which search is the newest.
    model->retry();
    ASSERT_EQ(searches.calls.size(), 2);
    searches.calls[0].reply.finish(NotionPageList{.pages = {notionChooserPage("stale")}, .more = false});
    pumpEvents();
    EXPECT_FALSE(model->results());

    // A reply for a query no longer typed is dropped too.
    model->setQuery(u8("x"));
    // This is the newest search sent so far, but it was for the empty query and "x" has been typed
    // since. Its reply is dropped even before the search for "x" goes out.
    searches.calls[1].reply.finish(NotionPageList{.pages = {notionChooserPage("empty query")}, .more = false});
    pumpEvents();
    EXPECT_FALSE(model->results());
    clock.advance(std::chrono::milliseconds(300));
    pumpEvents();
    answerLast({notionChooserPage("x")});
    EXPECT_EQ(notionChooserRows(model->resultRows()), QStringList{u8("x:0")});
}

TEST_F(WyrlePageChooserModelTest, AFailedSearchClearsTheResultsAndReportsUntilALaterSearchReplacesIt)
{
    open(QList<NotionPage>{});
    answerLast({notionChooserPage("a")});
    model->retry();
    searches.calls.last().reply.fail(
        std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 502, .message = std::nullopt})));
    pumpEvents();
    EXPECT_TRUE(model->loadFailed());
    EXPECT_FALSE(model->results());
    // The report is left unanswered here and is finished in TearDown. The retry below works
    // without waiting for it.
    EXPECT_EQ(failureReports.calls.size(), 1);

    model->retry();
    // The failure is cleared when the new search starts, before any reply.
    EXPECT_FALSE(model->loadFailed());
    answerLast({notionChooserPage("a")});
    EXPECT_TRUE(model->results());
}

TEST_F(WyrlePageChooserModelTest, AChosenPageBringsAlongThePagesInsideItWithoutChoosingThem)
{
    open(QList<NotionPage>{});
    // The parents form a chain: g lies in c, and c lies in p. That gives depths 2, 1 and 0, with
    // "other" on its own.
    answerLast(
        {notionChooserPage("p"), notionChooserPage("c", "p"), notionChooserPage("g", "c"), notionChooserPage("other")});

    // The first argument is whether the row is chosen now, so false adds the page and true takes
    // it away.
    model->toggle(false, u8("c"), u8("C"));
    model->toggle(false, u8("p"), u8("P"));
    EXPECT_EQ(notionChooserRows(model->resultRows()),
        (QStringList{u8("p:0*"), u8("c:1*+"), u8("g:2+"), u8("other:0")}));
    // Keeps the order of choosing, c before p. Page g is included but not chosen, so it isn't part
    // of the answer.
    EXPECT_EQ(model->answer(), (QList<NotionPage>{NotionPage{u8("c"), u8("C")}, NotionPage{u8("p"), u8("P")}}));

    // Without p, page c loses its included mark but stays chosen in its own right, and g is still
    // included through c.
    model->toggle(true, u8("p"), u8("P"));
    EXPECT_EQ(notionChooserRows(model->resultRows()), (QStringList{u8("p:0"), u8("c:1*"), u8("g:2+"), u8("other:0")}));
}

TEST_F(WyrlePageChooserModelTest, ChosenPagesTheResultsDontListStandApartOnceEachAndOneTapRemovesEveryEntry)
{
    open(QList<NotionPage>{notionChosenPage("gone"), notionChosenPage("a"), notionChosenPage("gone")});
    // No results have come yet, so each chosen page stands apart. "gone" was given twice but gets
    // one row.
    EXPECT_EQ(notionChooserRows(model->chosenElsewhereRows()), (QStringList{u8("gone:0*"), u8("a:0*")}));
    answerLast({notionChooserPage("a")});
    EXPECT_EQ(notionChooserRows(model->chosenElsewhereRows()), QStringList{u8("gone:0*")});

    model->toggle(true, u8("gone"), u8("GONE"));
    EXPECT_TRUE(model->chosenElsewhereRows().isEmpty());
    // Both "gone" entries are removed by the one toggle. Had only the first been removed, the
    // second would still be in the answer.
    EXPECT_EQ(model->answer(), QList<NotionPage>{notionChosenPage("a")});
}

TEST_F(WyrlePageChooserModelTest, TheFooterFollowsTheQueryTypedAndTheReply)
{
    struct FooterCase
    {
        QList<NotionPageChoice> pages;
        bool more;
        const char *query;
        const char *footer;
    };
    // An empty reply decides before the more flag: the fourth case has more set but still says
    // that no pages are shared. With pages and nothing more to fetch, the footer is empty.
    const QList<FooterCase> cases{
        {{notionChooserPage("a")}, true, "", "Showing the 100 most recently edited. Search to find others."},
        {{notionChooserPage("a")}, true, "a", "Showing the first 100 matches. Search for more of the title."},
        {{notionChooserPage("a")}, false, "a", ""},
        {{}, true, "", "No pages are shared with Quorell yet."},
        {{}, false, "zz", "No shared page has that title."},
    };
    for (const FooterCase &c : cases) {
        open(QList<NotionPage>{});
        answerLast(c.pages, c.more);
        // The clock never moves in this test, so a typed query stays unsent. The footer combines
        // the reply to the opening search with the query as typed.
        model->setQuery(u8(c.query));
        EXPECT_EQ(model->resultsFooter(), u8(c.footer)) << c.footer;
        searches.failWaiting(std::make_exception_ptr(Cancelled()));
        pumpEvents();
    }
}

} // namespace
} // namespace quorell::test
