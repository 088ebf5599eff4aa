/*
 * Checks the pull request checks row twice over: its static mapping from a summary to symbol,
 * colour and text, and the live widget polling a fake backend. The live tests move the clock by
 * hand, so a wait between polls ends only when a test advances it. Each further poll therefore
 * takes two steps, waiting until the row sleeps and then advancing. Counts of requests and of
 * pending sleepers tell whether polling goes on or has ended.
 */
#include "ui/cards/PullRequestChecksRow.h"

#include "tests/services/ClientServicesFixture.h"
#include "tests/support/Async.h"
#include "tests/ui/AppTheme.h"
#include "tests/ui/SavedGrab.h"
#include "tools/fakebackend/Gate.h"
#include "tools/fakebackend/Reply.h"
#include "tools/fakebackend/Route.h"
#include "tools/fakebackend/demo/PullRequestRoutes.h"
#include "ui/design/StonePalette.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using Answer = fake::demo::PullRequestChecksAnswer;

TEST(PullRequestChecksRowStates, EachStateHasItsSymbolColourAndText)
{
    // Passed and running show passed out of total, while failed shows only the number of failures.
    // The 1234/12000 case pins down that no thousands separators are put in.
    const struct
    {
        PullRequestChecksSummary summary;
        const char *symbol;
        StoneColor color;
        const char *text;
    } cases[] = {
        {{.state = u"passed"_qs, .total = 5, .passed = 5}, "checkmark.seal.fill", StoneColor::textTertiary,
            "Checks passed (5/5)"},
        {{.state = u"failed"_qs, .total = 5, .failed = 2}, "xmark.octagon.fill", StoneColor::error,
            "Checks failed (2 failing)"},
        {{.state = u"running"_qs, .total = 7, .passed = 3}, "arrow.triangle.2.circlepath", StoneColor::accent,
            "Checks running (3/7)"},
        {{.state = u"running"_qs, .total = 12000, .passed = 1234}, "arrow.triangle.2.circlepath", StoneColor::accent,
            "Checks running (1234/12000)"},
        {PullRequestChecksModel::unavailableSummary(), "exclamationmark.triangle.fill", StoneColor::textSecondary,
            "Checks unavailable"},
        // Exact, case-sensitive matching: anything else is queued.
        {{.state = u"Passed"_qs, .total = 1, .passed = 1}, "clock", StoneColor::textTertiary, "Checks queued"},
        {{.state = u"queued"_qs}, "clock", StoneColor::textTertiary, "Checks queued"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(PullRequestChecksRow::symbolName(c.summary.state), QString::fromUtf8(c.symbol)) << c.text;
        EXPECT_EQ(PullRequestChecksRow::statusColor(c.summary.state), c.color) << c.text;
        EXPECT_EQ(PullRequestChecksRow::statusText(c.summary), QString::fromUtf8(c.text));
    }
    const PullRequestChecksSummary &unavailable = PullRequestChecksModel::unavailableSummary();
    // Only the state is set; the counts must stay at their defaults for the two to be equal.
    EXPECT_EQ(unavailable, (PullRequestChecksSummary{.state = u"unavailable"_qs}));
}

class PullRequestChecksRowTest : public test::ClientServicesFixture
{
protected:
    // Puts a new row into the member window. A widget holds only one layout, so a test that calls
    // this again must first delete the old layout and row. The defaults contain a slash and a
    // space to exercise the URL encoding.
    PullRequestChecksRow &place(const QString &repo = u"owner/name"_qs, qint64 number = 17)
    {
        window.setAutoFillBackground(true);
        auto *column = new QVBoxLayout(&window);
        row = new PullRequestChecksRow(repo, number, u"w 1"_qs, {.checks = pullRequestChecks(), .clock = clock});
        column->addWidget(row);
        column->addStretch();
        window.resize(420, 60);
        window.show();
        return *row;
    }
    // Counts since the backend's list was last cleared, over all rows placed in the test.
    int requests() const { return backend.requests("GET", "/api/v1/github/pull-request-checks").size(); }
    // Lets the next 10 s wait end and the request after it be answered.
    void nextPoll()
    {
        // The wait must come first. Advancing before the row has gone to sleep would move the time
        // with nobody waiting, and the sleep begun afterwards would still have its whole interval
        // ahead. A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(test::pumpUntil([this] { return clock.pendingSleepers() == 1; }));
        clock.advance(PullRequestChecksModel::pollInterval);
    }
    QString statusText() const { return row->findChild<QLabel *>(u"checksStatusText"_qs)->text(); }
    bool showsStatus() const { return row->isVisible() && row->findChild<QWidget *>(u"checksStatus"_qs)->isVisible(); }
    bool showsProgress() const
    {
        return row->isVisible() && row->findChild<QWidget *>(u"checksProgress"_qs)->isVisible();
    }

    test::AppTheme appTheme;
    QWidget window;
    // The window owns the row as its parent. This pointer turns null when a test deletes the row,
    // so it never dangles.
    QPointer<PullRequestChecksRow> row;
};

TEST_F(PullRequestChecksRowTest, RunningPollsEveryTenSecondsUntilAFinalState)
{
    // The held first call answers "running", the route the calls after it.
    std::shared_ptr<fake::Gate> first = fake::demo::servePullRequestChecks(backend, {Answer::passed}).hold();
    place();
    // Only the progress line shows before the first answer.
    ASSERT_TRUE(test::pumpUntil([&] { return first->hasArrived(); }));
    EXPECT_TRUE(row->isLoading());
    EXPECT_TRUE(showsProgress());
    EXPECT_FALSE(showsStatus());
    test::grabAndSave(window, u"PullRequestChecksRowChecking"_qs);
    const fake::Request &sent = first->request();
    // The slash in the repository name becomes %2F and the space in the id becomes %20.
    EXPECT_EQ(sent.target,
        QByteArrayLiteral("/api/v1/github/pull-request-checks?repo=owner%2Fname&pull_number=17&wyrle_id=w%201"));
    EXPECT_TRUE(sent.header("authorization").startsWith("Bearer "));
    EXPECT_FALSE(sent.hasHeader("x-wyrle-key"));
    first->release(fake::Reply::json(fake::demo::pullRequestChecksBody(Answer::running)));

    ASSERT_TRUE(test::pumpUntil([&] { return showsStatus(); }));
    EXPECT_FALSE(row->isLoading());
    EXPECT_EQ(statusText(), u"Checks running (3/7)"_qs);
    EXPECT_EQ(row->findChild<QWidget *>(u"checksStatus"_qs)->accessibleName(),
        u"Continuous integration. Checks running (3/7)"_qs);
    test::grabAndSave(window, u"PullRequestChecksRowRunning"_qs);
    // The clock hasn't moved, so handling events alone must not cause a second request.
    test::pumpEvents();
    EXPECT_EQ(requests(), 1);

    nextPoll();
    ASSERT_TRUE(test::pumpUntil([&] { return statusText() == u"Checks passed (5/5)"_qs; }));
    test::grabAndSave(window, u"PullRequestChecksRowPassed"_qs);
    EXPECT_EQ(requests(), 2);
    // A final state ends the polling.
    test::pumpEvents();
    EXPECT_EQ(clock.pendingSleepers(), 0);
}

TEST_F(PullRequestChecksRowTest, NoneShowsNothingAndSixRequestsEndTheLoad)
{
    fake::demo::servePullRequestChecks(backend, {Answer::none, Answer::missingState});
    place();
    // A "none" answer leaves the row hidden, so there is nothing on screen to wait for; the
    // summary itself shows that the answer came.
    ASSERT_TRUE(test::pumpUntil([&] { return row->summary().has_value(); }));
    EXPECT_FALSE(row->isVisible());
    // Starts at 2 because placing the row already made the first request. Each pass lets one wait
    // end and sees exactly one request follow.
    for (int poll = 2; poll <= PullRequestChecksModel::maxRequests; ++poll) {
        nextPoll();
        ASSERT_TRUE(test::pumpUntil([&] { return requests() == poll; }));
        // A reply without a state is "none": still nothing, still polling.
        ASSERT_TRUE(test::pumpUntil([&] { return !row->isLoading() && row->summary()->total == 4; }));
        EXPECT_FALSE(row->isVisible());
    }
    // The sixth answer still waits its ten seconds, then asks no more.
    nextPoll();
    // Gives a seventh request the chance to go out before the count is checked.
    test::pumpEvents();
    test::pumpEvents();
    EXPECT_EQ(requests(), PullRequestChecksModel::maxRequests);
    EXPECT_EQ(clock.pendingSleepers(), 0);
    EXPECT_FALSE(row->isVisible());
}

// Runs each list of answers against a new row. A state the row doesn't know reads as queued, yet
// ends the polling just as a failed check or a server error does.
TEST_F(PullRequestChecksRowTest, FinalStatesStopAndFailuresShowUnavailable)
{
    const struct
    {
        QList<Answer> answers;
        const char *text;
    } cases[] = {
        {{Answer::failed}, "Checks failed (2 failing)"},
        {{Answer::unknownState}, "Checks queued"},
        {{Answer::serverError}, "Checks unavailable"},
        // A failure after a shown summary replaces it.
        {{Answer::running, Answer::serverError}, "Checks unavailable"},
    };
    for (const auto &c : cases) {
        // Without this the count would include the requests of earlier cases and no longer match
        // the number of answers.
        backend.clearRequests();
        fake::demo::servePullRequestChecks(backend, c.answers);
        place();
        // With two answers the first must be on screen before the clock moves, so that the second
        // one is seen to replace it.
        if (c.answers.size() > 1) {
            ASSERT_TRUE(test::pumpUntil([&] { return showsStatus(); }));
            nextPoll();
        }
        ASSERT_TRUE(test::pumpUntil([&] { return showsStatus() && statusText() == QString::fromUtf8(c.text); }))
            << c.text;
        test::pumpEvents();
        EXPECT_EQ(clock.pendingSleepers(), 0) << c.text;
        EXPECT_EQ(requests(), c.answers.size()) << c.text;
        if (c.answers.first() == Answer::failed)
            test::grabAndSave(window, u"PullRequestChecksRowFailed"_qs);
        // Deleting a layout leaves its widgets alive, so the row needs a delete of its own. Both
        // must go before the next pass puts a new layout on the same window.
        delete window.layout();
        delete row;
    }
}

TEST_F(PullRequestChecksRowTest, AKeyChangeStartsAfreshAndRemovalStopsPolling)
{
    fake::demo::servePullRequestChecks(backend, {Answer::running});
    place();
    ASSERT_TRUE(test::pumpUntil([&] { return showsStatus(); }));
    const QString before = row->loadKey();
    // The key joins all three inputs, so a change to any of them makes a different key.
    EXPECT_EQ(before, u"w 1|owner/name#17"_qs);

    // Set up before the pull request changes, so that the new request is caught in flight and the
    // row can be seen without a summary.
    std::shared_ptr<fake::Gate> gate = backend.on("GET", "/api/v1/github/pull-request-checks").hold();
    row->setPullRequest(u"owner/name"_qs, 18, u"w 1"_qs);
    ASSERT_TRUE(test::pumpUntil([&] { return gate->hasArrived(); }));
    // The summary was cleared first, so "Checking CI…" shows again.
    EXPECT_TRUE(showsProgress());
    EXPECT_TRUE(gate->request().query().contains("pull_number=18"));
    gate->release(fake::Reply::json(fake::demo::pullRequestChecksBody(Answer::running)));
    ASSERT_TRUE(test::pumpUntil([&] { return showsStatus(); }));
    // The row must already be asleep when it is deleted below; otherwise the test would miss the
    // case of a row removed during its wait.
    ASSERT_TRUE(test::pumpUntil([this] { return clock.pendingSleepers() == 1; }));

    // Removed during its wait: no further request.
    const int sent = requests();
    delete row;
    // The time at which the deleted row would have polled again. The event passes after it let a
    // stray request show up in the count.
    clock.advance(PullRequestChecksModel::pollInterval);
    test::pumpEvents();
    test::pumpEvents();
    EXPECT_EQ(requests(), sent);
}

} // namespace
} // namespace quorell
