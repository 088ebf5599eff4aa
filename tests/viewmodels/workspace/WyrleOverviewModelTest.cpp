/*
 * Drives WyrleOverviewModel with a fake clock, recording fakes and answers that the tests hand out
 * themselves. A test sets the fixture's fields, builds a model from dependencies() and inputs(),
 * and calls shown() where loading matters. It then waits until the expected request is recorded,
 * finishes or fails that call, and checks what the model reports. Because a request stays open
 * until a test answers it, answers can arrive out of order, after a change of inputs or after the
 * model is gone. The away tests build on the same fixture with a page whose runs have already
 * loaded.
 */
#include "viewmodels/workspace/WyrleOverviewModel.h"

#include "platform/analytics/ApplicationActivity.h"
#include "services/analytics/AnalyticsService.h"
#include "services/scheduledtasks/AutomationChanges.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeInfoDictionary.h"
#include "tests/support/RecordingAnalyticsClient.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/support/RecordingCrashReportClient.h"
#include "tests/viewmodels/DeferredCalls.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>
#include <QtCore/QTimeZone>

#include <memory>
#include <stdexcept>

namespace quorell {
namespace {

// The time the fake clock starts at, 09:00 UTC. The times below are counted from it, so expected
// strings such as 08:59:00Z can be worked out by hand.
const QDateTime overviewStart(QDate(2025, 3, 12), QTime(9, 0), Qt::UTC);

// The last message time and the update time are set apart because they do different jobs: the
// first orders the list, the second decides between two copies of a thread.
Thread overviewThread(const QString &id, std::optional<QString> wyrleId, int minutesAgo, bool archived = false,
    int updatedMinutesAgo = 0)
{
    Thread thread;
    thread.id = id;
    // The title repeats the id, so the delete texts can be checked without a separate title.
    thread.title = id;
    thread.wyrleId = std::move(wyrleId);
    thread.isArchived = archived;
    thread.createdAt = overviewStart.addSecs(-3600 * 24);
    thread.lastMessageAt = overviewStart.addSecs(-60 * minutesAgo);
    thread.updatedAt = overviewStart.addSecs(-60 * updatedMinutesAgo);
    return thread;
}

ActivityAgentReply overviewReply(const QString &threadId, const QString &wyrleId, const QDateTime &at)
{
    ActivityAgentReply reply;
    reply.threadId = threadId;
    reply.wyrleId = wyrleId;
    // ISODate writes whole seconds, which suffices for the cases that are a second apart.
    reply.lastMessageAt = at.toString(Qt::ISODate);
    return reply;
}

QStringList overviewEntryIds(const QList<WyrleOverviewModel::ThreadEntry> &entries)
{
    QStringList ids;
    for (const auto &entry : entries)
        ids.append(entry.thread->id);
    return ids;
}

QStringList overviewIds(std::initializer_list<const char *> ids)
{
    QStringList list;
    for (const char *id : ids)
        list.append(QString::fromUtf8(id));
    return list;
}

// The run is dated 08:00, and the model keeps it as the runs request returned it. No reply is
// needed for it to make away content.
AutomationRun overviewRun(const QString &taskId)
{
    return AutomationRun{.taskId = taskId,
        .taskTitle = taskId,
        .status = QStringLiteral("ok"),
        .time = QStringLiteral("2025-03-12T08:00:00Z")};
}

// Holds the state that the model reads through its dependencies and records what the model sends.
// A model refers to these members, so a test must not let one outlive the fixture.
class WyrleOverviewModelTest : public ::testing::Test
{
protected:
    test::FakeClock clock{overviewStart};
    test::FakeInfoDictionary info;
    test::RecordingAnalyticsClient analyticsClient;
    test::RecordingCrashReportClient crashReports;
    ApplicationActivity activity;
    AnalyticsService analytics{AnalyticsService::Dependencies{
        .client = analyticsClient,
        .crashReports = crashReports,
        .currentAccount = [] { return std::optional<QString>(QStringLiteral("uid-1")); },
        .info = info,
        .clock = clock,
        .activity = activity,
    }};
    // Read when dependencies() is called, not later: a test that wants nobody signed in must reset
    // it before building the model.
    std::optional<QString> userId = QStringLiteral("uid-1");
    // Requests wait here in the order they were made, so calls[1] is the second request however
    // late the first is answered.
    test::DeferredCalls<QList<TaskItem>> tasks;
    test::DeferredCalls<QList<AutomationRun>> runs;
    QStringList proposalRefreshes;
    // Stands for the live sessions. An entry here wins over a draft or an unread reply in
    // threadActivity below.
    QHash<QString, ConversationActivity> live;
    // Counts how often the model asks for live activities, which is how the clock test sees a
    // tick.
    int liveReads = 0;
    QList<ActivityAgentReply> replies;
    std::optional<QString> onScreen;
    QSet<QString> drafts;
    bool sendsBlocked = false;
    AutomationChanges automationChanges;
    test::RecordingAnnouncer announcer;
    test::DeferredCalls<void> renewals;
    test::DeferredCalls<bool> unlistedOpens;

    // Renewals and thread loads outlive the page: each test ends its own.
    void TearDown() override
    {
        // Ends the calls still waiting with an error, so that no renewal or thread load is left
        // suspended when the fixture's members are destroyed.
        const auto ended = std::make_exception_ptr(std::runtime_error("test ended"));
        renewals.failWaiting(ended);
        unlistedOpens.failWaiting(ended);
        // Gives the failures just delivered a turn of the event loop while the fakes they report
        // to still exist.
        test::pumpEvents();
    }

