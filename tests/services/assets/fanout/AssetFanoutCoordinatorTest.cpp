// The fan-out sheet's state: a context restoring an unfinished send, the
// loads of agents and discussions (offered lists, preselection, failures,
// stale results), the choice of two to five agents, and when the form may
// be sent.

#include "services/assets/fanout/AssetFanoutCoordinator.h"

#include "tests/services/assets/fanout/AssetFanoutCoordinatorFixture.h"

#include <QtCore/QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace quorell;
using namespace quorell::test;

namespace {

// One text covers every selection that cannot be sent: too few agents, a missing or unknown
// thread, or ids that are no UUIDs.
const QString kChooseText = QStringLiteral("Choose a thread and 2 to 5 agents.");
// Shown whichever of the two requests failed; the text of the exception itself does not reach the
// user.
const QString kLoadFailedText = QStringLiteral("Couldn't load the agents and threads. Try again.");

// The agents are stored as 3, 1, 6, deliberately out of numerical order, so that a restored list
// shows whether the stored order was kept.
AssetFanoutPendingOperation earlierFanout()
{
    return AssetFanoutPendingOperation{.targetThreadId = fanoutThread2,
        .roleIds = {fanoutRole3, fanoutRole1, fanoutRole6},
        .operationId = QUuid(u8("e0000000-0000-4000-8000-000000000001")),
        .clientMessageId = QUuid(u8("e0000000-0000-4000-8000-000000000002")),
        .traceId = QUuid(u8("e0000000-0000-4000-8000-000000000003"))};
}

// The ids keep the order of the records, so a comparison checks the order of the list as well. It
// takes agents and threads alike, as both have an id.
QStringList fanoutIdsOf(const auto &records)
{
    QStringList ids;
    for (const auto &record : records)
        ids.append(record.id);
    return ids;
}

} // namespace

// Setting a context is the moment when a pending operation is looked up, by account and asset. It
// brings back agents and thread, but not the instruction.
TEST_F(AssetFanoutCoordinatorTest, AContextWithAPendingSendRestoresItsAgentsAndThread)
{
    operations.save(u8("uid-1"), fanoutAsset, earlierFanout());
    // Typed before the context is set, to show that text from earlier use does not end up in
    // another asset's form.
    coordinator->setInstruction(u8("left over"));

    coordinator->setContext(fanoutContext());
    EXPECT_TRUE(coordinator->hasUnfinishedEarlierSend());
    EXPECT_EQ(coordinator->selectedRoleIds(), earlierFanout().roleIds);
    EXPECT_EQ(coordinator->selectedThreadId(), fanoutThread2);
    EXPECT_EQ(coordinator->instruction(), u8("")) << "the instruction is not stored";

    // The same context again changes nothing; another one without a pending send clears it.
    changes.clear();
    // Setting the same context again must be harmless: were it treated as new, it would throw away
    // what the user has chosen since.
    coordinator->setContext(fanoutContext());
    EXPECT_TRUE(changes.isEmpty());
    coordinator->setContext(fanoutContext(u8("c0000000-0000-4000-8000-000000000009")));
    EXPECT_FALSE(coordinator->hasUnfinishedEarlierSend());
    EXPECT_TRUE(coordinator->selectedRoleIds().isEmpty());
    EXPECT_EQ(coordinator->selectedThreadId(), std::nullopt);
    // The list was emptied before the two calls and the repeated context added nothing, so the one
    // report comes from the switch.
    EXPECT_EQ(changes.count(AssetFanoutCoordinator::Field::hasUnfinishedEarlierSend), 1);
}

