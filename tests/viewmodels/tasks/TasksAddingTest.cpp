// Adding tasks: the cleaned-up title, the new task at the front, one add at a
// time, and the idempotency key that a retry of the same title sends again.

#include "tests/viewmodels/tasks/TaskEditsFixture.h"

#include "base/text/UUID.h"
#include "tests/support/TestText.h"

#include <optional>
#include <utility>

using namespace quorell;
using namespace quorell::test;

namespace {

using AddOutcome = TaskOutcome<std::optional<QString>>;

// How an add ended: with the id of the task it listed, or with none.
std::optional<std::optional<QString>> addedAs(std::optional<QString> taskId)
{
    return std::optional<std::optional<QString>>(std::in_place, std::move(taskId));
}

class TasksViewModelAdding : public TaskEditsFixture
{
protected:
    // The key of the creation call at index.
    QString keyOf(qsizetype index) const { return creates.calls[index].args.section(u' ', -2, -2); }

    // Starts an add of typed and fails its creation with failure.
    void failedAdd(const QString &typed, std::exception_ptr failure = tasksHttpFailure(500))
    {
        const qsizetype sent = creates.calls.size();
        AddOutcome added;
        auto running = collect(model->addTask(typed), added);
        awaitCalls(creates, sent + 1);
        creates.calls.last().reply.fail(std::move(failure));
        finishedBy(added);
        EXPECT_EQ(added.value, addedAs(std::nullopt));
    }
};

class TasksViewModelAddingOnMe : public TaskEditsFixture
{
protected:
    TasksViewModelAddingOnMe()
        : TaskEditsFixture(TasksViewModel::Scope::onMe())
    {
    }
};

TEST_F(TasksViewModelAdding, TheCleanTitleGoesToTheFrontOfTheList)
{
    loadWith({sampleTask(u8("t1")), sampleTask(u8("t2"))});

    AddOutcome added;
    auto running = collect(model->addTask(u8("  Buy    milk\n")), added);
    EXPECT_TRUE(model->isAdding());
    awaitCalls(creates, 1);
    const QString key = keyOf(0);
    EXPECT_TRUE(text::isUuid(key));
    EXPECT_EQ(key, key.toLower());
    EXPECT_EQ(creates.calls[0].args, u8(R"({"title":"Buy milk","wyrle_id":"w1"} )") + key + u8(" u1"));

    // Pressed again while the first runs: refused, nothing sent.
    EXPECT_FALSE(runTask(model->addTask(u8("Buy milk"))));
    EXPECT_EQ(creates.calls.size(), 1);

    creates.calls[0].reply.finish(sampleTask(u8("t3"), u8("Buy milk")));
    finishedBy(added);
    EXPECT_EQ(added.value, addedAs(u8("t3")));
    EXPECT_FALSE(model->isAdding());
    EXPECT_EQ(taskIds(model->tasks()), (QStringList{u8("t3"), u8("t1"), u8("t2")}));
    EXPECT_EQ(changePosts, 1);

    // After a success the same title is a new task with a new key.
    AddOutcome again;
    auto adding = collect(model->addTask(u8("Buy milk")), again);
    awaitCalls(creates, 2);
    EXPECT_NE(keyOf(1), key);
    // A task the list already holds is not listed twice, yet counts.
    creates.calls[1].reply.finish(sampleTask(u8("t1")));
    finishedBy(again);
    EXPECT_EQ(again.value, addedAs(u8("t1")));
    EXPECT_EQ(taskIds(model->tasks()), (QStringList{u8("t3"), u8("t1"), u8("t2")}));
    EXPECT_EQ(changePosts, 2);
}

TEST_F(TasksViewModelAdding, BlankTitlesAddNothing)
{
    for (const QString &typed : {u8(""), u8("   \n\t \u2029")})
        EXPECT_FALSE(runTask(model->addTask(typed)));
    EXPECT_TRUE(creates.calls.isEmpty());
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    EXPECT_FALSE(model->isAdding());
}

TEST_F(TasksViewModelAddingOnMe, TheUsersOwnTasksTakeNoNewTask)
{
    EXPECT_FALSE(runTask(model->addTask(u8("Buy milk"))));
    EXPECT_TRUE(creates.calls.isEmpty());
}

TEST_F(TasksViewModelAdding, ARetryOfTheSameTitleSendsTheSameKey)
{
    struct Case
    {
        const char *name;
        std::exception_ptr failure;
    };
    const Case cases[] = {
        {"server error", tasksHttpFailure(500)},
        {"conflict", tasksHttpFailure(409)},
        {"cancelled", tasksCancellation()},
    };
    failedAdd(u8("Buy milk"));
    EXPECT_EQ(model->errorMessage(), u8("Couldn't add the task. Try again."));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Typed with other spacing: the same title.
        model->newTaskTitleChanged(u8("Buy  milk "));
        failedAdd(u8(" Buy\tmilk"), c.failure);
        EXPECT_EQ(keyOf(creates.calls.size() - 1), keyOf(0));
        EXPECT_EQ(model->errorMessage(), u8("Couldn't add the task. Try again."));
    }