    WyrleOverviewModel::Dependencies dependencies()
    {
        // The callbacks read the fixture at the time they run, so a test can change live, replies
        // or sendsBlocked after the model is built. The user id is the exception, as it is passed
        // by value.
        return {
            .clock = clock,
            .analytics = analytics,
            .userId = userId.value_or(QString()),
            .fetchTasks =
                [this](QString wyrleId, QString user, CancellationToken token) {
                    // The arguments are joined into one string, for example w1|uid-1, so a test
                    // checks the wyrle and the account together.
                    return tasks.take(wyrleId + QLatin1Char('|') + user, std::move(token));
                },
            .fetchRuns =
                [this](QString wyrleId, QDateTime since, QString user, CancellationToken token) {
                    // The start time is part of the recorded string, as in
                    // w1|2025-03-12T08:00:00Z|uid-1, which shows that the right last visit was
                    // sent.
                    return runs.take(wyrleId + QLatin1Char('|') + since.toString(Qt::ISODate) + QLatin1Char('|') + user,
                        std::move(token));
                },
            .refreshProposals = [this](QString wyrleId, CancellationToken) -> QCoro::Task<void> {
                // Finishes at once: tests need to know only that a refresh was asked for and for
                // which wyrle.
                proposalRefreshes.append(wyrleId);
                co_return;
            },
            // The sidebar's rule, with the live sessions as a table.
            .threadActivity = [this](const Thread &thread, const ConversationActivity::ThreadContext &context)
                -> std::optional<ConversationActivity> {
                // The order matters: a live session comes before an unsent draft, and a draft
                // before an unread reply.
                if (live.contains(thread.id))
                    return live.value(thread.id);
                if (context.unsentThreadIds.contains(thread.id))
                    return ConversationActivity::unsent();
                if (context.unreadThreadIds.contains(thread.id))
                    return ConversationActivity::unread();
                return std::nullopt;
            },
            .liveActivities =
                [this](const QDateTime &) {
                    ++liveReads;
                    return live;
                },
            .switchedOffLocalAgentId = [] { return std::optional<QString>(); },
            .unreadReplies = [this] { return replies; },
            .visibleThreadId = [this] { return onScreen; },
            .draftThreadIds = [this] { return drafts; },
            .agentSendsBlocked = [this] { return sendsBlocked; },
            .automationChanges = automationChanges,
            .announcer = announcer,
            .renewAutomation =
                [this](QString taskId, std::optional<QString> user) {
                    // A dash stands for a missing user, so that it can be told apart from an empty
                    // user id.
                    return renewals.take(taskId + QLatin1Char('|') + user.value_or(QStringLiteral("-")), {});
                },
            .openUnlistedThread =
                [this](QString threadId, QString wyrleId) {
                    return unlistedOpens.take(threadId + QLatin1Char('|') + wyrleId, {});
                },
        };
    }

