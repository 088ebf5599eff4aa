/*
 * Drives a tasks page against recorded service calls: a test triggers an action, waits until the
 * expected request is recorded, then finishes or fails that reply by hand and checks what the page
 * shows, announces and reports to analytics. Holding the replies lets a test choose the order of
 * events, such as a newer action or an edit landing before an older answer. The talk tests watch
 * which threads get opened, and the add tests follow the new-task field from typed text to
 * request, announcement and closed attempt. Where nothing should happen, the tests pump events
 * first so that an unwanted effect has had its chance to appear.
 */
#include "tests/viewmodels/tasks/TaskActionsFixture.h"

#include "services/analytics/AnalyticsVocabulary.h"
#include "viewmodels/tasks/TasksPageActions.h"
#include "viewmodels/tasks/TasksPageNewTask.h"

namespace quorell::test {
namespace {

class TasksPageTalkAndAddTest : public TaskActionsFixture
{
protected:
    // Sets the id and leaves the other fields at their defaults, since the checks compare opened
    // thread ids alone.
    static Thread talkThread(const QString &id)
    {
        Thread thread;
        thread.id = id;
        return thread;
    }
};

TEST_F(TasksPageTalkAndAddTest, OfTwoQuickTalksOnlyTheLatestOpensItsThread)
{
    TaskItem first = sampleTask(QStringLiteral("t1"));
    first.threadId = QStringLiteral("th1");
    TaskItem second = sampleTask(QStringLiteral("t2"));
    second.threadId = QStringLiteral("th2");
    loadPage({first, second});
    page->actions().talk(first);
    page->actions().talk(second);
    ASSERT_TRUE(pumpUntil([&] { return threads.calls.size() == 2; }));
    // The replies arrive in reverse order: the latest talk is answered first and the superseded
    // one last, so code that opened a thread for whichever reply came in would append th1 here.
    threads.calls[1].reply.finish(talkThread(QStringLiteral("th2")));
    threads.calls[0].reply.finish(talkThread(QStringLiteral("th1")));
    ASSERT_TRUE(pumpUntil([&] { return !openedThreads.isEmpty(); }));
    // The wait above ends as soon as th2 opens. This further pump lets the late th1 reply be
    // handled before the list is compared.
    pumpEvents();
    EXPECT_EQ(openedThreads, QStringList{QStringLiteral("th2")});
    EXPECT_EQ(page->actions().pendingTalk(), std::nullopt);
}

TEST_F(TasksPageTalkAndAddTest, ATalkWhoseSelectionChangedMeanwhileOpensNothing)
{
    TaskItem task = sampleTask(QStringLiteral("t1"));
    task.threadId = QStringLiteral("th1");
    loadPage({task});
    page->actions().talk(task);
    ASSERT_TRUE(pumpUntil([&] { return threads.calls.size() == 1; }));
    // The selection moves to another task between the request and its reply, which is what makes
    // the pending talk stale.
    page->selectTask(sampleTask(QStringLiteral("t9")));
    threads.calls[0].reply.finish(talkThread(QStringLiteral("th1")));
    // An absence gives pumpUntil no condition to wait for, so events are pumped to let the reply
    // run its course before the list is checked.
    pumpEvents();
    pumpEvents();
    EXPECT_TRUE(openedThreads.isEmpty());
}

TEST_F(TasksPageTalkAndAddTest, DetailsSelectTheTaskAndClosingTheDetailLeavesTheTaskAlone)
{
    const TaskItem task = sampleTask(QStringLiteral("t1"));
    loadPage({task});
    page->selectTask(task);
    EXPECT_EQ(page->selectedTaskId(), QStringLiteral("t1"));
    page->closeDetail();
    EXPECT_EQ(page->selectedTaskId(), std::nullopt);
    pumpEvents();
    // Closing the detail drops the selection locally and sends no update for the task.
    EXPECT_TRUE(updates.calls.isEmpty());
    page->toggleDone();
    EXPECT_TRUE(page->showsDone());
    page->toggleDone();
    EXPECT_FALSE(page->showsDone());
}

TEST_F(TasksPageTalkAndAddTest, BlankTitlesAddNothingAndOpenNoAttempt)
{
    loadPage({});
    page->newTask().setTitle(QStringLiteral("   "));
    page->newTask().submit();
    pumpEvents();
    pumpEvents();
    EXPECT_TRUE(creates.calls.isEmpty());
    // A title of spaces stops before analytics too: no intent is counted, and the field keeps its
    // three spaces instead of being cleared.
    EXPECT_EQ(intents(QStringLiteral("create")), 0);
    EXPECT_EQ(page->newTask().title(), QStringLiteral("   "));
}

TEST_F(TasksPageTalkAndAddTest, AnAddSpeaksTheTextAsTypedAndEmptiesOnlyAnUnchangedField)
{
    loadPage({});
    const QString typed = QStringLiteral("  Ship   the notes ");
    page->newTask().setEntryPoint(AnalyticsEntryPoint::menuCommand);
    page->newTask().setTitle(typed);
    page->newTask().submit();
    // The entry point lasts for one submit. It falls back to inlineContent at once, before the
    // reply, while the running add keeps menuCommand for its own attempt, as the last check of
    // this test shows.
    EXPECT_EQ(page->newTask().entryPoint(), AnalyticsEntryPoint::inlineContent);
    ASSERT_NO_FATAL_FAILURE(awaitCalls(creates, 1));
    // The request carries a tidied title: outer spaces go and inner runs shrink to one, so "  Ship
    // the notes " is sent as "Ship the notes".
    EXPECT_TRUE(creates.calls[0].args.contains(QStringLiteral("\"title\":\"Ship the notes\"")))
        << creates.calls[0].args.toStdString();
    creates.calls[0].reply.finish(sampleTask(QStringLiteral("n1"), QStringLiteral("Ship the notes")));
    ASSERT_TRUE(pumpUntil([&] { return !announcer.texts().isEmpty(); }));
    // The announcement joins "Added " to the text as typed, so three spaces follow "Added": one
    // from the prefix and two from the field.
    EXPECT_EQ(announcer.texts(), QStringList{QStringLiteral("Added   Ship   the notes ")});
    EXPECT_EQ(page->newTask().title(), QString());

    page->newTask().setTitle(QStringLiteral("Second"));
    page->newTask().submit();
    ASSERT_NO_FATAL_FAILURE(awaitCalls(creates, 2));
    // The field changes while the second add is unanswered. Success clears the field when it still
    // holds the submitted text, so this newer text has to survive.
    page->newTask().setTitle(QStringLiteral("Third, typed meanwhile"));
    creates.calls[1].reply.finish(sampleTask(QStringLiteral("n2"), QStringLiteral("Second")));
    ASSERT_TRUE(pumpUntil([&] { return announcer.texts().size() == 2; }));
    EXPECT_EQ(announcer.texts().last(), QStringLiteral("Added Second"));
    EXPECT_EQ(page->newTask().title(), QStringLiteral("Third, typed meanwhile"));
    EXPECT_EQ(attempts(QStringLiteral("create")),
        (QStringList{QStringLiteral("menu_command success"), QStringLiteral("inline success")}));
}

TEST_F(TasksPageTalkAndAddTest, TheTaskJustAddedIsMarkedForTwoSeconds)
{
    loadPage({sampleTask(QStringLiteral("t1"))});
    // Records every change notice for the added id, so the checks below cover the sequence of
    // marks and not just the latest value.
    QList<std::optional<QString>> told;
    QObject::connect(&page->newTask(), &TasksPageNewTask::changed, [&](TasksPageNewTask::Field field) {
        if (field == TasksPageNewTask::Field::addedTaskId)
            told.append(page->newTask().addedTaskId());
    });
    // Runs one add to its successful end. The call argument is the running total of create
    // requests in this test, not an index, so it rises with each use.
    const auto add = [&](const QString &title, qsizetype call, const TaskItem &created) {
        page->newTask().setTitle(title);
        page->newTask().submit();
        ASSERT_NO_FATAL_FAILURE(awaitCalls(creates, call));
        creates.calls.last().reply.finish(created);
        ASSERT_TRUE(pumpUntil([&] { return page->newTask().addedTaskId() == created.id; }));
    };

    add(QStringLiteral("One"), 1, sampleTask(QStringLiteral("n1"), QStringLiteral("One")));
    clock.advance(std::chrono::milliseconds(1500));
    pumpEvents();
    EXPECT_EQ(page->newTask().addedTaskId(), QStringLiteral("n1"));
    // A second add marks its own task for two seconds of its own.
    add(QStringLiteral("Two"), 2, sampleTask(QStringLiteral("n2"), QStringLiteral("Two")));
    // Now 3000 ms after the first add and 1500 ms after the second. The first mark's two seconds
    // ended at 2000 ms, and that must not clear n2.
    clock.advance(std::chrono::milliseconds(1500));
    pumpEvents();
    EXPECT_EQ(page->newTask().addedTaskId(), QStringLiteral("n2"));
    clock.advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(pumpUntil([&] { return !page->newTask().addedTaskId(); }));
    // No empty value sits between n1 and n2: the second mark replaces the first directly, and a
    // single clearing follows.
    EXPECT_EQ(told, (QList<std::optional<QString>>{QStringLiteral("n1"), QStringLiteral("n2"), std::nullopt}));

    // A task the list held already is the one marked; a failed add marks none.
    add(QStringLiteral("Again"), 3, sampleTask(QStringLiteral("t1")));
    EXPECT_EQ(told.size(), 4);
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(pumpUntil([&] { return !page->newTask().addedTaskId(); }));
    page->newTask().setTitle(QStringLiteral("Refused"));
    page->newTask().submit();
    ASSERT_NO_FATAL_FAILURE(awaitCalls(creates, 4));
    creates.calls.last().reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return attempts(QStringLiteral("create")).size() == 4; }));
    EXPECT_EQ(page->newTask().addedTaskId(), std::nullopt);
    // The fifth entry is the clearing of t1. The refused add contributes none.
    EXPECT_EQ(told.size(), 5);
}

TEST_F(TasksPageTalkAndAddTest, ASubmitWhileAnAddRunsClosesItsAttemptAsNotReady)
{
    loadPage({});
    page->newTask().setTitle(QStringLiteral("One"));
    page->newTask().submit();
    ASSERT_NO_FATAL_FAILURE(awaitCalls(creates, 1));
    page->newTask().setTitle(QStringLiteral("Two"));
    page->newTask().submit();
    pumpEvents();
    creates.calls[0].reply.fail(tasksHttpFailure(500));
    ASSERT_TRUE(pumpUntil([&] { return attempts(QStringLiteral("create")).size() == 2; }));
    // The second submit closes its attempt at once, while the first stays open until its reply
    // fails. The later submit is therefore listed first.
    EXPECT_EQ(attempts(QStringLiteral("create")),
        (QStringList{QStringLiteral("inline failure not_ready"), QStringLiteral("inline failure unknown")}));
    EXPECT_EQ(page->newTask().title(), QStringLiteral("Two"));
    EXPECT_TRUE(announcer.texts().isEmpty());
}

} // namespace
} // namespace quorell::test
