/*
 * Sets up the sidebar's search on its own, without a sidebar model: the fixture's fields stand in
 * for the wyrle ids and thread lists that the search asks for. A test fills the fields, changes
 * the search text, calls afterPause() to get past the typing pause and then reply() to answer the
 * backend search. The outcome is read through shownIds(), noMatchAnnouncements() and the recorded
 * analytics events.
 */
#pragma once

#include "models/workspace/Thread.h"
#include "platform/analytics/ApplicationActivity.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/viewmodels/threadsearch/ScriptedThreadSearch.h"
#include "viewmodels/sidebar/ShellSidebarSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace quorell::test {

// The thread belongs to "w1", the id that the fixture's three wyrle fields start with, so it
// counts as part of the selected, loaded wyrle. Pass std::nullopt for a thread without a title.
inline Thread sidebarThread(const QString &id, std::optional<QString> title)
{
    Thread thread;
    thread.id = id;
    thread.wyrleId = QStringLiteral("w1");
    thread.title = std::move(title);
    return thread;
}

// The sidebar's search over the lists and ids a sidebar would hand it, a
// scripted backend search and a fake clock; analytics and announcements
// are recorded.
class ShellSidebarSearchFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        analytics = std::make_unique<AnalyticsService>(AnalyticsService::Dependencies{
            .client = analyticsClient,
            .crashReports = crashReports,
            .currentAccount = [] { return std::optional<QString>(QStringLiteral("me")); },
            .info = info,
            .clock = clock,
            .activity = activity,
        });
        // The lambdas read the fixture's fields at each call, so a test may change ids, lists or
        // the request flag after the search was made.
        search = std::make_unique<ShellSidebarSearch>(ShellSidebarSearch::Dependencies{
            .summarySearch = {.clock = clock, .announcer = announcer, .search = backend.operation()},
            .analytics = *analytics,
            .selectedWyrleId = [this] { return selectedWyrleId; },
            .loadedThreadsWyrleId = [this] { return loadedThreadsWyrleId; },
            .archivedLoadEndedWyrleId = [this] { return archivedLoadEndedWyrleId; },
            .anyThreadPasses =
                [this](const ShellSidebarSearch::Filter &filter) {
                    // True as soon as one thread of either list passes; with both lists empty it
                    // is false.
                    const auto passes = [&filter](const Thread &thread) { return filter.accepts(thread); };
                    return std::any_of(activeThreads.cbegin(), activeThreads.cend(), passes)
                        || std::any_of(archivedThreads.cbegin(), archivedThreads.cend(), passes);
                },
            .searchRequested = [this] { return searchRequested; },
            .setSearchRequested = [this](bool requested) { searchRequested = requested; },
        });
    }

    void TearDown() override
    {
        // The search goes before the analytics it refers to. The backend calls still open are then
        // released and the loop run, so their remaining work ends within this test and not in the
        // next one.
        search.reset();
        backend.releaseAll();
        pumpEvents();
        analytics.reset();
    }

    // Lets the summary search start, then waits out its pause.
    void afterPause()
    {
        // The first run lets the search begin waiting on the fake clock. If the clock moved before
        // that, the wait would start at the later time and not be over; the second run carries out
        // what has become due.
        pumpEvents();
        clock.advance(ThreadSearchModel::pause);
        pumpEvents();
    }

    // Answers the newest backend search.
    void reply(QList<ThreadSearchResult> hits)
    {
        // Without a call there is nothing to answer, and last() on an empty list is not allowed.
        // Earlier calls stay open, so a test can answer them later and out of order.
        ASSERT_FALSE(backend.calls.isEmpty());
        backend.calls.last().reply.finish(std::move(hits));
        pumpEvents();
    }

    // The ids of the threads the current filter lets through; all without one.
    QStringList shownIds(const QList<Thread> &threads) const
    {
        // No filter is different from a filter that lets nothing through: the first returns the
        // threads unchanged, the second an empty list.
        const std::optional<ShellSidebarSearch::Filter> filter = search->threadSearchFilter();
        QStringList ids;
        for (const Thread &thread : filter ? filter->filtered(threads) : threads)
            ids.append(thread.id);
        return ids;
    }

    // Compares the whole text and returns a count, so a test can tell one announcement from a
    // repeated one.
    int noMatchAnnouncements() const
    {
        return int(std::count_if(announcer.announcements().cbegin(), announcer.announcements().cend(),
            [](const RecordingAnnouncer::Announcement &a) { return a.text == QStringLiteral("No threads match."); }));
    }

    FakeClock clock;
    RecordingAnnouncer announcer;
    FakeInfoDictionary info;
    RecordingAnalyticsClient analyticsClient;
    RecordingCrashReportClient crashReports;
    ApplicationActivity activity;
    std::unique_ptr<AnalyticsService> analytics;
    ScriptedThreadSearch backend;

    // These three ids start out equal, meaning that both lists of the selected wyrle have been
    // loaded. Setting one of the loaded ids to another value or to none describes a list that is
    // still on its way.
    std::optional<QString> selectedWyrleId = QStringLiteral("w1");
    std::optional<QString> loadedThreadsWyrleId = QStringLiteral("w1");
    std::optional<QString> archivedLoadEndedWyrleId = QStringLiteral("w1");
    QList<Thread> activeThreads;
    QList<Thread> archivedThreads;
    // Read and written by the search through its lambdas, so a test can set a request and see
    // whether it was taken up.
    bool searchRequested = false;

    // Declared last, so it would be destroyed before the fields its lambdas read even without the
    // reset in TearDown.
    std::unique_ptr<ShellSidebarSearch> search;
};

} // namespace quorell::test