    // Describes a personal wyrle w1 last visited at 08:00, an hour before the clock starts. Tests
    // copy the result and change the one value they are about.
    WyrleOverviewModel::Inputs inputs(QList<Thread> threads = {}, QList<Thread> archived = {})
    {
        WyrleOverviewModel::Inputs in;
        in.wyrle.id = QStringLiteral("w1");
        in.threads = std::move(threads);
        in.archivedThreads = std::move(archived);
        in.lastVisit = overviewStart.addSecs(-3600);
        return in;
    }
};

// Four threads must drop out for four different reasons, though each has a newer message than the
// ones that stay. A filter that failed would therefore put its thread at the top.
TEST_F(WyrleOverviewModelTest, ListsOnlyTheWyrlesOwnUnarchivedThreadsNewestFirst)
{
    const QList<Thread> threads{
        overviewThread(QStringLiteral("old"), QStringLiteral("w1"), 50),
        overviewThread(QStringLiteral("other-wyrle"), QStringLiteral("w2"), 1),
        overviewThread(QStringLiteral("no-wyrle"), std::nullopt, 1),
        overviewThread(QStringLiteral("archived"), QStringLiteral("w1"), 1, true),
        // Archived by a newer copy among the archived threads.
        overviewThread(QStringLiteral("archived-since"), QStringLiteral("w1"), 1, false, 30),
        // An equally new archived copy: the thread list's copy decides.
        overviewThread(QStringLiteral("tie"), QStringLiteral("w1"), 20, false, 10),
        overviewThread(QStringLiteral("new"), QStringLiteral("w1"), 5),
    };
    const QList<Thread> archived{
        overviewThread(QStringLiteral("archived-since"), QStringLiteral("w1"), 1, true, 5),
        overviewThread(QStringLiteral("tie"), QStringLiteral("w1"), 20, true, 10),
    };
    WyrleOverviewModel model(dependencies(), inputs(threads, archived));
    // The last messages are 5, 20 and 50 minutes old, which gives this order. For archived-since
    // the archived copy was updated 5 minutes ago against 30 and wins; for tie both were updated
    // 10 minutes ago, so the unarchived copy stays.
    EXPECT_EQ(overviewEntryIds(model.earlier()), overviewIds({"new", "tie", "old"}));
    EXPECT_TRUE(model.stillOpen().isEmpty());
}

// Passing inputs again is common, so the model must tell real differences from repeats. Changes to
// the agents are reported under a field of their own, and the thread list is not announced as
// changed for them.
TEST_F(WyrleOverviewModelTest, InputsPassedAgainListAgainOnlyWhenSomethingDiffers)
{
    const QList<Thread> threads{overviewThread(QStringLiteral("a"), QStringLiteral("w1"), 5)};
    WyrleOverviewModel model(dependencies(), inputs(threads));
    int notified = 0;
    int rolesNotified = 0;
    // Counts the two kinds of change separately. The comparison adds 1 for a matching field and 0
    // otherwise.
    QObject::connect(&model, &WyrleOverviewModel::changed, &model, [&](WyrleOverviewModel::Field field) {
        notified += field == WyrleOverviewModel::Field::inputs;
        rolesNotified += field == WyrleOverviewModel::Field::roles;
    });

    model.setInputs(inputs(threads));
    EXPECT_EQ(notified, 0) << "the same list, shared, and the same values";

    // The same list, shared, beside a value that differs; then the same
    // threads in a list of its own, one more added.
    WyrleOverviewModel::Inputs visited = inputs(threads);
    visited.lastVisit = overviewStart.addSecs(-60);
    model.setInputs(visited);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(model.inputs().lastVisit, overviewStart.addSecs(-60));

    // The agents arriving for the same list are the composer's alone.
    WyrleOverviewModel::Inputs withAgents = visited;
    // Built from visited, so the last visit stays equal and the agents are the only difference.
    withAgents.isLoadingRoles = true;
    model.setInputs(withAgents);
    withAgents.isLoadingRoles = false;
    withAgents.roles = {
        Role{.id = QStringLiteral("r1"), .wyrleId = QStringLiteral("w1"), .name = QStringLiteral("Scout")}};
    // Passed twice on purpose: the second call carries equal roles and must not raise the count.
    model.setInputs(withAgents);
    model.setInputs(withAgents);
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(rolesNotified, 2) << "loading, then loaded; the same again is nothing";
    ASSERT_EQ(model.inputs().roles.size(), 1);
    EXPECT_EQ(model.inputs().roles.first().name, QStringLiteral("Scout"));
    EXPECT_EQ(overviewEntryIds(model.earlier()), overviewIds({"a"}));

    WyrleOverviewModel::Inputs searched = inputs(threads);
    // A function can't be compared with another, so a set search counts as a difference whenever
    // inputs are passed. This one accepts no thread, which empties the list.
    searched.matchesSearch = [](const Thread &) { return false; };
    model.setInputs(searched);
    EXPECT_EQ(notified, 2) << "a search may accept other threads at each pass";
    EXPECT_TRUE(model.earlier().isEmpty());

    // Appending gives this list its own storage, so the change has to be found by comparing the
    // contents. The search is gone as well, since inputs() starts without one.
    QList<Thread> more = threads;
    more.append(overviewThread(QStringLiteral("b"), QStringLiteral("w1"), 1));
    model.setInputs(inputs(more));
    EXPECT_EQ(notified, 3);
    EXPECT_EQ(overviewEntryIds(model.earlier()), overviewIds({"b", "a"}));
}

// Drafts and live turns put a thread under still open, while an unread reply leaves it under
// earlier and only marks it.
TEST_F(WyrleOverviewModelTest, DraftsLiveTurnsAndUnreadRepliesDecideTheSection)
{
    const QList<Thread> threads{
        overviewThread(QStringLiteral("drafted"), QStringLiteral("w1"), 10),
        overviewThread(QStringLiteral("on-screen-draft"), QStringLiteral("w1"), 11),
        overviewThread(QStringLiteral("working"), QStringLiteral("w1"), 12),
        overviewThread(QStringLiteral("replied"), QStringLiteral("w1"), 13),
        overviewThread(QStringLiteral("quiet"), QStringLiteral("w1"), 15),
    };
    drafts = {QStringLiteral("drafted"), QStringLiteral("on-screen-draft")};
    // This thread has both a draft and an unread reply, yet being on screen must cancel both.
    onScreen = QStringLiteral("on-screen-draft");
    live.insert(QStringLiteral("working"), ConversationActivity::moving(QStringLiteral("Working")));
    replies = {overviewReply(QStringLiteral("replied"), QStringLiteral("w1"), overviewStart),
        overviewReply(QStringLiteral("on-screen-draft"), QStringLiteral("w1"), overviewStart)};
    // The reply names a thread that w1 does list but carries w2 as its wyrle, so it tests the
    // wyrle check and not the thread check.
    replies.append(overviewReply(QStringLiteral("quiet"), QStringLiteral("w2"), overviewStart));
    WyrleOverviewModel model(dependencies(), inputs(threads));

    // Both sections keep the order by last message: 10 and 12 minutes here, then 11, 13 and 15
    // under earlier.
    const QList<WyrleOverviewModel::ThreadEntry> open = model.stillOpen();
    EXPECT_EQ(overviewEntryIds(open), overviewIds({"drafted", "working"}));
    EXPECT_EQ(open.at(0).activity, ConversationActivity::unsent());
    const QList<WyrleOverviewModel::ThreadEntry> earlier = model.earlier();
    EXPECT_EQ(overviewEntryIds(earlier), overviewIds({"on-screen-draft", "replied", "quiet"}));
    EXPECT_EQ(earlier.at(0).activity, std::nullopt) << "the thread on screen is neither unsent nor unread";
    EXPECT_EQ(earlier.at(1).activity, ConversationActivity::unread());
    EXPECT_EQ(earlier.at(2).activity, std::nullopt) << "a reply of another wyrle";
}

// The message that nothing matches is a final answer, so it has to wait while a search runs or
// while threads are missing because of a load or a failure.
TEST_F(WyrleOverviewModelTest, NoMatchShowsOnlyWhenNothingCouldStillMatch)
{
    const auto none = [](const Thread &) { return false; };
    // Matches only the archived thread, so the listed one drops out while a match still exists
    // elsewhere.
    const auto archivedOnly = [](const Thread &thread) { return thread.id == QStringLiteral("gone"); };
    const QList<Thread> one{overviewThread(QStringLiteral("t1"), QStringLiteral("w1"), 1)};
    const QList<Thread> archived{overviewThread(QStringLiteral("gone"), QStringLiteral("w1"), 1, true)};
    ThreadSearchModel::Snapshot searching;
    searching.phase = ThreadSearchPhase::searching();
    // Loading holds the message back only while the list is empty: with one thread present that
    // does not match, the same flag no longer prevents it.
    const struct
    {
        const char *name;
        std::function<bool(const Thread &)> filter;
        QList<Thread> threads;
        QList<Thread> archived;
        bool loading;
        bool failed;
        std::optional<ThreadSearchModel::Snapshot> search;
        bool expected;
    } cases[] = {
        {"nothing matches", none, one, {}, false, false, std::nullopt, true},
        {"no search", {}, one, {}, false, false, std::nullopt, false},
        {"still searching", none, one, {}, false, false, searching, false},
        {"loading with no threads", none, {}, {}, true, false, std::nullopt, false},
        {"failed with no threads", none, {}, {}, false, true, std::nullopt, false},
        {"loading with threads", none, one, {}, true, false, std::nullopt, true},
        {"an archived thread matches", archivedOnly, one, archived, false, false, std::nullopt, false},
    };
    for (const auto &c : cases) {
        WyrleOverviewModel::Inputs in = inputs(c.threads, c.archived);
        in.matchesSearch = c.filter;
        in.isLoadingThreads = c.loading;
        in.threadsLoadFailed = c.failed;
        in.search = c.search;
        WyrleOverviewModel model(dependencies(), in);
        EXPECT_EQ(model.showsNoMatch(), c.expected) << c.name;
        // Reads as an implication: where the message is expected, the earlier section must be
        // empty. The other cases pass whatever the list holds.
        EXPECT_TRUE(model.earlier().isEmpty() || !c.expected) << c.name;
    }
}

// None of the cases has threads or a search, so the flags alone decide the state. The first sets
// both loading and failed to pin which one wins.
TEST_F(WyrleOverviewModelTest, AnEmptyEarlierSectionSaysWhy)
{
    using State = WyrleOverviewModel::EarlierState;
    const struct
    {
        const char *name;
        bool loading;
        bool failed;
        bool isDefault;
        bool blocked;
        State expected;
    } cases[] = {
        {"a failure wins over loading", true, true, false, false, State::loadFailed},
        {"loading", true, false, false, false, State::loading},
        {"the default wyrle asks", false, false, true, false, State::askBox},
        {"another wyrle hints", false, false, false, false, State::noThreadsYet},
        {"blocked sends show nothing", false, false, true, true, State::nothing},
    };
    for (const auto &c : cases) {
        WyrleOverviewModel::Inputs in = inputs();
        in.isLoadingThreads = c.loading;
        in.threadsLoadFailed = c.failed;
        in.wyrle.isDefault = c.isDefault;
        // Set before the model is built, as the state is asked for right after construction.
        sendsBlocked = c.blocked;
        EXPECT_EQ(WyrleOverviewModel(dependencies(), in).earlierState(), c.expected) << c.name;
    }
    // A thread or a search lists threads, however the load stands.
    WyrleOverviewModel::Inputs listed = inputs({overviewThread(QStringLiteral("t1"), QStringLiteral("w1"), 1)});
    // The failure flag stays set although a thread is present, which shows that the list takes
    // precedence over the error.
    listed.threadsLoadFailed = true;
    EXPECT_EQ(WyrleOverviewModel(dependencies(), listed).earlierState(), State::threads);
}

// Follows one count through its life: first load, reload after a notification, failure, retry and
// success.
TEST_F(WyrleOverviewModelTest, CountsOpenTasksForTheSignedInUser)
{
    WyrleOverviewModel model(dependencies(), inputs());
    // Nothing is requested before the page is shown. The wait below is needed because the request
    // starts from the event loop.
    model.shown();
    ASSERT_TRUE(test::pumpUntil([&] { return tasks.calls.size() == 1; }));
    EXPECT_EQ(tasks.calls.at(0).args, QStringLiteral("w1|uid-1"));
    const auto task = [](std::optional<QString> status) {
        TaskItem item;
        item.status = std::move(status);
        return item;
    };
    // Five tasks go in, and only the exact words done and closed are left out. The missing status,
    // "Done" and open remain, which makes 3.
    tasks.calls[0].reply.finish({task(std::nullopt), task(QStringLiteral("Done")), task(QStringLiteral("done")),
        task(QStringLiteral("closed")), task(QStringLiteral("open"))});
    ASSERT_TRUE(test::pumpUntil([&] { return model.openTaskCount().has_value(); }));
    EXPECT_EQ(model.openTaskCount(), 3) << "no status and a differently cased \"Done\" count as open";
    EXPECT_TRUE(model.showsTasksSection());
    EXPECT_EQ(model.openTasksTitle(), QStringLiteral("3 open tasks"));

    // A failure shows the retry; the next success clears it.
    model.tasksDidChange();
    ASSERT_TRUE(test::pumpUntil([&] { return tasks.calls.size() == 2; }));
    EXPECT_EQ(model.openTaskCount(), 3) << "kept while a notification reloads";
    tasks.calls[1].reply.fail(std::make_exception_ptr(std::runtime_error("down")));
    ASSERT_TRUE(test::pumpUntil([&] { return model.tasksLoadFailed(); }));
    // After a failure the old number is dropped instead of being shown as current, but the section
    // stays so that the retry has a place.
    EXPECT_EQ(model.openTaskCount(), std::nullopt);
    EXPECT_TRUE(model.showsTasksSection());
    model.retryTasks();
    ASSERT_TRUE(test::pumpUntil([&] { return tasks.calls.size() == 3; }));
    // One task also covers the singular form of the title.
    tasks.calls[2].reply.finish({task(QStringLiteral("open"))});
    ASSERT_TRUE(test::pumpUntil([&] { return model.openTaskCount() == 1; }));
    EXPECT_FALSE(model.tasksLoadFailed());
    EXPECT_EQ(model.openTasksTitle(), QStringLiteral("1 open task"));
}

// Two requests are open at once and answered in reverse. The counts differ, 1 for the newer and 2
// for the older, so a late answer that was applied would show.
TEST_F(WyrleOverviewModelTest, OnlyTheNewestTaskCountApplies)
{
    WyrleOverviewModel model(dependencies(), inputs());
    model.shown();
    ASSERT_TRUE(test::pumpUntil([&] { return tasks.calls.size() == 1; }));
    model.tasksDidChange();
    ASSERT_TRUE(test::pumpUntil([&] { return tasks.calls.size() == 2; }));
    tasks.calls[1].reply.finish({TaskItem{}});
    ASSERT_TRUE(test::pumpUntil([&] { return model.openTaskCount() == 1; }));
    tasks.calls[0].reply.finish({TaskItem{}, TaskItem{}});
    test::pumpEvents();
    EXPECT_EQ(model.openTaskCount(), 1) << "the older answer came last and is dropped";

    // A count of zero shows no section; another wyrle starts from unknown.
    WyrleOverviewModel::Inputs other = inputs();
    other.wyrle.id = QStringLiteral("w2");
    model.setInputs(other);
    // Checked before the new request is answered: the count of w1 must not appear under w2 in the
    // meantime.
    EXPECT_EQ(model.openTaskCount(), std::nullopt);
    ASSERT_TRUE(test::pumpUntil([&] { return tasks.calls.size() == 3; }));
    EXPECT_EQ(tasks.calls.at(2).args, QStringLiteral("w2|uid-1"));
    tasks.calls[2].reply.finish({});
    // Zero is a known count, unlike nullopt. It hides the section because there is nothing to
    // list.
    ASSERT_TRUE(test::pumpUntil([&] { return model.openTaskCount() == 0; }));
    EXPECT_FALSE(model.showsTasksSection());
}

TEST_F(WyrleOverviewModelTest, NobodySignedInSendsNothing)
{
    // Must come before dependencies(), which copies the user id into the model.
    userId.reset();
    WyrleOverviewModel model(dependencies(), inputs());
    model.shown();
    // Calls the other two triggers as well, since each could start a request without going through
    // shown().
    model.tasksDidChange();
    model.changeFeedRevisionChanged();
    // Gives any request that was started the chance to be recorded, so the empty lists below mean
    // that none was sent.
    test::pumpEvents();
    test::pumpEvents();
    EXPECT_TRUE(tasks.calls.isEmpty());
    EXPECT_TRUE(runs.calls.isEmpty());
}

// Both loads are left open when the model is destroyed. Their answers must neither touch it nor
// lead to another request.
TEST_F(WyrleOverviewModelTest, AnswersAfterTheOverviewWentWithItsAccountChangeNothingAndAskNoMore)
{
    // Held by pointer so that the test can end the model before the fixture.
    auto model = std::make_unique<WyrleOverviewModel>(dependencies(), inputs());
    model->shown();
    ASSERT_TRUE(test::pumpUntil([&] { return tasks.calls.size() == 1 && runs.calls.size() == 1; }));
    // Signing out or switching takes the account's content, and the overview, away.
    model.reset();
    // Answered only now, after the model is gone; pumping then lets the resumed loads run.
    tasks.calls[0].reply.finish({});
    runs.calls[0].reply.finish({overviewRun(QStringLiteral("a"))});
    test::pumpEvents();
    EXPECT_EQ(tasks.calls.size(), 1);
    EXPECT_EQ(runs.calls.size(), 1);
}

// Follows the runs through a first load, a failed reload, a new last visit and an unknown one.
// They are kept or emptied depending on whether they still belong to the period shown.
TEST_F(WyrleOverviewModelTest, RunsLoadSinceTheLastVisitForTheSameAccount)
{
    WyrleOverviewModel model(dependencies(), inputs());
    model.shown();
    ASSERT_TRUE(test::pumpUntil([&] { return runs.calls.size() == 1; }));
    // 08:00 is the start of the clock less the 3600 seconds set in inputs().
    EXPECT_EQ(runs.calls.at(0).args, QStringLiteral("w1|2025-03-12T08:00:00Z|uid-1"));
    runs.calls[0].reply.finish({overviewRun(QStringLiteral("a"))});
    ASSERT_TRUE(test::pumpUntil([&] { return model.automationRuns().size() == 1; }));
    EXPECT_TRUE(model.hasAwayContent());

    // The change feed reloads without emptying; a failure keeps the runs.
    model.changeFeedRevisionChanged();
    ASSERT_TRUE(test::pumpUntil([&] { return runs.calls.size() == 2; }));
    // The second request is still open here, so this sees the list as it stands during a reload.
    EXPECT_EQ(model.automationRuns().size(), 1);
    runs.calls[1].reply.fail(std::make_exception_ptr(std::runtime_error("down")));
    test::pumpEvents();
    EXPECT_EQ(model.automationRuns().size(), 1);

    // Another last visit empties the list at once and loads again.
    WyrleOverviewModel::Inputs later = inputs();
    later.lastVisit = overviewStart.addSecs(-60);
    model.setInputs(later);
    ASSERT_TRUE(test::pumpUntil([&] { return runs.calls.size() == 3; }));
    // The third request has not been answered either, but this time the runs belong to an older
    // period and must be gone already.
    EXPECT_TRUE(model.automationRuns().isEmpty());
    // 08:59 is 60 seconds before the clock's start, which shows that the request uses the new
    // visit.
    EXPECT_EQ(runs.calls.at(2).args, QStringLiteral("w1|2025-03-12T08:59:00Z|uid-1"));

    // Without a last visit there are no runs and no request.
    WyrleOverviewModel::Inputs unknown = inputs();
    unknown.lastVisit.reset();
    model.setInputs(unknown);
    test::pumpEvents();
    // Still three, the number before the visit was removed.
    EXPECT_EQ(runs.calls.size(), 3);
    EXPECT_TRUE(model.automationRuns().isEmpty());
    EXPECT_FALSE(model.hasAwayContent());
}

// No runs are loaded, as shown() is not called, so the replies alone decide whether there is away
// content.
TEST_F(WyrleOverviewModelTest, UnreadRepliesAfterTheLastVisitBringTheAwayColumn)
{
    const QList<Thread> threads{overviewThread(QStringLiteral("t1"), QStringLiteral("w1"), 1)};
    WyrleOverviewModel::Inputs in = inputs(threads);
    replies = {overviewReply(QStringLiteral("t1"), QStringLiteral("w1"), *in.lastVisit)};
    EXPECT_FALSE(WyrleOverviewModel(dependencies(), in).hasAwayContent()) << "exactly at the last visit";
    // One second is enough, since the comparison with the last visit is strict.
    replies = {overviewReply(QStringLiteral("t1"), QStringLiteral("w1"), in.lastVisit->addSecs(1))};
    EXPECT_TRUE(WyrleOverviewModel(dependencies(), in).hasAwayContent());
    replies = {overviewReply(QStringLiteral("elsewhere"), QStringLiteral("w1"), in.lastVisit->addSecs(1))};
    EXPECT_FALSE(WyrleOverviewModel(dependencies(), in).hasAwayContent()) << "a thread the page does not list";
}

// A tick may update the time and the live activities but must not send requests, or an open page
// would load tasks and runs again every 30 seconds.
TEST_F(WyrleOverviewModelTest, TheClockRefreshesActivitiesAndReloadsNothing)
{
    WyrleOverviewModel model(dependencies(), inputs());
    model.shown();
    ASSERT_TRUE(test::pumpUntil([&] { return tasks.calls.size() == 1 && runs.calls.size() == 1; }));
    tasks.calls[0].reply.finish({});
    runs.calls[0].reply.finish({});
    test::pumpEvents();
    // The one read made when the page is shown; the ticks below are counted on top of it.
    EXPECT_EQ(liveReads, 1);
    EXPECT_EQ(model.now(), overviewStart);

    live.insert(QStringLiteral("t1"), ConversationActivity::quiet(QStringLiteral("Thinking")));
    clock.advance(WyrleOverviewModel::clockInterval);
    ASSERT_TRUE(test::pumpUntil([&] { return liveReads == 2; }));
    // One interval is 30 seconds, so the first tick brings the time to 09:00:30.
    EXPECT_EQ(model.now(), overviewStart.addSecs(30));
    EXPECT_EQ(model.runningActivity().value(QStringLiteral("t1")), live.value(QStringLiteral("t1")));
    clock.advance(WyrleOverviewModel::clockInterval);
    ASSERT_TRUE(test::pumpUntil([&] { return liveReads == 3; }));
    EXPECT_EQ(tasks.calls.size(), 1);
    EXPECT_EQ(runs.calls.size(), 1);
    EXPECT_TRUE(proposalRefreshes.isEmpty()) << "a personal wyrle refreshes no proposals";

    model.hidden();
    // Time still moves on while the page is hidden, and this interval counts in the sum checked
    // further down.
    clock.advance(WyrleOverviewModel::clockInterval);
    test::pumpEvents();
    EXPECT_EQ(liveReads, 3) << "the clock stops with the page";

    // Shown again a day later, it tells the time at once, not at its next
    // tick: its rows would tell today's replies as another day's.
    clock.advance(std::chrono::hours(24));
    QList<WyrleOverviewModel::Field> told;
    // Connected before shown(), so that a change reported during that call is seen without pumping
    // events.
    QObject::connect(&model, &WyrleOverviewModel::changed,
        [&told](WyrleOverviewModel::Field field) { told.append(field); });
    model.shown();
    // 90 seconds are the three intervals, two while shown and one while hidden, and 24 * 3600 is
    // the day that followed.
    EXPECT_EQ(model.now(), overviewStart.addSecs(90 + 24 * 3600));
    EXPECT_TRUE(told.contains(WyrleOverviewModel::Field::now));
}

// The shared type is the only difference from the personal wyrle of the clock test, which expects
// no refresh.
TEST_F(WyrleOverviewModelTest, ASharedWyrleRefreshesItsProposals)
{
    WyrleOverviewModel::Inputs in = inputs();
    in.wyrle.wyrleType = WyrleType::shared;
    WyrleOverviewModel model(dependencies(), in);
    model.shown();
    ASSERT_TRUE(test::pumpUntil([&] { return proposalRefreshes.size() == 1; }));
    EXPECT_EQ(proposalRefreshes.at(0), QStringLiteral("w1"));
}

// Every delete that is begun has to end in one recorded outcome. The model reports the cancelled
// ones; a confirmed one is handed to the caller, who finishes it.
TEST_F(WyrleOverviewModelTest, ADeleteIsConfirmedForOneRowAndAnUnconfirmedOneIsCancelled)
{
    const Thread first = overviewThread(QStringLiteral("t1"), QStringLiteral("w1"), 1);
    Thread second = overviewThread(QStringLiteral("t2"), QStringLiteral("w1"), 2);
    // Has no title at all, while blank below has an empty one; both must read as Untitled.
    second.title.reset();
    WyrleOverviewModel model(dependencies(), inputs({first, second}));
    // Counts the action_result events with the given outcome, reading the analytics client afresh
    // at each call.
    const auto outcomes = [&](const char *outcome) {
        int count = 0;
        for (const auto &event : analyticsClient.named(QStringLiteral("action_result")))
            count += event[QStringLiteral("outcome")].toPlainText() == QString::fromUtf8(outcome);
        return count;
    };
    EXPECT_EQ(model.confirmDelete(), std::nullopt) << "nothing to confirm";

    model.beginDelete(first);
    ASSERT_TRUE(model.threadToDelete());
    EXPECT_EQ(model.threadToDelete()->thread.id, QStringLiteral("t1"));
    EXPECT_EQ(model.deleteConfirmationTitle(), QStringLiteral("Delete “t1”?"));
    EXPECT_EQ(model.deleteConfirmationMessage(), QStringLiteral("The thread and its messages are removed."));
    model.dismissDelete();
    EXPECT_EQ(model.threadToDelete(), std::nullopt);
    EXPECT_EQ(outcomes("cancelled"), 1);

    // Keeps the id of the first thread and changes only the title, so this is a new attempt after
    // the dismissed one.
    Thread blank = first;
    blank.title = QString();
    model.beginDelete(blank);
    EXPECT_EQ(model.deleteConfirmationTitle(), QStringLiteral("Delete “Untitled”?")) << "an empty title is none";
    // Begun while the one for blank is still open. Replacing it cancels that attempt, which brings
    // the count from 1 to 2.
    model.beginDelete(second);
    EXPECT_EQ(outcomes("cancelled"), 2) << "a replaced confirmation's attempt";
    EXPECT_EQ(model.deleteConfirmationTitle(), QStringLiteral("Delete “Untitled”?"));
    const std::optional<ThreadActionTarget> confirmed = model.confirmDelete();
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->thread.id, QStringLiteral("t2"));
    // The dialog also closes after a confirmation, so a dismissal can follow. With nothing left to
    // cancel, the count stays at 2.
    model.dismissDelete();
    EXPECT_EQ(outcomes("cancelled"), 2) << "a committed attempt is the owner's to finish";

