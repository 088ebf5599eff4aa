/*
 * Puts a complete tasks page under test control: its task calls wait in queues until a test
 * settles them, while what the page tells the outside is recorded. Mention loads are the exception
 * and answer at once. A test typically fills the list with loadPage, acts on the page, calls
 * settle() so the work reaches its next wait, settles the calls it cares about, and then reads
 * attempts(), answers, openedThreads or the announcer.
 */
#pragma once

#include "services/appstate/TaskOpenRequests.h"
#include "tests/services/RecordedAnalytics.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/RecordingAnnouncer.h"
#include "tests/viewmodels/tasks/TaskEditsFixture.h"
#include "viewmodels/tasks/TaskSortPreference.h"
#include "viewmodels/tasks/TasksPageModel.h"

namespace quorell::test {

// A tasks page over the deferred task calls of TaskEditsFixture, with a real
// analytics service, a recording announcer, the threads a talk opens and
// the mention answers it sends. Its list loads through loadPage; what the
// page started is ended in TearDown.
class TaskActionsFixture : public TaskEditsFixture
{
protected:
    explicit TaskActionsFixture(std::optional<QString> wyrleId = QStringLiteral("w1"))
    {
        // Starts from the edit calls of the base fixture and adds thread loading, so a thread
        // request waits in threads under its thread id.
        TasksViewModel::Dependencies tasks = editDependencies();
        tasks.getThread = [this](QString threadId, std::optional<QString>, CancellationToken token) {
            return threads.take(threadId, std::move(token));
        };
        // The page is built in the constructor's body, when the members its callbacks and
        // references use already exist.
        page = std::make_unique<TasksPageModel>(
            TasksPageModel::Inputs{
                .wyrles = [] { return QList<Wyrle>{}; },
                .wyrleId = std::move(wyrleId),
                .onOpenThread = [this](const Thread &thread) { openedThreads.append(thread.id); },
                .newTaskRequested = {.get = [] { return false; }, .set = [](const bool &) {}},
            },
            TasksPageModel::Dependencies{
                .tasks = std::move(tasks),
                .slackMentions = [this](std::optional<QString> wyrleId) { return slackDependencies(wyrleId); },
                .taskMentions = [this](std::optional<QString> wyrleId) { return appDependencies(wyrleId); },
                .bus = bus,
                .openRequests = openRequests,
                .sort = sort,
                .analytics = analytics.service,
                .announcer = announcer,
                .observeStreaming = [](QObject &, std::function<void()>) {},
                .addConnectionLink = [] { return std::optional<QString>(); },
                .handleDeepLink = [](const QString &, AnalyticsEntryPoint) {},
            });
    }

    void TearDown() override
    {
        // Waiting calls end with the cancellation error of the tasks code, not with an ordinary
        // failure.
        const std::exception_ptr ended = tasksCancellation();
        // Ending one call can let the page's work go on and start another, such as a list load
        // after an edit. Pumping and failing again catches those follow-ups, up to three rounds
        // deep.
        for (int round = 0; round < 3; ++round) {
            updates.failWaiting(ended);
            pinPuts.failWaiting(ended);
            pinDeletes.failWaiting(ended);
            reviews.failWaiting(ended);
            creates.failWaiting(ended);
            threads.failWaiting(ended);
            loads.failWaiting(ended);
            pumpEvents();
        }
    }

    SlackMentionsStore::Dependencies slackDependencies(std::optional<QString> wyrleId)
    {
        // The loader reads servedSlack when it runs, not when the store is made, so a test may set
        // it at any time before the refresh it is meant for.
        return {.wyrleId = std::move(wyrleId),
            .accountId = accountId,
            .loader = [this](std::optional<QString>, QString) -> QCoro::Task<SlackMentions> { co_return servedSlack; },
            .answerer = [this](SlackMention mention, bool mine, QString) -> QCoro::Task<std::optional<QString>> {
                // Recorded as "slack <key> mine" or "slack <key> not", in the order sent; answers
                // to app mentions go into the same list.
                answers.append(QStringLiteral("slack ") + mention.key + (mine ? u" mine"_qs : u" not"_qs));
                co_return std::nullopt;
            },
            .announcer = announcer};
    }

