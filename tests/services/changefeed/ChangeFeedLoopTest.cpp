/*
 * Drives a ChangeFeedClient's read loop through activation, failed reads, account switches, hidden
 * windows and network changes, and checks when and from which cursor pages are requested. The
 * fixture scripts onFetch so that a request is first recorded in pageRequests and then throws,
 * answers or waits in heldPages, depending on flags the test has set beforehand. Time moves only
 * when a test advances the FakeClock, and settling the event loop afterwards lets the reads that
 * have come due run before the expectations are checked. Each test begins by activating the client
 * with a visible window, since the first eligible report is what starts the loop.
 */
#include "services/changefeed/ChangeFeedClient.h"

#include "api/changefeed/ChangesAPI.h"
#include "tests/services/changefeed/ChangeFeedClientTestFixture.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;
using namespace std::chrono_literals;

namespace {

// Saved for user-a in SetUp, so the loop has a position to start from and its first request
// carries after=1.
const ChangeFeedStoredCursor loopCursorOfA{.cursor = 1, .epoch = QStringLiteral("ep-a")};

} // namespace

// The loop of a client over scripted pages, on the real event loop with a
// FakeClock. Each page request is recorded with the continuous time it was
// made; it answers at once unless holdPages is set.
class ChangeFeedClientLoop : public ChangeFeedClientTest
{
protected:
    struct PageRequest
    {
        qint64 after = 0;
        QString account;
        Clock::Instant at{};
    };

    void SetUp() override
    {
        ChangeFeedClientTest::SetUp();
        savedCursors.insert(QStringLiteral("user-a"), loopCursorOfA);
        // The request is recorded before failPages is looked at, so a failed read still counts in
        // pageRequests. The flags are sampled when the request is made: changing one while a page
        // is held does not alter that page.
        onFetch = [this](qint64 after, QString, qint64, QString account,
                      CancellationToken token) -> QCoro::Task<ChangesAPI::Response> {
            PageRequest request;
            request.after = after;
            request.account = account;
            request.at = clock.monotonicNow();
            pageRequests.append(request);
            if (failPages)
                throw SampleError();
            ChangesAPI::Response page;
            page.enabled = pagesEnabled;
            // Echoing the requested position keeps the cursor where it was, so successive reads in
            // a test ask from the same place unless the account or the feed position changes.
            page.nextCursor = after;
            if (!holdPages)
                co_return page;
            // The copy in heldPages and this local share one completion, so finishing the list
            // entry wakes this wait. After the wait only the local page is used, which lives in
            // the coroutine frame.
            SharedCompletion<void> release;
            heldPages.append(release);
            co_await release.wait(token);
            co_return page;
        };
    }

    void showWindow(bool visible)
    {
        windows.setWindows({AppWindowState{.canBecomeMain = true, .visible = visible, .minimized = false}});
        settle();
    }

    // The window is set before activate(), so the client finds an eligible window as soon as it
    // looks.
    void activateWithWindow()
    {
        windows.setWindows({AppWindowState{.canBecomeMain = true, .visible = true, .minimized = false}});
        client->activate();
        settle();
    }

    void advance(std::chrono::milliseconds step)
    {
        clock.advance(step);
        settle();
    }

    // Releases the oldest held page. takeFirst() needs a non-empty list, so a request must have
    // arrived with holdPages set.
    void releasePage()
    {
        heldPages.takeFirst().finish();
        settle();
    }

    QList<PageRequest> pageRequests;
    QList<SharedCompletion<void>> heldPages;
    bool holdPages = false;
    bool failPages = false;
    bool pagesEnabled = true;
};

TEST_F(ChangeFeedClientLoop, ActivationInstallsOnceAndTheFirstEligibleReportStartsReading)
{
    activateWithWindow();
    // A second activation must install no second observer: each source still counts one start, and
    // still only one page has been requested.
    client->activate();
    settle();
    EXPECT_EQ(windows.starts(), 1);
    EXPECT_EQ(session.starts(), 1);
    EXPECT_EQ(networkPath.starts(), 1);
    EXPECT_EQ(accountObservers.size(), 1);
    EXPECT_EQ(eligibilityReports, QList<bool>{true});
    ASSERT_EQ(pageRequests.size(), 1);
    EXPECT_EQ(pageRequests.first().after, loopCursorOfA.cursor);
    EXPECT_EQ(pageRequests.first().account, QStringLiteral("user-a"));
    EXPECT_TRUE(client->loopTask().has_value());
    EXPECT_TRUE(client->isHealthy());
}