// The offered lists are narrowed after the load, and the restored choice is then checked against
// them.
TEST_F(AssetFanoutCoordinatorTest, ALoadOffersTheWyrlesVisibleAgentsAndItsDiscussions)
{
    operations.save(u8("uid-1"), fanoutAsset, earlierFanout());
    hiddenRoleIds = {fanoutRole2};
    coordinator->setContext(fanoutContext());
    startLoad();
    // Both requests are there before either is answered. Started one after the other, the second
    // would not have been recorded yet.
    ASSERT_EQ(roleLoads.size(), 1);
    ASSERT_EQ(threadLoads.size(), 1) << "both requests run at once";
    EXPECT_EQ(roleLoads[0].wyrleId, fanoutWyrle);
    EXPECT_EQ(roleLoads[0].accountUserID, u8("uid-1"));
    EXPECT_EQ(threadLoads[0].accountUserID, u8("uid-1"));
    EXPECT_TRUE(coordinator->isLoading());

    // Each of the first four threads misses one condition: this one is archived, the next has
    // another surface, the third belongs to another wyrle and the fourth to none.
    Thread archived = fanoutDiscussion(u8("b2000000-0000-4000-8000-0000000000a1"));
    archived.isArchived = true;
    Thread tasks = fanoutDiscussion(u8("b2000000-0000-4000-8000-0000000000a2"));
    tasks.surfaceType = u8("tasks");
    // A surface type of nothing but white space counts as not set, and such a thread is still
    // offered as a discussion.
    Thread blank = fanoutDiscussion(fanoutThread1);
    blank.surfaceType = u8(" \n");
    answerLoad(0,
        {fanoutAgent(fanoutRole1), fanoutAgent(fanoutRole2), fanoutAgent(fanoutRole3, u8("wyrle-2")),
            fanoutAgent(fanoutRole4)},
        {archived, tasks, fanoutDiscussion(u8("b2000000-0000-4000-8000-0000000000a3"), u8("wyrle-2")),
            fanoutDiscussion(u8("b2000000-0000-4000-8000-0000000000a4"), std::nullopt), blank});
    ASSERT_TRUE(loading().done);

    // Agent 2 is hidden and agent 3 belongs to another wyrle, which leaves 1 and 4.
    EXPECT_EQ(fanoutIdsOf(coordinator->roles()), (QStringList{fanoutRole1, fanoutRole4}));
    // The visible agents are asked for once in the whole load, not once per agent.
    EXPECT_EQ(visibleAsked, QStringList{fanoutWyrle});
    EXPECT_EQ(fanoutIdsOf(coordinator->discussions()), QStringList{fanoutThread1});
    // Restored agents that are no longer offered are dropped; the restored
    // thread is gone too, so the first discussion is taken.
    EXPECT_EQ(coordinator->selectedRoleIds(), QStringList{fanoutRole1});
    EXPECT_EQ(coordinator->selectedThreadId(), fanoutThread1);
    EXPECT_FALSE(coordinator->isLoading());
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
}

// The source thread is looked for among the offered discussions in canonical form; if it is not
// found, the first discussion is taken.
TEST_F(AssetFanoutCoordinatorTest, TheThreadIsPreselectedFromTheSourceThreadOrTheFirstDiscussion)
{
    // Neither id has a canonical form, and a missing source thread has none either, so they
    // compare as equal. With thread 1, thread-a and thread-b offered and no source thread,
    // thread-a is selected although thread 1 comes first.
    const QString nonUuidA = u8("thread-a");
    const QString nonUuidB = u8("thread-b");
    const struct
    {
        const char *name;
        std::optional<QString> sourceThreadId;
        QList<QString> threadIds;
        std::optional<QString> selected;
    } cases[] = {
        {"the source thread in any case", fanoutThread2.toUpper(), {fanoutThread1, fanoutThread2}, fanoutThread2},
        {"no source thread: the first", std::nullopt, {fanoutThread1, fanoutThread2}, fanoutThread1},
        {"a source thread not offered: the first", u8("b2000000-0000-4000-8000-0000000000ff"),
            {fanoutThread1, fanoutThread2}, fanoutThread1},
        // Two ids without a canonical form count as the same one.
        {"no source thread matches the first non-UUID id", std::nullopt, {fanoutThread1, nonUuidA, nonUuidB}, nonUuidA},
        {"no discussions", fanoutThread1, {}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A random asset id makes every round a new context. With the same context nothing would
        // be reset, and the thread of the previous round could stay selected.
        coordinator->setContext(fanoutContext(QUuid::createUuid().toString(QUuid::WithoutBraces), c.sourceThreadId));
        startLoad();
        QList<Thread> threads;
        for (const QString &id : c.threadIds)
            threads.append(fanoutDiscussion(id));
        answerLoad(roleLoads.size() - 1, {fanoutAgent(fanoutRole1)}, threads);
        // The selected id is the one of the offered thread, not the spelling of the source: the
        // upper-case source id selects the thread as it is listed.
        EXPECT_EQ(coordinator->selectedThreadId(), c.selected);
    }

    // A chosen thread that is still offered stays.
    coordinator->selectThread(fanoutThread2);
    startLoad();
    answerLoad(roleLoads.size() - 1, {fanoutAgent(fanoutRole1)},
        {fanoutDiscussion(fanoutThread1), fanoutDiscussion(fanoutThread2)});
    EXPECT_EQ(coordinator->selectedThreadId(), fanoutThread2);
}

// The two requests stand or fall together. When one fails, the other is of no use and is
// cancelled, and the lists already on screen stay.
TEST_F(AssetFanoutCoordinatorTest, AFailedRolesRequestCancelsTheThreadsRequestAndShowsOneLine)
{
    ready();
    const QList<Role> rolesBefore = coordinator->roles();

    startLoad();
    roleLoads.last().reply.fail(std::make_exception_ptr(std::runtime_error("roles failed")));
    // The cancellation is there right after the failure, before any events are processed.
    EXPECT_TRUE(threadLoads.last().token.isCancelled());
    EXPECT_FALSE(loading().done) << "the threads request is waited for";
    // Gives the cancelled threads request the chance to end, which the load is waiting for.
    pumpEvents();
    ASSERT_TRUE(loading().done);
    EXPECT_EQ(coordinator->errorMessage(), kLoadFailedText);
    EXPECT_EQ(coordinator->roles(), rolesBefore) << "the lists keep what they held";
    EXPECT_FALSE(coordinator->isLoading());
    // Both requests end without a result, yet the message is reported once: the cancelled one does
    // not add a failure of its own.
    EXPECT_EQ(changes.count(AssetFanoutCoordinator::Field::errorMessage), 1);

    // Roles that arrive while the threads fail: the same line, nothing applied.
    startLoad();
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt) << "a load clears the message";
    // One agent arrives where six were listed, so the unchanged list below shows that the agents
    // are not applied until the threads are there too.
    roleLoads.last().reply.finish({fanoutAgent(fanoutRole1)});
    threadLoads.last().reply.fail(std::make_exception_ptr(std::runtime_error("threads failed")));
    pumpEvents();
    EXPECT_EQ(coordinator->errorMessage(), kLoadFailedText);
    EXPECT_EQ(coordinator->roles(), rolesBefore);
    EXPECT_FALSE(coordinator->isLoading());
}