    TaskMentionsStore::Dependencies appDependencies(std::optional<QString> wyrleId)
    {
        // App mentions load as an empty result here. Their answers are recorded by id(), not by
        // key as the Slack ones are.
        return {.wyrleId = std::move(wyrleId),
            .accountId = accountId,
            .loader = [](std::optional<QString>, QString) -> QCoro::Task<TaskMentions> { co_return TaskMentions{}; },
            .answerer = [this](TaskMention mention, bool mine, QString) -> QCoro::Task<std::optional<QString>> {
                answers.append(QStringLiteral("app ") + mention.id() + (mine ? u" mine"_qs : u" not"_qs));
                co_return std::nullopt;
            },
            .announcer = announcer};
    }

    // The page's list holds tasks.
    void loadPage(QList<TaskItem> tasks)
    {
        // Starts a reload, waits until its load is the newest unfinished call, answers it, then
        // waits for the reload itself to end. A failed ASSERT leaves only this helper: the calling
        // test runs on.
        TaskOutcome<void> reloaded;
        auto running = collect(page->viewModel().reload(), reloaded);
        ASSERT_TRUE(pumpUntil([&] { return !loads.calls.isEmpty() && !loads.calls.last().reply.isFinished(); }));
        loads.calls.last().reply.finish(std::move(tasks));
        ASSERT_TRUE(pumpUntil([&] { return reloaded.done; }));
    }

    // Lets the work the page started run up to its next wait.
    static void settle() { pumpEvents(); }

    // "<outcome>" or "failure <category>", with the entry point, per finished
    // attempt of the action ("pin_today", "create").
    QStringList attempts(const QString &action) const
    {
        QStringList results;
        // Entry points are on the intent events and outcomes on the result events, so the two are
        // joined by attempt_id. An intent from "card" whose result is a failure of category
        // "offline" reads "card failure offline"; a result with no intent would start with a bare
        // space.
        QHash<QString, QString> entryPoints;
        for (const RecordingAnalyticsClient::Event &event : analytics.client.named(QStringLiteral("action_intent")))
            entryPoints.insert(event[QStringLiteral("attempt_id")].toPlainText(),
                event[QStringLiteral("entry_point")].toPlainText());
        for (const RecordingAnalyticsClient::Event &event : analytics.client.named(QStringLiteral("action_result"))) {
            if (event[QStringLiteral("action")].toPlainText() != action)
                continue;
            const QString outcome = event[QStringLiteral("outcome")].toPlainText();
            results << entryPoints.value(event[QStringLiteral("attempt_id")].toPlainText()) + u' '
                    + (outcome == u"failure" ? outcome + u' ' + event[QStringLiteral("failure_category")].toPlainText()
                                             : outcome);
        }
        return results;
    }
    // Counts attempts that were started, finished or not; attempts() lists the ones that have a
    // result, so comparing the two shows what is still running.
    qsizetype intents(const QString &action) const
    {
        qsizetype count = 0;
        for (const RecordingAnalyticsClient::Event &event : analytics.client.named(QStringLiteral("action_intent")))
            count += event[QStringLiteral("action")].toPlainText() == action;
        return count;
    }

    RecordedAnalytics analytics{clock};
    RecordingAnnouncer announcer;
    FakeUserDefaults defaults;
    // Takes defaults when constructed, so it must stay declared after it.
    TaskSortPreference sort{defaults};
    TaskOpenRequests openRequests;
    DeferredCalls<Thread> threads;
    QStringList openedThreads;
    QStringList answers;
    // What a Slack check answers; none until a test serves some.
    SlackMentions servedSlack{};
    // Declared last, so it is destroyed first, while the sort preference, open requests, analytics
    // and announcer it was given still exist.
    std::unique_ptr<TasksPageModel> page;
};

// Status and stage are set independently, so a test can also build a pair such as status "done"
// with stage "review".
inline TaskItem stagedTask(const QString &id, const QString &status, const QString &stage)
{
    TaskItem task = sampleTask(id);
    task.status = status;
    task.payload.stage = stage;
    return task;
}

} // namespace quorell::test