    WyrleOverviewModel::Inputs shared = inputs();
    shared.wyrle.wyrleType = WyrleType::shared;
    EXPECT_EQ(WyrleOverviewModel(dependencies(), shared).deleteConfirmationMessage(),
        QStringLiteral("The thread and its messages are removed for everyone in this wyrle."));
}

// --- While you were away -------------------------------------------------------------

AutomationRun overviewExpiredRun(const QString &taskId, const QString &time = QStringLiteral("2025-03-12T08:30:00Z"))
{
    // Skipped with grant_expired is the pair that makes a renew row. The title differs from the
    // id, so the announcements can be seen to use the title.
    return AutomationRun{.taskId = taskId,
        .taskTitle = QStringLiteral("Digest ") + taskId,
        .status = QStringLiteral("skipped"),
        .time = time,
        .skipReason = QStringLiteral("grant_expired")};
}

// Adds to the fixture what the away list needs: a page with its runs in place and a way to read
// one row by its entry id.
class WyrleOverviewAwayTest : public WyrleOverviewModelTest
{
protected:
    // A shown page whose runs load answered with these.
    std::unique_ptr<WyrleOverviewModel> pageWithRuns(const QList<AutomationRun> &answer, QList<Thread> threads = {})
    {
        auto model = std::make_unique<WyrleOverviewModel>(dependencies(), inputs(std::move(threads)));
        model->shown();
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(test::pumpUntil([&] { return runs.calls.size() == 1; }));
        runs.calls[0].reply.finish(answer);
        EXPECT_TRUE(test::pumpUntil([&] { return model->automationRuns() == answer; }));
        return model;
    }

