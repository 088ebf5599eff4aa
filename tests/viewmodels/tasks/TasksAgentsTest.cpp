/*
 * Drives the task list through talking a task through, setting its lead agent and letting an agent
 * do it, against faked dependencies that record their calls. The fakes answer through an
 * autoReply, or stay open until the test finishes them by hand, which lets a test act in the
 * middle of an operation. Changes gather in changesSent, and fieldsSent turns them into short
 * texts so that a test can check both what was written and in which order. That order matters:
 * letting an agent do a task writes the lead first, then the link to a new thread, then the turn
 * once it has started.
 */
#include "viewmodels/tasks/TasksViewModel.h"

#include "api/client/APIError.h"
#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/tasks/TasksHandoffFixture.h"

#include <QtCore/QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace quorell {
namespace {

using test::listedTask;
using test::taskAgent;
using test::taskThread;
using test::u8;
using Outcome = TasksViewModel::DoItOutcome;

// The one field a change sets, as "field=value".
QString changedField(const TaskChange &change)
{
    // Fields set together are joined with a plus sign, so a change that writes two at once gives
    // "thread_id=new+lead_agent_id=r1" and fails a comparison that expects separate changes.
    QStringList fields;
    if (change.threadId)
        fields.append(u8("thread_id=") + *change.threadId);
    if (change.leadAgentId)
        fields.append(u8("lead_agent_id=") + *change.leadAgentId);
    if (change.handoffTurnId)
        fields.append(u8("handoff_turn_id=") + *change.handoffTurnId);
    // These come without their value: none of the actions tested here should touch them, and the
    // bare word is enough to make a comparison fail.
    if (change.status || change.stage || change.title)
        fields.append(u8("other"));
    return fields.join(u'+');
}

class TasksAgentsTest : public test::TasksHandoffFixture
{
protected:
    void SetUp() override
    {
        TasksHandoffFixture::SetUp();
        // The backend takes every change and answers with the task changed.
        taskChanges.autoReply = [this](const QString &args) -> std::optional<TaskItem> {
            if (rejectChanges)
                return std::nullopt;
            // The first word of args is the task's id. The result of the search is used unchecked,
            // so a task has to be in the list when its change is answered.
            TaskItem task = *std::ranges::find(model->tasks(), args.section(u' ', 0, 0), &TaskItem::id);
            // Relies on the change having been recorded before the reply is asked for, so that the
            // last one is the change now being answered.
            const TaskChange &change = changesSent.last();
            // A field the change leaves unset keeps the listed value, so the answer is a complete
            // task rather than just the part that changed.
            task.threadId = change.threadId ? change.threadId : task.threadId;
            task.leadAgentId = change.leadAgentId ? change.leadAgentId : task.leadAgentId;
            if (change.handoffTurnId)
                task.payload.handoffTurnId = change.handoffTurnId;
            return task;
        };
        // The outer optional says whether the fake answers the call, the inner one carries the
        // state. Here each turn is still being worked on.
        turnStates.autoReply = [](const QString &) -> std::optional<std::optional<TaskHandoff>> {
            return TaskHandoff::working;
        };
    }

    // Keeps the order of sending and includes changes the backend refused, since they are recorded
    // when sent.
    QStringList fieldsSent() const
    {
        QStringList fields;
        for (const TaskChange &change : changesSent)
            fields.append(changedField(change));
        return fields;
    }

    // A task without a thread, in wyrle w1.
    static TaskItem threadless(const QString &id)
    {
        TaskItem task = listedTask(id);
        // listedTask gives a thread named after the task, "th-a" for "a", so it has to be taken
        // off for the cases that create one.
        task.threadId.reset();
        return task;
    }