// Three ways for a load to go stale: another context, a newer load, an ended session. Each is
// noticed when the reply arrives, not when the request starts.
TEST_F(AssetFanoutCoordinatorTest, ALoadThatIsNoLongerCurrentChangesNothing)
{
    // Another context meanwhile: the old load's lists never arrive.
    coordinator->setContext(fanoutContext());
    startLoad();
    coordinator->setContext(fanoutContext(u8("c0000000-0000-4000-8000-000000000009")));
    answerLoad(0, {fanoutAgent(fanoutRole1)}, {fanoutDiscussion(fanoutThread1)});
    EXPECT_TRUE(loading().done);
    EXPECT_TRUE(coordinator->roles().isEmpty());
    EXPECT_TRUE(coordinator->discussions().isEmpty());
    // The new context has not started a load, so the spinner must be off even though the old
    // requests ran on.
    EXPECT_FALSE(coordinator->isLoading());

    // A newer load: only its results count, and the older one's end leaves it loading.
    startLoad();
    // With the load of the first context this makes three, so index 1 is the older and index 2 the
    // newer of the pair.
    startLoad();
    ASSERT_EQ(roleLoads.size(), 3);
    answerLoad(1, {fanoutAgent(fanoutRole1)}, {fanoutDiscussion(fanoutThread1)});
    EXPECT_TRUE(coordinator->roles().isEmpty());
    // The older load ends first. If it switched the spinner off, the form would look ready while
    // the newer lists are still on their way.
    EXPECT_TRUE(coordinator->isLoading());
    answerLoad(2, {fanoutAgent(fanoutRole2)}, {fanoutDiscussion(fanoutThread2)});
    EXPECT_EQ(fanoutIdsOf(coordinator->roles()), QStringList{fanoutRole2});
    EXPECT_FALSE(coordinator->isLoading());

    // The sheet's session ended meanwhile: neither lists nor a failure show.
    startLoad();
    account.reset();
    // Without the ended session this failure would show the load text.
    roleLoads.last().reply.fail(std::make_exception_ptr(std::runtime_error("roles failed")));
    pumpEvents();
    EXPECT_TRUE(loading().done);
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
    // The lists of the last good load are left in place; the end of the session keeps new results
    // out but does not empty the sheet.
    EXPECT_EQ(fanoutIdsOf(coordinator->roles()), QStringList{fanoutRole2});

    // Nobody of the context signed in: nothing is asked.
    startLoad();
    // Loads 0 to 3 make four, so the call without an account added no request.
    EXPECT_EQ(roleLoads.size(), 4);
}