TEST_F(ChangeFeedClientLoop, TheCadenceRunsFromTheStartOfThePreviousRead)
{
    holdPages = true;
    activateWithWindow();
    ASSERT_EQ(pageRequests.size(), 1);

    // A 4-second read: the next one starts 6 seconds after it ended.
    advance(4s);
    releasePage();
    // The first read started at 0 s and ended at 4 s, so the next is due at 10 s. At 9.999 s
    // nothing has been asked; the last millisecond brings the second request.
    advance(5999ms);
    EXPECT_EQ(pageRequests.size(), 1);
    advance(1ms);
    ASSERT_EQ(pageRequests.size(), 2);
    EXPECT_EQ(pageRequests[1].at - pageRequests[0].at, 10s);

    // A 12-second read: the next one starts at once.
    advance(12s);
    // The second read started at 10 s and ends at 22 s, past its due time of 20 s. The third
    // request therefore follows without further clock movement, 12 s after the second.
    releasePage();
    ASSERT_EQ(pageRequests.size(), 3);
    EXPECT_EQ(pageRequests[2].at - pageRequests[1].at, 12s);
}

TEST_F(ChangeFeedClientLoop, ThreeFailedReadsInARowSlowTheCadenceToAMinute)
{
    failPages = true;
    activateWithWindow();
    // Failed reads come at 0, 10 and 20 s, so the first two failures leave the ten-second cadence
    // alone. Only the third makes the client unhealthy and moves the next read to 80 s.
    advance(10s);
    advance(10s);
    ASSERT_EQ(pageRequests.size(), 3);
    EXPECT_EQ(client->state().consecutiveFailures, 3);
    EXPECT_FALSE(client->isHealthy());

    advance(59s);
    EXPECT_EQ(pageRequests.size(), 3);
    advance(1s);
    EXPECT_EQ(pageRequests.size(), 4);
}

TEST_F(ChangeFeedClientLoop, TheLoopFollowsTheSignedInAccount)
{
    const ChangeFeedStoredCursor cursorOfB{.cursor = 77, .epoch = QStringLiteral("ep-b")};
    savedCursors.insert(QStringLiteral("user-b"), cursorOfB);
    activateWithWindow();
    // Each new loop raises loopGeneration, so comparing it with this value tells a restart from a
    // loop that simply kept running.
    const qint64 generation = client->state().loopGeneration;

    // The same account again: nothing happens.
    publishAccount(QStringLiteral("user-a"));
    settle();
    EXPECT_EQ(client->state().loopGeneration, generation);
    EXPECT_EQ(pageRequests.size(), 1);

    publishAccount(QStringLiteral("user-b"));
    settle();
    EXPECT_GT(client->state().loopGeneration, generation);
    ASSERT_EQ(pageRequests.size(), 2);
    EXPECT_EQ(pageRequests.last().after, cursorOfB.cursor);
    EXPECT_EQ(pageRequests.last().account, QStringLiteral("user-b"));

    // Signing out ends the loop and clears the cursor in memory; the minute that follows would
    // have been long enough for several reads.
    publishAccount(std::nullopt);
    settle();
    EXPECT_FALSE(client->loopTask().has_value());
    EXPECT_EQ(client->state().cursor, std::nullopt);
    advance(60s);
    EXPECT_EQ(pageRequests.size(), 2);
}

TEST_F(ChangeFeedClientLoop, ADisabledFeedEndsTheLoopUntilTheWorkspaceReportsItEnabled)
{
    const auto feed = [](const char *account, bool enabled) {
        return WorkspaceChangeFeed{.firebaseUserID = QString::fromUtf8(account),
            .cursor = 300,
            .epoch = QStringLiteral("ep-c"),
            .enabled = enabled,
            .serial = 4};
    };
    SyncLogLines log;
    activateWithWindow();
    // Not disabled: an enabled position changes nothing.
    client->workspaceFeedUpdated(feed("user-a", true));
    EXPECT_EQ(client->state().cursor, loopCursorOfA);

    pagesEnabled = false;
    // The second read, at 10 s, is the one that returns the disabled page, which is why the
    // request count stays at 2 until the feed is enabled again.
    advance(10s);
    ASSERT_TRUE(client->state().isDisabled);
    EXPECT_FALSE(client->loopTask().has_value());
    // The same account published again finds no loop, but a disabled feed
    // starts none.
    publishAccount(QStringLiteral("user-a"));
    settle();
    EXPECT_FALSE(client->loopTask().has_value());
    advance(60s);
    EXPECT_EQ(pageRequests.size(), 2);

    // None of these may revive the feed: no position at all, a position of the right account that
    // is still off, and an enabled position of another account.
    for (const std::optional<WorkspaceChangeFeed> &ignored : {std::optional<WorkspaceChangeFeed>(),
             std::optional(feed("user-a", false)), std::optional(feed("user-b", true))})
        client->workspaceFeedUpdated(ignored);
    EXPECT_TRUE(client->state().isDisabled);

    retained = {SyncScope::activity()};
    pagesEnabled = true;
    client->workspaceFeedUpdated(feed("user-a", true));
    settle();
    EXPECT_FALSE(client->state().isDisabled);
    EXPECT_EQ(log.lines().filter(u"feed enabled again"_qs).size(), 1);
    ASSERT_EQ(pageRequests.size(), 3);
    // The new loop reads from the workspace's position of 300, not from the old cursor of 1.
    EXPECT_EQ(pageRequests.last().after, 300);
    EXPECT_TRUE(client->loopTask().has_value());
}

