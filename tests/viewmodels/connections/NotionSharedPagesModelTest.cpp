/*
 * Drives NotionSharedPagesModel with page loads and failure reports that stay open until the test
 * answers them. shown, retry and a changed account can each start a load; the test answers the
 * recorded calls by index, in the order it wants, and pumps events so the model takes in the
 * answer before it is checked. A load that fails while the view is shown leads to onLoadFailed, a
 * second kind of open call that needs its own answer.
 */
#include "viewmodels/connections/NotionSharedPagesModel.h"

#include "api/client/APIError.h"
#include "tests/support/Async.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"

#include <gtest/gtest.h>

namespace quorell::test {
namespace {

NotionPageList sharedPagesListing(const char *id, bool more = false)
{
    return NotionPageList{.pages = {NotionPageChoice{.id = u8(id), .title = u8("Title"), .parentId = std::nullopt}},
        .more = more};
}

std::exception_ptr sharedPagesFailure()
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = std::nullopt}));
}

class NotionSharedPagesModelTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The order matters: open loads are failed first, pumping lets such a failure reach
        // onLoadFailed, and only then are the resulting reports there to be finished.
        loads.failWaiting(sharedPagesFailure());
        // A failure that counts reports itself; that report is answered too.
        pumpEvents();
        for (DeferredCalls<void>::Call &report : failureReports.calls) {
            // A test may have answered its report already, and a reply is to be finished once.
            if (!report.reply.isFinished())
                report.reply.finish();
        }
        pumpEvents();
    }

    // Both recorders are declared before model, whose callbacks use them. Members are destroyed in
    // reverse order, so the model goes first.
    DeferredCalls<NotionPageList> loads;
    DeferredCalls<void> failureReports;
    NotionSharedPagesModel model{{.fetch =
                                         [this](QString wyrleId, QString accountId, QString query,
                                             CancellationToken token) {
                                             // The arguments are folded into one string with the
                                             // query in brackets, so that an empty query still
                                             // shows: "w1 acct-1 []".
                                             return loads.take(
                                                 QStringLiteral("%1 %2 [%3]").arg(wyrleId, accountId, query),
                                                 std::move(token));
                                         },
                                     .onLoadFailed = [this] { return failureReports.take(QString(), {}); }},
        u8("w1"), u8("acct-1")};
};

TEST_F(NotionSharedPagesModelTest, LoadsTheAccountsPagesWithTheEmptyQueryAndOnlyTheNewestCounts)
{
    model.shown();
    ASSERT_EQ(loads.argsSent(), QStringList{u8("w1 acct-1 []")});
    EXPECT_FALSE(model.pages());
    // retry does not wait for the load under way, so calls 0 and 1 are now both open.
    model.retry();
    ASSERT_EQ(loads.calls.size(), 2);

    // The older load answers last and is dropped.
    loads.calls[1].reply.finish(sharedPagesListing("new", true));
    pumpEvents();
    loads.calls[0].reply.finish(sharedPagesListing("old"));
    pumpEvents();
    ASSERT_TRUE(model.pages());
    EXPECT_EQ(model.pages()->pages.constFirst().id, u8("new"));
    EXPECT_TRUE(model.pages()->more);
}

TEST_F(NotionSharedPagesModelTest, AFailureIsRecordedThenReportedAndTryAgainReplacesIt)
{
    model.shown();
    loads.calls[0].reply.fail(sharedPagesFailure());
    pumpEvents();
    EXPECT_TRUE(model.loadFailed());
    EXPECT_FALSE(model.pages());
    ASSERT_EQ(failureReports.calls.size(), 1);
    failureReports.calls[0].reply.finish();

    model.retry();
    // Checked before call 1 is answered: starting the retry is what clears the failure, not its
    // success.
    EXPECT_FALSE(model.loadFailed());
    loads.calls[1].reply.finish(sharedPagesListing("p"));
    pumpEvents();
    EXPECT_TRUE(model.pages());
    EXPECT_FALSE(model.loadFailed());
}

TEST_F(NotionSharedPagesModelTest, AnotherAccountDropsTheListAndLoadsItsOwn)
{
    model.shown();
    loads.calls[0].reply.finish(sharedPagesListing("p"));
    pumpEvents();
    ASSERT_TRUE(model.pages());

    model.setAccountId(u8("acct-2"));
    EXPECT_FALSE(model.pages());
    EXPECT_EQ(loads.argsSent().last(), u8("w1 acct-2 []"));
    // Setting the same account again starts no load, so the count stays at two: one for acct-1 and
    // one for acct-2.
    model.setAccountId(u8("acct-2"));
    EXPECT_EQ(loads.calls.size(), 2);
}

TEST_F(NotionSharedPagesModelTest, ShowingAgainLoadsOnlyWhenTheFirstLoadGaveNoOutcome)
{
    model.shown();
    model.hidden();
    // Hiding came before call 0 had an answer, so there is no outcome to show and this makes call
    // 1.
    model.shown();
    ASSERT_EQ(loads.calls.size(), 2);
    loads.calls[1].reply.fail(sharedPagesFailure());
    pumpEvents();
    ASSERT_EQ(failureReports.calls.size(), 1);

    // The failure's reload of the apps redraws the caller, which shows the
    // list again while the report still runs.
    model.hidden();
    model.shown();
    failureReports.calls[0].reply.finish();
    pumpEvents();
    // A failure counts as an outcome, so the second showing adds no third load, even though the
    // report was still open then.
    EXPECT_EQ(loads.calls.size(), 2);
    EXPECT_TRUE(model.loadFailed());
}

TEST_F(NotionSharedPagesModelTest, AFailureAfterTheViewWentIsNeitherShownNorReported)
{
    model.shown();
    model.hidden();
    pumpEvents();
    EXPECT_FALSE(model.loadFailed());
    EXPECT_TRUE(failureReports.calls.isEmpty());
}

} // namespace
} // namespace quorell::test