// Cancelling is the user's own doing and not a failure, so the load ends without the message that
// a failed request would show.
TEST_F(AssetFanoutCoordinatorTest, ACancelledLoadAppliesNothingButEnds)
{
    ready();
    startLoad();
    loadToken.cancel();
    pumpEvents();
    ASSERT_TRUE(loading().done);
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
    EXPECT_FALSE(coordinator->isLoading());
    // The six agents loaded by ready() are still offered.
    EXPECT_EQ(coordinator->roles().size(), 6);
}

TEST_F(AssetFanoutCoordinatorTest, AtMostFiveAgentsAreChosenAndOnlyOfferedOnes)
{
    ready();
    choose({fanoutRole1, fanoutRole2, fanoutRole3, fanoutRole4, fanoutRole5});
    // A sixth agent is ignored; it does not push out one of the five chosen before.
    coordinator->toggleRole(fanoutRole6);
    EXPECT_EQ(coordinator->selectedRoleIds(),
        (QStringList{fanoutRole1, fanoutRole2, fanoutRole3, fanoutRole4, fanoutRole5}));

    // Removing an agent works at the limit and frees a place. Agent 6 then joins at the end and
    // does not take the position of agent 2, which gives 1, 3, 4, 5, 6.
    coordinator->toggleRole(fanoutRole2);
    coordinator->toggleRole(fanoutRole6);
    EXPECT_EQ(coordinator->selectedRoleIds(),
        (QStringList{fanoutRole1, fanoutRole3, fanoutRole4, fanoutRole5, fanoutRole6}));

    // Down to four, so that the limit cannot be the reason why the next two ids are refused.
    coordinator->toggleRole(fanoutRole1);
    coordinator->toggleRole(u8("a1000000-0000-4000-8000-0000000000ff"));
    coordinator->toggleRole(fanoutRole2.toUpper());
    EXPECT_EQ(coordinator->selectedRoleIds(), (QStringList{fanoutRole3, fanoutRole4, fanoutRole5, fanoutRole6}))
        << "ids are compared exactly with the offered agents";
}

// The message speaks about the choice that was sent, so it goes away as soon as the choice really
// changes.
TEST_F(AssetFanoutCoordinatorTest, AChangedChoiceClearsTheLastOutcome)
{
    ready();
    // One agent is too few, which makes the submit fail without a request and leaves a message to
    // be cleared.
    coordinator->toggleRole(fanoutRole1);
    EXPECT_EQ(runTask(coordinator->submit()), std::nullopt);
    ASSERT_EQ(coordinator->errorMessage(), kChooseText);

    // The same values again are no change.
    coordinator->selectThread(coordinator->selectedThreadId());
    // The instruction is already empty, and the line above sets the thread that is already
    // selected. Both setters have to compare before they clear anything.
    coordinator->setInstruction(u8(""));
    EXPECT_EQ(coordinator->errorMessage(), kChooseText);
    coordinator->setInstruction(u8("Review it"));
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);

    const struct
    {
        const char *name;
        std::function<void()> change;
    } changesOfChoice[] = {
        {"agent", [&] { coordinator->toggleRole(fanoutRole4); }},
        {"thread", [&] { coordinator->selectThread(fanoutThread2); }},
        {"instruction", [&] { coordinator->setInstruction(u8("Something else")); }},
    };
    for (const auto &c : changesOfChoice) {
        SCOPED_TRACE(c.name);
        // The first round still has agent 1 selected and sends three agents; the later ones start
        // from an empty choice and send two. Either number is valid.
        coordinator->toggleRole(fanoutRole2);
        coordinator->toggleRole(fanoutRole3);
        EXPECT_EQ(submitFailing(std::make_exception_ptr(std::runtime_error("refused"))), std::nullopt);
        ASSERT_TRUE(coordinator->errorMessage());
        c.change();
        EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
        // The failed send has left its pending operation behind. It is dropped here so that the
        // next round starts without an unfinished send.
        coordinator->sendAsNewRequest();
        // The list is copied first, because each toggle below changes the selection.
        const QStringList chosen = coordinator->selectedRoleIds();
        for (const QString &roleId : chosen)
            coordinator->toggleRole(roleId);
    }
}