    // Canonically equal text is the same title.
    failedAdd(u8("Caf\u00e9"));
    const QString cafe = keyOf(creates.calls.size() - 1);
    EXPECT_NE(cafe, keyOf(0));
    failedAdd(u8("Cafe\u0301"));
    EXPECT_EQ(keyOf(creates.calls.size() - 1), cafe);
}

TEST_F(TasksViewModelAdding, EditingIntoAnotherTitleDropsTheKey)
{
    failedAdd(u8("Buy milk"));
    const QString first = keyOf(0);

    model->newTaskTitleChanged(u8("Buy milk and eggs"));
    failedAdd(u8("Buy milk and eggs"));
    const QString second = keyOf(1);
    EXPECT_NE(second, first);

    // Back to the first title after the field held another: a new key.
    model->newTaskTitleChanged(u8("Buy milk"));
    failedAdd(u8("Buy milk"));
    EXPECT_NE(keyOf(2), first);
    EXPECT_NE(keyOf(2), second);

    // Adding a different title without editing the field is new as well.
    failedAdd(u8("Something else"));
    EXPECT_NE(keyOf(3), keyOf(2));
}

TEST_F(TasksViewModelAdding, AnAddItsCallerCancelsEndsAndLeavesAddingFree)
{
    CancellationSource caller;
    AddOutcome added;
    auto running = collect(model->addTask(u8("Buy milk"), caller.token()), added);
    awaitCalls(creates, 1);
    caller.cancel();
    finishedBy(added);
    EXPECT_EQ(added.errorType, u8("CancellationError"));
    ASSERT_FALSE(model->isAdding()) << "a cancelled add must not block the next one";

    // The attempt survives: the next add of the title sends the same key.
    AddOutcome again;
    auto adding = collect(model->addTask(u8("Buy milk")), again);
    awaitCalls(creates, 2);
    EXPECT_EQ(keyOf(1), keyOf(0));
    creates.calls[1].reply.finish(sampleTask(u8("t2"), u8("Buy milk")));
    finishedBy(again);
    EXPECT_EQ(again.value, addedAs(u8("t2")));
}

TEST_F(TasksViewModelAdding, AnAddOutWhenTheListWentSendsAndPostsNothingMore)
{
    repliesOutliveTheList = true;
    loadWith({sampleTask(u8("t1"))});

    // Queued behind a rename as the list goes: the add never leaves.
    TaskOutcome<bool> renamed;
    auto renaming = collect(model->rename(sampleTask(u8("t1")), u8("x")), renamed);
    awaitCalls(updates, 1);
    AddOutcome queued;
    auto queueing = collect(model->addTask(u8("Buy milk")), queued);
    model.reset();
    updates.calls[0].reply.finish(sampleTask(u8("t1"), u8("x")));
    finishedBy(queued);
    EXPECT_FALSE(queued.value.has_value());
    EXPECT_TRUE(creates.calls.isEmpty());

    // Created after the list went: nothing is posted or loaded again.
    makeList();
    loadWith({sampleTask(u8("t1"))});
    AddOutcome sent;
    auto sending = collect(model->addTask(u8("Buy milk")), sent);
    awaitCalls(creates, 1);
    model.reset();
    creates.calls[0].reply.finish(sampleTask(u8("t2"), u8("Buy milk")));
    finishedBy(sent);
    EXPECT_FALSE(sent.value.has_value());
    EXPECT_EQ(loads.calls.size(), 2);
    EXPECT_EQ(allPosts, 0);
}

} // namespace