    bool rejectChanges = false;
};

TEST_F(TasksAgentsTest, TalkingATaskWithAThreadThroughOpensThatThreadAndSendsNothing)
{
    show({listedTask(u8("a"))});
    // Blocked sends must not matter here, as opening a thread that exists sends no message to an
    // agent.
    sendsBlocked = true;
    threadFetches.autoReply = [](const QString &) -> std::optional<Thread> { return taskThread(u8("th-a")); };

    EXPECT_EQ(test::runTask(model->talkThrough(model->tasks()[0]))->id, u8("th-a"));
    EXPECT_EQ(threadFetches.argsSent(), QStringList({u8("th-a uid-1")}));
    EXPECT_TRUE(turnStarts.calls.isEmpty());
    EXPECT_TRUE(changesSent.isEmpty());
    EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(TasksAgentsTest, TalkingANewThreadThroughLinksItAndAsksTheAgentAboutTheTask)
{
    TaskItem untitled = threadless(u8("u"));
    untitled.title.reset();
    show({threadless(u8("a")), untitled});
    threadCreations.autoReply = [](const QString &) -> std::optional<Thread> { return taskThread(u8("new")); };
    turnStarts.autoReply = [](const QString &args) -> std::optional<std::optional<QString>> {
        // Both arms have the type std::optional<QString>, so the outer optional is engaged either
        // way: the call for the untitled task is answered, with the news that no turn started.
        return args.contains(u8("Untitled")) ? std::nullopt : std::optional<QString>(u8("turn-1"));
    };

    EXPECT_EQ(test::runTask(model->talkThrough(model->tasks()[0]))->id, u8("new"));
    EXPECT_EQ(model->tasks()[0].threadId, u8("new"));
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_EQ(tasksDidChange, 1);

    // The message fails after the thread was created and linked, so the thread is still returned
    // and the error text tells the user what is missing from it.
    EXPECT_EQ(test::runTask(model->talkThrough(model->tasks()[1]))->id, u8("new")) << "opened without its message";
    // The parts are title, wyrle, agent and account. The dash means that no agent was named, since
    // talking a task through does not pick one; a task without a title falls back to "Untitled
    // task".
    EXPECT_EQ(threadCreations.argsSent(), QStringList({u8("Task a|w1|-|uid-1"), u8("Untitled task|w1|-|uid-1")}));
    EXPECT_EQ(turnStarts.argsSent(),
        QStringList({u8("new|I'd like to talk this task through: Task a|-"),
            u8("new|I'd like to talk this task through: Untitled task|-")}));
    EXPECT_EQ(model->errorMessage(),
        u8("The thread opened without “Untitled task” in it. Tell the agent which task you mean."));
    // Both links were written, including the one for the thread whose message did not go out.
    EXPECT_EQ(fieldsSent(), QStringList({u8("thread_id=new"), u8("thread_id=new")}));
    EXPECT_TRUE(model->serverHandoffs().isEmpty()) << "talking a task through hands nothing off";
    EXPECT_FALSE(model->tasks()[0].payload.handoffTurnId);
}

TEST_F(TasksAgentsTest, ATalkThatCannotOpenAThreadSaysWhy)
{
    // Without a thread to open and without a wyrle to create one in, the talk has nowhere to go.
    TaskItem nowhere = threadless(u8("n"));
    nowhere.wyrleId.reset();
    show({threadless(u8("a")), nowhere, listedTask(u8("f")), listedTask(u8("c"))});
    threadFetches.autoReply = [](const QString &args) -> std::optional<Thread> {
        // The fetch for task "f" fails on the server, while the one for "c" ends as cancelled.
        if (args.startsWith(u8("th-f")))
            throw APIError(apierror::HTTPError{.statusCode = 404, .message = std::nullopt});
        throw Cancelled();
    };
    // The rows run in this order on one model. The last, a cancelled fetch, follows a row that
    // left an error text, so finding none afterwards shows that the old text was cleared and that
    // cancelling is not reported as a failure.
    const struct
    {
        int task;
        bool blocked;
        std::optional<QString> message;
    } cases[] = {
        {0, true, u8("Connect an AI to send to an agent.")},
        {1, false, u8("Couldn't open the task's thread. Try again.")},
        {2, false, u8("Couldn't open the task's thread. Try again.")},
        {3, false, std::nullopt},
    };
    for (const auto &c : cases) {
        sendsBlocked = c.blocked;
        EXPECT_FALSE(test::runTask(model->talkThrough(model->tasks()[c.task]))) << c.task;
        EXPECT_EQ(model->errorMessage(), c.message) << c.task;
    }
    EXPECT_TRUE(threadCreations.calls.isEmpty()) << "nothing is created while no AI can answer";
}

TEST_F(TasksAgentsTest, ANewThreadWhoseLinkIsRefusedIsNotOpened)
{
    show({threadless(u8("a"))});
    threadCreations.autoReply = [](const QString &) -> std::optional<Thread> { return taskThread(u8("new")); };
    // Replaces the accepting reply from SetUp, so that the thread is created but linking it to the
    // task fails.
    taskChanges.autoReply = [](const QString &) -> std::optional<TaskItem> {
        throw APIError(apierror::HTTPError{.statusCode = 500, .message = std::nullopt});
    };

    EXPECT_FALSE(test::runTask(model->talkThrough(model->tasks()[0])));
    EXPECT_EQ(threadCreations.calls.size(), 1) << "the thread stays on the server, unlinked";
    EXPECT_EQ(model->errorMessage(), u8("Couldn't save the change to “Task a”. Try again."));
    // The link is saved before the agent is written to, so a refused link stops the talk with no
    // message sent.
    EXPECT_TRUE(turnStarts.calls.isEmpty());
}

TEST_F(TasksAgentsTest, NothingHappensForAnotherMembersThreadOrWhileTheTaskIsSaved)
{
    TaskItem theirs = listedTask(u8("t"));
    theirs.threadIsAnothers = true;
    show({listedTask(u8("a")), theirs});
    // All three actions refuse another member's thread with their empty result; the counts further
    // down confirm that they fetched and wrote nothing.
    EXPECT_FALSE(test::runTask(model->talkThrough(theirs)));
    EXPECT_FALSE(test::runTask(model->setLead(theirs, taskAgent(u8("r1")))));
    EXPECT_EQ(test::runTask(model->doIt(theirs, taskAgent(u8("r1")))), Outcome::none);

    test::TaskOutcome<std::optional<Thread>> first;
    // No automatic reply is set for the fetch, so this talk stays in progress and keeps the task
    // busy for the checks that follow.
    auto running = start(model->talkThrough(model->tasks()[0]), first);
    ASSERT_EQ(threadFetches.calls.size(), 1);
    EXPECT_FALSE(test::runTask(model->talkThrough(model->tasks()[0]))) << "a second talk returns at once";
    EXPECT_EQ(test::runTask(model->doIt(model->tasks()[0], taskAgent(u8("r1")))), Outcome::none);
    EXPECT_EQ(threadFetches.calls.size(), 1);
    // Finishing the held fetch lets the first talk complete normally; the refused calls in between
    // did not disturb it.
    threadFetches.calls[0].reply.finish(taskThread(u8("th-a")));
    test::pumpEvents();
    ASSERT_TRUE(first.done);
    EXPECT_EQ((*first.value)->id, u8("th-a"));
    EXPECT_TRUE(changesSent.isEmpty());
}

TEST_F(TasksAgentsTest, SettingTheLeadSendsOnlyTheLead)
{
    show({listedTask(u8("a"))});
    EXPECT_TRUE(test::runTask(model->setLead(model->tasks()[0], taskAgent(u8("r/1")))));
    EXPECT_EQ(model->tasks()[0].leadAgentId, u8("r/1"));
    rejectChanges = true;
    taskChanges.autoReply = [](const QString &) -> std::optional<TaskItem> {
        throw APIError(apierror::HTTPError{.statusCode = 409, .message = std::nullopt});
    };
    // The refused change still appears in fieldsSent, because the list holds what was sent and not
    // what was accepted.
    EXPECT_FALSE(test::runTask(model->setLead(model->tasks()[0], taskAgent(u8("r2")))));
    EXPECT_EQ(fieldsSent(), QStringList({u8("lead_agent_id=r/1"), u8("lead_agent_id=r2")}));
}

TEST_F(TasksAgentsTest, LettingAnAgentDoATaskRecordsItsTurnAndAsksTheBackendUnlessTheTurnIsLive)
{
    for (const bool turnIsLive : {false, true}) {
        // Each pass gets a new model, but the fakes belong to the fixture and keep their records,
        // so those are cleared as well before the counts below.
        model = std::make_unique<TasksViewModel>(TasksViewModel::Scope::wyrle(u8("w1")), dependencies(), bus);
        changesSent.clear();
        turnStates.calls.clear();
        turnStarts.calls.clear();
        live.clear();
        show({listedTask(u8("a"))});
        threadFetches.autoReply = [](const QString &) -> std::optional<Thread> { return taskThread(u8("th-a")); };
        // In the second pass the live session knows the turn by the time the start returns, so the
        // model can read the state from there.
        turnStarts.autoReply = [this, turnIsLive](const QString &) -> std::optional<std::optional<QString>> {
            if (turnIsLive)
                live[u8("turn-1")] = TaskHandoff::working;
            return std::optional<QString>(u8("turn-1"));
        };

        EXPECT_EQ(test::runTask(model->doIt(model->tasks()[0], taskAgent(u8("r1"), u8("Scout")))), Outcome::started);
        // No thread link is among the changes, since the task already has its thread. The turn is
        // recorded after the lead because its id exists only once the agent has started.
        EXPECT_EQ(fieldsSent(), QStringList({u8("lead_agent_id=r1"), u8("handoff_turn_id=turn-1")}));
        EXPECT_EQ(turnStarts.argsSent(), QStringList({u8("th-a|Please do this for me: Task a|r1")}));
        EXPECT_TRUE(threadCreations.calls.isEmpty()) << "the task's thread is used as it is";
        EXPECT_EQ(model->handoff(model->tasks()[0]), TaskHandoff::working);
        // Both passes show the task as working, but from different sources: one question to the
        // backend when the turn is not live, none when it is.
        EXPECT_EQ(turnStates.calls.size(), turnIsLive ? 0 : 1);
        EXPECT_EQ(model->liveHandoffs().contains(u8("turn-1")), turnIsLive);
        EXPECT_EQ(model->errorMessage(), std::nullopt);
    }
}

TEST_F(TasksAgentsTest, ADoItOnANewThreadStartsItWithTheAgentAndAsksForAReviewOfAPullRequest)
{
    TaskItem pull = threadless(u8("p"));
    pull.payload.source = u8("github");
    pull.payload.item = TaskGatheredItem{.kind = u8("pull_request"),
        .url = QUrl(u8("https://github.com/o/web/pull/12")),
        .repo = u8("o/web"),
        .number = 12};
    show({pull});
    threadCreations.autoReply = [](const QString &) -> std::optional<Thread> { return taskThread(u8("new")); };
    turnStarts.autoReply = [](const QString &) -> std::optional<std::optional<QString>> {
        return std::optional<QString>(u8("turn-2"));
    };

    EXPECT_EQ(test::runTask(model->doIt(model->tasks()[0], taskAgent(u8("r1")))), Outcome::started);
    // Unlike a talk, the chosen agent goes into the creation of the thread, in the place where a
    // talk has a dash.
    EXPECT_EQ(threadCreations.argsSent(), QStringList({u8("Task p|w1|r1|uid-1")}));
    ASSERT_EQ(turnStarts.calls.size(), 1);
    // Only the start of the message is compared; what stands inside the parenthesis is left open.
    // The kind of the gathered item turns the request into one for a review.
    EXPECT_TRUE(turnStarts.calls[0].args.startsWith(
        u8("new|Please review this pull request for me and tell me what you find. Don't change it: Task p (")));
    EXPECT_EQ(fieldsSent(), QStringList({u8("lead_agent_id=r1"), u8("thread_id=new"), u8("handoff_turn_id=turn-2")}));
}

TEST_F(TasksAgentsTest, ADoItThatStopsHalfwayKeepsTheLeadAndSaysWhatTheUserMustKnow)
{
    show({listedTask(u8("a"))});
    threadFetches.autoReply = [](const QString &) -> std::optional<Thread> { return taskThread(u8("th-a")); };
    turnStarts.autoReply = [](const QString &) -> std::optional<std::optional<QString>> {
        // An engaged outer optional around an empty one: the call is answered, but no turn has
        // started.
        return std::optional<QString>();
    };
    // The lead was saved before the turn failed to start and is not taken back, so the outcome is
    // neither started nor none.
    EXPECT_EQ(test::runTask(model->doIt(model->tasks()[0], taskAgent(u8("r1"), u8("Scout")))), Outcome::leadSet);
    EXPECT_EQ(model->errorMessage(), u8("Scout couldn't start on “Task a”. Its thread shows what's happening there."));
    EXPECT_EQ(fieldsSent(), QStringList({u8("lead_agent_id=r1")}));

    sendsBlocked = true;
    changesSent.clear();
    // With sends blocked the action stops before its first write, so not even the lead changes.
    EXPECT_EQ(test::runTask(model->doIt(model->tasks()[0], taskAgent(u8("r1")))), Outcome::none);
    EXPECT_EQ(model->errorMessage(), u8("Connect an AI to send to an agent."));
    EXPECT_TRUE(changesSent.isEmpty());

    // The list goes while the task's thread is fetched: no turn starts and
    // nothing more is written.
    sendsBlocked = false;
    // Clearing the earlier fetches makes a count of one mean the fetch of the action started
    // below.
    threadFetches.calls.clear();
    // With no automatic reply the fetch stays open, which leaves room to destroy the model while
    // the action waits on it.
    threadFetches.autoReply = {};
    turnStarts.calls.clear();
    test::TaskOutcome<Outcome> stopped;
    auto stopping = start(model->doIt(model->tasks()[0], taskAgent(u8("r2"))), stopped);
    ASSERT_TRUE(test::pumpUntil([&] { return threadFetches.calls.size() == 1; }));
    model.reset();
    threadFetches.calls[0].reply.finish(taskThread(u8("th-a")));
    ASSERT_TRUE(test::pumpUntil([&] { return stopped.done; }));
    EXPECT_FALSE(stopped.value.has_value());
    EXPECT_TRUE(turnStarts.calls.isEmpty());
    // The lead went out before the fetch, so it is the one change left once the action stops.
    EXPECT_EQ(fieldsSent(), QStringList({u8("lead_agent_id=r2")}));
}

} // namespace
} // namespace quorell