    // Builds the row anew from the model's present state at each call, so a row kept from earlier
    // does not follow later changes.
    WyrleOverviewAwayRow rowOf(const WyrleOverviewModel &model, const QString &entryId)
    {
        for (const WyrleOverviewAwayEntry &entry : model.awayEntries()) {
            if (entry.id == entryId)
                return model.awayRow(entry, QLocale::c(), QTimeZone::utc());
        }
        // Reports the missing id and returns an empty row, so the test goes on to its own checks
        // with the cause already recorded.
        ADD_FAILURE() << "no entry " << entryId.toStdString();
        return {};
    }
};

// The list holds two runs of t and one of u. A renewal is made for the task, so both rows of t
// must react and leave while u stays.
TEST_F(WyrleOverviewAwayTest, ARenewalSendsOnceAndRemovesEveryRowOfItsTask)
{
    const AutomationRun expired = overviewExpiredRun(QStringLiteral("t"));
    const auto model =
        pageWithRuns({expired, overviewExpiredRun(QStringLiteral("t"), QStringLiteral("2025-03-12T08:10:00Z")),
            overviewRun(QStringLiteral("u"))});

    // Pressed twice before the first press ran: one request.
    model->renew(expired);
    // The second press comes before the event loop has run, so the guard has to be set by the
    // press itself and not when the request is sent.
    model->renew(expired);
    ASSERT_TRUE(test::pumpUntil([&] { return renewals.calls.size() == 1; }));
    test::pumpEvents();
    EXPECT_EQ(renewals.argsSent(), QStringList{QStringLiteral("t|uid-1")});
    // The shared record of running changes is marked too, which lets other screens hold back their
    // own change of this automation.
    EXPECT_TRUE(automationChanges.isRunning(QStringLiteral("t")));
    EXPECT_TRUE(rowOf(*model, QStringLiteral("run-t")).isRenewing);
    EXPECT_TRUE(rowOf(*model, QStringLiteral("run-t#2")).isRenewing);

    // A runs load started meanwhile would bring the rows back: it is dropped.
    model->changeFeedRevisionChanged();
    // This load is requested before the renewal ends and answered after it, with the expired run
    // still in its answer.
    ASSERT_TRUE(test::pumpUntil([&] { return runs.calls.size() == 2; }));
    renewals.calls[0].reply.finish();
    ASSERT_TRUE(test::pumpUntil([&] { return model->renewingTaskIds().isEmpty(); }));
    // Both rows of t are removed by the renewal itself, without waiting for another load.
    EXPECT_EQ(model->automationRuns(), QList<AutomationRun>{overviewRun(QStringLiteral("u"))});
    runs.calls[1].reply.finish({expired, overviewRun(QStringLiteral("u"))});
    test::pumpEvents();
    EXPECT_EQ(model->automationRuns(), QList<AutomationRun>{overviewRun(QStringLiteral("u"))});
    // The mark has to be taken off at the end, or the automation would stay blocked elsewhere.
    EXPECT_FALSE(automationChanges.isRunning(QStringLiteral("t")));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Renewed Digest t")});
}

// After a failure the run stays in the list and the automation is free again, so the same row can
// be pressed once more.
TEST_F(WyrleOverviewAwayTest, AFailedRenewalShowsOnTheRowUntilTheNextTry)
{
    const AutomationRun expired = overviewExpiredRun(QStringLiteral("t"));
    const auto model = pageWithRuns({expired});
    model->renew(expired);
    ASSERT_TRUE(test::pumpUntil([&] { return renewals.calls.size() == 1; }));
    // The text of the error must not reach the user; the announcement expected below is the
    // model's own wording.
    renewals.calls[0].reply.fail(std::make_exception_ptr(std::runtime_error("the server's own words")));
    ASSERT_TRUE(test::pumpUntil([&] { return model->renewingTaskIds().isEmpty(); }));
    WyrleOverviewAwayRow row = rowOf(*model, QStringLiteral("run-t"));
    EXPECT_TRUE(row.renewFailed);
    EXPECT_FALSE(row.isRenewing) << "the button stays enabled for a retry";
    EXPECT_EQ(model->automationRuns().size(), 1);
    EXPECT_FALSE(automationChanges.isRunning(QStringLiteral("t")));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Couldn't renew Digest t. Try again.")});

    // The next try clears the failure while it runs.
    model->renew(expired);
    // The second request is still open here, so the row is read while the new try runs.
    ASSERT_TRUE(test::pumpUntil([&] { return renewals.calls.size() == 2; }));
    row = rowOf(*model, QStringLiteral("run-t"));
    EXPECT_FALSE(row.renewFailed);
    EXPECT_TRUE(row.isRenewing);
}

// Holds in both directions: the row looks busy while another screen changes the automation, and a
// press in that time sends nothing and announces nothing.
TEST_F(WyrleOverviewAwayTest, AChangeOfTheAutomationElsewhereHoldsTheRenewal)
{
    const AutomationRun expired = overviewExpiredRun(QStringLiteral("t"));
    const auto model = pageWithRuns({expired});
    // Stands for the other screen. begin returns whether the change could be claimed, and the test
    // depends on holding it.
    ASSERT_TRUE(automationChanges.begin(QStringLiteral("t")));
    EXPECT_TRUE(rowOf(*model, QStringLiteral("run-t")).isRenewing) << "another screen's change disables the button";
    model->renew(expired);
    test::pumpEvents();
    test::pumpEvents();
    EXPECT_TRUE(renewals.calls.isEmpty());
    EXPECT_TRUE(model->renewingTaskIds().isEmpty());
    EXPECT_TRUE(announcer.texts().isEmpty());
    // Once the other change ends the row is free again, though no renewal has run here.
    automationChanges.end(QStringLiteral("t"));
    EXPECT_FALSE(rowOf(*model, QStringLiteral("run-t")).isRenewing);
}

// The user may leave the page after pressing. The renewal still has to finish, say so and release
// the automation, none of which may depend on the model.
TEST_F(WyrleOverviewAwayTest, ARenewalOutlivesThePageAndFreesTheAutomation)
{
    const AutomationRun expired = overviewExpiredRun(QStringLiteral("t"));
    auto model = pageWithRuns({expired});
    model->renew(expired);
    ASSERT_TRUE(test::pumpUntil([&] { return renewals.calls.size() == 1; }));
    model.reset();
    renewals.calls[0].reply.finish();
    // The model is gone, so the end of the renewal is seen through the shared record instead.
    ASSERT_TRUE(test::pumpUntil([&] { return !automationChanges.isRunning(QStringLiteral("t")); }));
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Renewed Digest t")});
}

// Covers the ways a press can end: a listed thread opened directly, one that must be loaded first,
// the automations as a fallback, and the detail of a skipped run.
TEST_F(WyrleOverviewAwayTest, RowsOpenTheirThreadTheAutomationsOrTheDetail)
{
    info.set(QStringLiteral("APP_ENV"), QStringLiteral("Staging"));
    const Thread listed = overviewThread(QStringLiteral("listed"), QStringLiteral("w1"), 1);
    const auto run = [](const QString &taskId, const QString &status, std::optional<QString> threadId) {
        AutomationRun made = overviewRun(taskId);
        made.status = status;
        made.threadId = std::move(threadId);
        return made;
    };
    // Dated 08:59, after the visit at 08:00 and on a listed thread, so it appears as reply-listed.
    // It has no message id and does not merge with a run.
    replies = {overviewReply(QStringLiteral("listed"), QStringLiteral("w1"), overviewStart.addSecs(-60))};
    const auto model =
        pageWithRuns({run(QStringLiteral("ran"), QStringLiteral("completed"), QStringLiteral("listed")),
                         run(QStringLiteral("lost"), QStringLiteral("failed"), std::nullopt),
                         run(QStringLiteral("far"), QStringLiteral("running"), QStringLiteral("elsewhere")),
                         run(QStringLiteral("skip"), QStringLiteral("skipped"), QStringLiteral("listed"))},
            {listed});
    // Collects both signals in one list, so the order of thread openings and fallbacks can be
    // compared at once.
    QStringList opened;
    QObject::connect(model.get(), &WyrleOverviewModel::openThreadRequested, model.get(),
        [&](const Thread &thread) { opened << thread.id; });
    QObject::connect(model.get(), &WyrleOverviewModel::openAutomationsRequested, model.get(),
        [&] { opened << QStringLiteral("automations"); });
    // Looks the entry up by id at each press and reports an id that is not listed, so a missing
    // row can't pass as a press without effect.
    const auto press = [&](const QString &id) {
        for (const WyrleOverviewAwayEntry &entry : model->awayEntries()) {
            if (entry.id == id)
                return model->activateAwayEntry(entry);
        }
        ADD_FAILURE() << "no entry " << id.toStdString();
    };

    press(QStringLiteral("reply-listed"));
    press(QStringLiteral("run-ran"));
    press(QStringLiteral("run-lost"));
    // The run called lost has no thread to open, which leads straight to the automations without a
    // load.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("listed"), QStringLiteral("listed"), QStringLiteral("automations")}));

    // A thread the page does not list is loaded; only a failure with nothing
    // in between falls back to the automations.
    opened.clear();
    press(QStringLiteral("run-far"));
    EXPECT_EQ(unlistedOpens.argsSent(), QStringList{QStringLiteral("elsewhere|w1")}) << "begun at the press";
    // The callback answers whether to fall back: false leaves things as they are, true asks for
    // the automations, as the second press shows.
    unlistedOpens.calls[0].reply.finish(false);
    test::pumpEvents();
    EXPECT_TRUE(opened.isEmpty()) << "opened, or the user went elsewhere first";
    press(QStringLiteral("run-far"));
    unlistedOpens.calls[1].reply.finish(true);
    ASSERT_TRUE(test::pumpUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList{QStringLiteral("automations")});

    // A skipped run shows the automation's detail, whose closing is recorded.
    press(QStringLiteral("run-skip"));
    // The skipped run does have a listed thread, yet it leads to the detail, as its kind comes
    // before its thread.
    EXPECT_EQ(model->detailTaskId(), QStringLiteral("skip"));
    model->closeAutomationDetail(AnalyticsEntryPoint::inlineContent);
    EXPECT_EQ(model->detailTaskId(), std::nullopt);
    // Nothing is open any more, so this second closing must record no view: the list below ends
    // with the inline one.
    model->closeAutomationDetail(AnalyticsEntryPoint::unknown);
    QStringList views;
    for (const auto &event : analyticsClient.named(QStringLiteral("surface_view")))
        views << event[QStringLiteral("surface")].toPlainText() + QLatin1Char(' ')
                + event[QStringLiteral("entry_point")].toPlainText();
    // Opening records the detail with overview_card as its entry point. Closing records the
    // overview again with the entry point that was passed in.
    EXPECT_EQ(views,
        (QStringList{QStringLiteral("automation_detail overview_card"), QStringLiteral("overview inline")}));
}

} // namespace
} // namespace quorell