TEST_F(ChangeFeedClientLoop, LostEligibilityStopsReadingOnlyAfterAMinute)
{
    activateWithWindow();
    const qint64 generation = client->state().loopGeneration;

    // Back within the grace period: the loop never stops, and starts anew.
    showWindow(false);
    EXPECT_TRUE(client->graceStop().has_value());
    advance(10s);
    advance(10s);
    advance(10s);
    EXPECT_EQ(pageRequests.size(), 4) << "reads go on while not eligible";
    failPages = true;
    advance(10s);
    EXPECT_EQ(client->state().consecutiveFailures, 1);
    failPages = false;
    // The window returns 40 s after it was hidden, inside the minute of grace. There is no
    // settle() yet, so the next checks show that the grace stop, the failure count and the
    // generation change synchronously, before the new loop reads.
    windows.setWindows({AppWindowState{.canBecomeMain = true, .visible = true, .minimized = false}});
    EXPECT_FALSE(client->graceStop().has_value());
    EXPECT_EQ(client->state().consecutiveFailures, 0);
    EXPECT_GT(client->state().loopGeneration, generation);
    settle();
    // One read at activation, three while hidden, one failed read and the new loop's first read
    // make six.
    EXPECT_EQ(pageRequests.size(), 6) << "the new loop reads at once";
    advance(60s);
    EXPECT_TRUE(client->loopTask().has_value());

    // Gone for good: the loop stops a minute later; an outside read still reads.
    const qsizetype before = pageRequests.size();
    showWindow(false);
    advance(30s);
    EXPECT_GT(pageRequests.size(), before);
    advance(30s);
    EXPECT_FALSE(client->loopTask().has_value());
    const qsizetype afterStop = pageRequests.size();
    advance(60s);
    EXPECT_EQ(pageRequests.size(), afterStop);
    // The stopped loop does not block pollNow(): it makes exactly one request of its own.
    runTask(client->pollNow());
    EXPECT_EQ(pageRequests.size(), afterStop + 1);
    EXPECT_EQ(eligibilityReports, (QList<bool>{true, false, true, false}));
}

TEST_F(ChangeFeedClientLoop, TheNetworkComingBackClearsBackOffAndRestartsOnlyAfterTrouble)
{
    activateWithWindow();
    const qint64 generation = client->state().loopGeneration;
    const qint64 resets = client->state().backoffResets;

    // The outage falls between two reads, so no failure has been counted when the network returns.
    // The back-off is still reset once, but the running loop is kept.
    networkPath.report(false);
    settle();
    EXPECT_FALSE(client->state().networkWasSatisfied);
    EXPECT_EQ(client->state().backoffResets, resets) << "losing the network resets nothing";
    networkPath.report(true);
    settle();
    EXPECT_TRUE(client->state().networkWasSatisfied);
    EXPECT_EQ(client->state().backoffResets, resets + 1);
    EXPECT_EQ(client->state().loopGeneration, generation) << "no trouble, no restart";

    failPages = true;
    advance(10s);
    advance(10s);
    ASSERT_EQ(client->state().consecutiveFailures, 2);
    const qsizetype reads = pageRequests.size();
    failPages = false;
    // With two failures on record the same down-and-up report also replaces the loop, which then
    // reads without waiting for the ten-second cadence.
    networkPath.report(false);
    networkPath.report(true);
    settle();
    EXPECT_EQ(client->state().consecutiveFailures, 0);
    EXPECT_GT(client->state().loopGeneration, generation);
    EXPECT_EQ(pageRequests.size(), reads + 1) << "the restarted loop reads at once";
}

TEST_F(ChangeFeedClientLoop, AnOutsideReadDuringTheLoopsReadStillStartsADrain)
{
    holdPages = true;
    activateWithWindow();
    ASSERT_EQ(heldPages.size(), 1);
    // Work is marked while the loop's read is held, so only the outside call can bring it to a
    // refresh here.
    client->markPending({SyncScope::activity()}, std::nullopt);

    runTask(client->pollNow());
    EXPECT_EQ(pageRequests.size(), 1) << "its own read returned at once";
    EXPECT_EQ(client->drains().size(), 1);
    settle();
    EXPECT_EQ(refreshedScopes(), QList<SyncScope>{SyncScope::activity()});
    // Finishing the held page lets the loop's suspended read complete before teardown.
    releasePage();
}