// The same check serves canSubmit() and submit(), so every invalid case is also submitted to show
// that submit() refuses it by itself.
TEST_F(AssetFanoutCoordinatorTest, OnlyAValidSelectionCanBeSent)
{
    // The same UUID in another spelling. Both ids can be chosen, as the choice compares them
    // exactly, but they count as one agent when the selection is checked, so two ids here are
    // still one too few.
    const QString duplicate = fanoutRole1.toUpper();
    const struct
    {
        const char *name;
        QString assetId;
        QList<Role> roles;
        QList<Thread> threads;
        QStringList chosen;
        std::optional<QString> thread;
        bool valid;
    } cases[] = {
        {"two agents", fanoutAsset, {fanoutAgent(fanoutRole1), fanoutAgent(fanoutRole2)},
            {fanoutDiscussion(fanoutThread1)}, {fanoutRole1, fanoutRole2}, fanoutThread1, true},
        {"an upper-case thread id", fanoutAsset, {fanoutAgent(fanoutRole1), fanoutAgent(fanoutRole2)},
            {fanoutDiscussion(fanoutThread1.toUpper())}, {fanoutRole1, fanoutRole2}, fanoutThread1.toUpper(), true},
        {"one agent", fanoutAsset, {fanoutAgent(fanoutRole1), fanoutAgent(fanoutRole2)},
            {fanoutDiscussion(fanoutThread1)}, {fanoutRole1}, fanoutThread1, false},
        {"two ids of one agent", fanoutAsset, {fanoutAgent(fanoutRole1), fanoutAgent(duplicate)},
            {fanoutDiscussion(fanoutThread1)}, {fanoutRole1, duplicate}, fanoutThread1, false},
        {"an agent id that is no UUID", fanoutAsset, {fanoutAgent(fanoutRole1), fanoutAgent(u8("agent-2"))},
            {fanoutDiscussion(fanoutThread1)}, {fanoutRole1, u8("agent-2")}, fanoutThread1, false},
        {"no thread", fanoutAsset, {fanoutAgent(fanoutRole1), fanoutAgent(fanoutRole2)}, {}, {fanoutRole1, fanoutRole2},
            std::nullopt, false},
        {"a thread no longer offered", fanoutAsset, {fanoutAgent(fanoutRole1), fanoutAgent(fanoutRole2)},
            {fanoutDiscussion(fanoutThread1)}, {fanoutRole1, fanoutRole2}, fanoutThread2, false},
        {"a thread id that is no UUID", fanoutAsset, {fanoutAgent(fanoutRole1), fanoutAgent(fanoutRole2)},
            {fanoutDiscussion(u8("thread-1"))}, {fanoutRole1, fanoutRole2}, u8("thread-1"), false},
        {"an asset id that is no UUID", u8("asset-1"), {fanoutAgent(fanoutRole1), fanoutAgent(fanoutRole2)},
            {fanoutDiscussion(fanoutThread1)}, {fanoutRole1, fanoutRole2}, fanoutThread1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Most cases share one asset id, so a random source thread makes each context a new one.
        // It matches none of the offered threads.
        coordinator->setContext(fanoutContext(c.assetId, QUuid::createUuid().toString()));
        startLoad();
        answerLoad(roleLoads.size() - 1, c.roles, c.threads);
        choose(c.chosen);
        // Set after the load, because the load preselects a discussion. That would hide the cases
        // with no thread or with one that is not offered.
        coordinator->selectThread(c.thread);
        EXPECT_EQ(coordinator->canSubmit(), c.valid);
        if (!c.valid) {
            // The valid cases are not submitted, but the count is still taken anew each time, so
            // the check does not rest on what went before.
            const qsizetype sent = sends.size();
            EXPECT_EQ(runTask(coordinator->submit()), std::nullopt);
            EXPECT_EQ(coordinator->errorMessage(), kChooseText);
            EXPECT_EQ(sends.size(), sent);
            EXPECT_EQ(stored(c.assetId), std::nullopt);
        }
    }
}

TEST_F(AssetFanoutCoordinatorTest, TheFormCannotBeSentWhileBusyOrForAnotherAccount)
{
    EXPECT_FALSE(coordinator->canSubmit()) << "no context";
    ready();
    choose({fanoutRole1, fanoutRole2});
    ASSERT_TRUE(coordinator->canSubmit());

    startLoad();
    EXPECT_FALSE(coordinator->canSubmit()) << "loading";
    // The same lists are given back, so that the chosen agents and the thread are still offered
    // and the form becomes valid again.
    answerLoad(roleLoads.size() - 1, coordinator->roles(), coordinator->discussions());
    ASSERT_TRUE(coordinator->canSubmit());

    startSubmit();
    EXPECT_FALSE(coordinator->canSubmit()) << "sending";
    sends.last().reply.finish(fanoutConfirmation({fanoutRole1, fanoutRole2}));
    pumpEvents();
    // A completed send leaves the choice in place, and the form could be sent once more.
    ASSERT_TRUE(coordinator->canSubmit());

    // Nothing in the form has changed; the missing account alone makes it impossible to send.
    account.reset();
    EXPECT_FALSE(coordinator->canSubmit());
}
