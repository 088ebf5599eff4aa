/*
 * Checks how a TasksViewModel learns what the turns of its open tasks are doing, and which agent
 * it puts forward for a task. Handoff states arrive by two routes: refreshLiveHandoffs reads the
 * live sessions within the call, while refreshServerHandoffs asks the backend about one turn after
 * another; handoff then prefers the live state. Agents come from loadLeadAgents, wyrle by wyrle,
 * and leadChoices combines them with the task's lead and the agent last handed work. Tests call
 * show first, because the turns and wyrles to ask about are taken from the tasks in the list.
 */
#include "viewmodels/tasks/TasksViewModel.h"

#include "base/async/Cancellation.h"
#include "base/async/Cancelled.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/tasks/TasksHandoffFixture.h"
#include "viewmodels/tasks/TaskHandoff.h"

#include <gtest/gtest.h>

#include <chrono>

namespace quorell {
namespace {

using namespace std::chrono_literals;
using test::listedTask;
using test::taskAgent;
using test::u8;
using Handoff = TasksViewModel::Handoff;
using Reason = TasksViewModel::LeadChoices::Marked::Reason;

class TasksHandoffsTest : public test::TasksHandoffFixture
{
protected:
    // Runs one refresh, answering each turn from states as it is asked.
    void refreshAnswering(const QHash<QString, std::optional<Handoff>> &states)
    {
        // Captures states by value, so the reply does not depend on the caller's temporary map.
        turnStates.autoReply = [states](const QString &args) -> std::optional<std::optional<Handoff>> {
            // Cuts "tA uid-1" down to "tA". A turn missing from states yields an empty inner
            // optional, so it is answered as having no state rather than left waiting.
            return states.value(args.section(u' ', 0, 0));
        };
        test::runTask(model->refreshServerHandoffs());
        // Without this, calls made later in the test would be answered from the old states instead
        // of waiting.
        turnStates.autoReply = {};
    }

    QStringList turnsAsked() const
    {
        // Covers every call since turnStates.calls was last cleared, repeats included. Sorting
        // keeps the comparison free of the order in which turns were asked.
        QStringList asked;
        for (const QString &args : turnStates.argsSent())
            asked.append(args.section(u' ', 0, 0));
        asked.sort();
        return asked;
    }
};

TEST_F(TasksHandoffsTest, OnlyOpenTasksShowAHandoffAndALiveStateWinsOverTheBackends)
{
    // Tasks a and c count as open, b is finished, and d has no turn. The closing status is
    // compared with case, so "Done" leaves c open.
    show({listedTask(u8("a"), u8("tA")), listedTask(u8("b"), u8("tB"), u8("done")),
        listedTask(u8("c"), u8("tC"), u8("Done")), listedTask(u8("d"))});
    // tB gets both a live and a backend state, so its missing handoff can only come from task b
    // being done.
    live = {{u8("tA"), Handoff::working}, {u8("tB"), Handoff::working}};
    model->refreshLiveHandoffs();
    refreshAnswering({{u8("tA"), Handoff::needsOK}, {u8("tB"), Handoff::needsOK}, {u8("tC"), Handoff::paused}});

    EXPECT_EQ(model->handoff(model->tasks()[0]), Handoff::working);
    EXPECT_EQ(model->serverHandoffs().value(u8("tA")), Handoff::needsOK) << "the backend's state is kept for later";
    EXPECT_EQ(model->handoff(model->tasks()[1]), std::nullopt);
    EXPECT_EQ(model->handoff(model->tasks()[2]), Handoff::paused) << "\"Done\" is not \"done\"";
    EXPECT_EQ(model->handoff(model->tasks()[3]), std::nullopt);
    EXPECT_EQ(turnsAsked(), QStringList({u8("tA"), u8("tC")})) << "a finished task's turn is never asked about";
    EXPECT_FALSE(model->liveHandoffs().contains(u8("tB")));
    // One live question for each open task with a turn, in list order; the server refresh adds
    // none.
    EXPECT_EQ(liveAsked, QStringList({u8("tA th-a"), u8("tC th-c")}));
}

TEST_F(TasksHandoffsTest, OfTwoOverlappingRefreshesOnlyTheOneStartedLastPublishesWhicheverEndsFirst)
{
    for (const bool earlierEndsFirst : {true, false}) {
        // A new list for each round, so the state published in the first round cannot satisfy the
        // second.
        model = std::make_unique<TasksViewModel>(TasksViewModel::Scope::wyrle(u8("w1")), dependencies(), bus);
        turnStates.calls.clear();
        show({listedTask(u8("a"), u8("tA"))});
        test::TaskOutcome<void> first;
        test::TaskOutcome<void> second;
        auto firstRun = start(model->refreshServerHandoffs(), first);
        auto secondRun = start(model->refreshServerHandoffs(), second);
        // With a single turn each refresh sends one call, so calls[0] belongs to the earlier
        // refresh and calls[1] to the later one.
        ASSERT_EQ(turnStates.calls.size(), 2);
        if (earlierEndsFirst) {
            turnStates.calls[0].reply.finish(Handoff::needsOK);
            test::pumpEvents();
            EXPECT_TRUE(first.done);
            EXPECT_TRUE(model->serverHandoffs().isEmpty()) << "the older refresh's result is dropped";
            turnStates.calls[1].reply.finish(Handoff::paused);
        } else {
            turnStates.calls[1].reply.finish(Handoff::paused);
            test::pumpEvents();
            // The older answer arrives after paused was published and must not overwrite it.
            turnStates.calls[0].reply.finish(Handoff::needsOK);
        }
        test::pumpEvents();
        EXPECT_TRUE(first.done && second.done);
        EXPECT_EQ(model->serverHandoffs().value(u8("tA")), Handoff::paused) << earlierEndsFirst;
    }
}

TEST_F(TasksHandoffsTest, ARefreshAsksForTheListsAccountAndNoMoreOnceTheListWent)
{
    show({listedTask(u8("a"), u8("tA")), listedTask(u8("b"), u8("tB"))});
    test::TaskOutcome<void> refresh;
    auto running = start(model->refreshServerHandoffs(), refresh);
    // Two turns are open but only one call is out: the second turn is asked about only after the
    // first is answered.
    ASSERT_EQ(turnStates.calls.size(), 1);
    EXPECT_TRUE(turnStates.calls[0].args.endsWith(u8(" uid-1")));

    // The reply lands after the list is gone; the waiting refresh still has to come to its end,
    // without going on to the other turn.
    model.reset();
    turnStates.calls[0].reply.finish(Handoff::needsOK);
    test::pumpEvents();

    EXPECT_TRUE(refresh.done);
    EXPECT_EQ(turnStates.calls.size(), 1) << "no further turn is asked about";
}

TEST_F(TasksHandoffsTest, EndedTurnsAndFinishedOnesAreNotAskedAgainAndAFailureKeepsTheLastState)
{
    show({listedTask(u8("a"), u8("tA")), listedTask(u8("b"), u8("tB")), listedTask(u8("c"), u8("tC"))});
    // The three answers stand for three fates: tA has ended without a state, tB is finished, and
    // tC may still change.
    refreshAnswering({{u8("tA"), std::nullopt}, {u8("tB"), Handoff::finished}, {u8("tC"), Handoff::needsAnswer}});
    EXPECT_EQ(model->handoff(model->tasks()[0]), std::nullopt);
    EXPECT_EQ(model->handoff(model->tasks()[1]), Handoff::finished);
    EXPECT_TRUE(model->hasPollableHandoffs()) << "tC can still change";

    turnStates.calls.clear();
    // Leaves the call waiting, so that the test can fail it by hand.
    turnStates.autoReply = [](const QString &) -> std::optional<std::optional<Handoff>> { return std::nullopt; };
    test::TaskOutcome<void> refresh;
    auto running = start(model->refreshServerHandoffs(), refresh);
    // Neither the ended tA nor the finished tB is asked about again.
    ASSERT_EQ(turnStates.argsSent(), QStringList({u8("tC uid-1")}));
    turnStates.calls[0].reply.fail(std::make_exception_ptr(test::SampleError()));
    test::pumpEvents();
    ASSERT_TRUE(refresh.done);
    turnStates.autoReply = {};
    EXPECT_EQ(model->handoff(model->tasks()[2]), Handoff::needsAnswer) << "a failed lookup keeps the last state";
    EXPECT_EQ(model->handoff(model->tasks()[1]), Handoff::finished);

    // Once tC is finished too, no turn is left that could change, and polling has nothing to do.
    refreshAnswering({{u8("tC"), Handoff::finished}});
    EXPECT_FALSE(model->hasPollableHandoffs());
}

TEST_F(TasksHandoffsTest, ATurnIsForgottenWhenItsTaskCloses)
{
    show({listedTask(u8("a"), u8("tA")), listedTask(u8("b"), u8("tB"))});
    refreshAnswering({{u8("tA"), std::nullopt}, {u8("tB"), Handoff::finished}});

    // Both "closed" and "done" close a task. With no open turn left, the refresh that follows has
    // nothing to ask, and what was known about both turns is dropped.
    show({listedTask(u8("a"), u8("tA"), u8("closed")), listedTask(u8("b"), u8("tB"), u8("done"))});
    refreshAnswering({});
    EXPECT_TRUE(model->serverHandoffs().isEmpty());

    turnStates.calls.clear();
    // The same turns come back open. Had the ended mark of tA or the finished state of tB
    // survived, that turn would be skipped by the refresh below.
    show({listedTask(u8("a"), u8("tA")), listedTask(u8("b"), u8("tB"))});
    EXPECT_TRUE(model->hasPollableHandoffs());
    refreshAnswering({{u8("tA"), Handoff::working}, {u8("tB"), Handoff::working}});
    EXPECT_EQ(turnsAsked(), QStringList({u8("tA"), u8("tB")})) << "reopened: no ended mark and no finished state left";
}

TEST_F(TasksHandoffsTest, ALiveSessionThatGoesAwayStartsOneServerRefresh)
{
    show({listedTask(u8("a"), u8("tA")), listedTask(u8("b"), u8("tB"))});
    live = {{u8("tA"), Handoff::working}, {u8("tB"), Handoff::needsOK}};
    model->refreshLiveHandoffs();
    model->refreshLiveHandoffs();
    test::pumpEvents();
    EXPECT_TRUE(turnStates.calls.isEmpty()) << "an unchanged live map starts nothing";

    // tA loses its session while tB only changes state; the loss is what sets off the refresh.
    live.remove(u8("tA"));
    live[u8("tB")] = Handoff::working;
    model->refreshLiveHandoffs();
    EXPECT_EQ(model->liveHandoffs(), (QHash<QString, Handoff>{{u8("tB"), Handoff::working}}));
    // tA now has neither a live nor a finished state, so it can still change.
    EXPECT_TRUE(model->hasPollableHandoffs());
    // refreshLiveHandoffs returns without waiting for the refresh it starts, so the test pumps
    // until the first call shows up.
    ASSERT_TRUE(test::pumpUntil([&] { return turnStates.calls.size() == 1; }));
    turnStates.calls[0].reply.finish(Handoff::finished);
    ASSERT_TRUE(test::pumpUntil([&] { return turnStates.calls.size() == 2; }));
    turnStates.calls[1].reply.finish(Handoff::finished);
    test::pumpEvents();
    EXPECT_EQ(turnStates.calls.size(), 2) << "one refresh asks about both open turns, the live one too";
    EXPECT_EQ(model->handoff(model->tasks()[0]), Handoff::finished);
}

TEST_F(TasksHandoffsTest, ThePollSleepsFirstAndAsksOnlyWhileSomethingCanChange)
{
    show({listedTask(u8("a"), u8("tA"))});
    turnStates.autoReply = [](const QString &) -> std::optional<std::optional<Handoff>> { return Handoff::working; };
    model->startHandoffPoll();
    // Lets the poll reach its sleep before the clock moves; the sleep then counts from the
    // starting time.
    test::pumpEvents();
    clock.advance(14s);
    test::pumpEvents();
    EXPECT_TRUE(turnStates.calls.isEmpty());
    // 14 s plus 1 s completes the 15 s interval, and the first request goes out only now.
    clock.advance(1s);
    ASSERT_TRUE(test::pumpUntil([&] { return turnStates.calls.size() == 1; }));

    live = {{u8("tA"), Handoff::working}};
    model->refreshLiveHandoffs();
    // A whole further interval passes, but the only open turn has a live state, so the count stays
    // at 1.
    clock.advance(15s);
    test::pumpEvents();
    EXPECT_EQ(turnStates.calls.size(), 1) << "a live turn is not polled";

    // The second call comes from the lost session, not from the poll, since the clock has not
    // moved.
    live.clear();
    model->refreshLiveHandoffs();
    ASSERT_TRUE(test::pumpUntil([&] { return turnStates.calls.size() == 2; })) << "the vanished session's refresh";
    model->stopHandoffPoll();
    // Long enough for four more intervals, none of which may send anything once the poll is
    // stopped.
    clock.advance(60s);
    test::pumpEvents();
    EXPECT_EQ(turnStates.calls.size(), 2);
}

// Changes its own copy of the task. The agent and the time are set together because the last used
// agent is chosen by comparing these times.
TaskItem handedOffTo(TaskItem task, const QString &agentId, const QString &at)
{
    task.handoffAgentId = agentId;
    task.payload.handedOffAt = at;
    return task;
}

TEST_F(TasksHandoffsTest, LeadChoicesMarkTheLeadElseTheAgentLastHandedWorkInTheWyrle)
{
    TaskItem noWyrle = listedTask(u8("n"));
    noWyrle.wyrleId.reset();
    TaskItem other = listedTask(u8("o"));
    other.wyrleId = u8("w2");
    // h1 and h2 carry the same time, so the earlier in the list wins and r2 is last used, even
    // though h1 is done. h3 has the later hour but the earlier day, so it loses.
    show({handedOffTo(listedTask(u8("h1"), std::nullopt, u8("done")), u8("r2"), u8("2026-01-02T10:00:00Z")),
        handedOffTo(listedTask(u8("h2")), u8("r3"), u8("2026-01-02T10:00:00Z")),
        handedOffTo(listedTask(u8("h3")), u8("r1"), u8("2026-01-01T23:00:00Z")), noWyrle, other});
    EXPECT_EQ(model->lastUsedAgentId(u8("w1")), u8("r2")) << "finished tasks count; the earlier of a tie wins";
    EXPECT_EQ(model->lastUsedAgentId(u8("w2")), std::nullopt);
    // Each wyrle appears once although h2 and h3 share w1, and the task without a wyrle adds none.
    EXPECT_EQ(model->openTaskWyrleIds(), QStringList({u8("w1"), u8("w2")}));

    // A task without a wyrle gets empty choices at once, as there are no agents to wait for;
    // nullopt is kept for a wyrle whose agents have not been loaded.
    EXPECT_EQ(model->leadChoices(noWyrle), TasksViewModel::LeadChoices{});
    EXPECT_EQ(model->leadChoices(model->tasks()[1]), std::nullopt) << "agents not loaded";

    agentLoads.autoReply = [](const QString &wyrleId) -> std::optional<QList<Role>> {
        // An empty list is a successful load, so w2 later gives empty choices instead of nullopt.
        if (wyrleId == u8("w2"))
            return QList<Role>{};
        return QList<Role>{taskAgent(u8("r1")), taskAgent(u8("r2")), taskAgent(u8("r3"))};
    };
    test::runTask(model->loadLeadAgents(false));

    // A lead found among the agents is marked, even over the last used r2. A lead that is gone, or
    // none, falls back to r2. The marked agent leaves the others, which keep their loaded order.
    const struct
    {
        std::optional<QString> lead;
        std::optional<QString> marked;
        std::optional<Reason> reason;
        QStringList others;
    } cases[] = {
        {u8("r3"), u8("r3"), Reason::lead, {u8("r1"), u8("r2")}},
        {u8("gone"), u8("r2"), Reason::lastUsed, {u8("r1"), u8("r3")}},
        {std::nullopt, u8("r2"), Reason::lastUsed, {u8("r1"), u8("r3")}},
    };
    for (const auto &c : cases) {
        // The task is not in the list: its lead comes from the argument, while the last used agent
        // comes from the listed tasks of w1.
        TaskItem task = listedTask(u8("x"));
        task.leadAgentId = c.lead;
        const std::optional<TasksViewModel::LeadChoices> choices = model->leadChoices(task);
        ASSERT_TRUE(choices);
        ASSERT_TRUE(choices->marked);
        EXPECT_EQ(choices->marked->agent.id, c.marked);
        EXPECT_EQ(choices->marked->reason, c.reason);
        QStringList others;
        for (const Role &agent : choices->others)
            others.append(agent.id);
        EXPECT_EQ(others, c.others);
    }
    const std::optional<TasksViewModel::LeadChoices> empty = model->leadChoices(other);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty()) << "a wyrle without agents";
}

TEST_F(TasksHandoffsTest, TheLastUsedAgentFollowsATaskChangedInPlaceAndEachLoad)
{
    show({handedOffTo(listedTask(u8("a")), u8("r2"), u8("2026-01-02T10:00:00Z")), listedTask(u8("b"))});
    ASSERT_EQ(model->lastUsedAgentId(u8("w1")), u8("r2"));

    // The reply carries more than the change asked for: agent r3 and a time later than that of
    // task a.
    taskChanges.autoReply = [](const QString &) -> std::optional<TaskItem> {
        TaskItem renamed = handedOffTo(listedTask(u8("b")), u8("r3"), u8("2026-01-03T09:00:00Z"));
        renamed.title = u8("B");
        return renamed;
    };
    // Only the title is sent, so r3 can become last used only through the task the backend
    // returned.
    ASSERT_TRUE(test::runTask(model->applyChange(model->tasks()[1], TaskChange{.title = u8("B")})));
    EXPECT_EQ(model->lastUsedAgentId(u8("w1")), u8("r3")) << "the backend's copy of b, put in its place";

    // Task a is gone and b has no handoff this time; nothing remembered from the earlier list may
    // remain.
    show({listedTask(u8("b"))});
    EXPECT_EQ(model->lastUsedAgentId(u8("w1")), std::nullopt);
}

TEST_F(TasksHandoffsTest, LeadChoicesMarkNothingWhenNeitherTheLeadNorTheLastUsedAgentIsInTheWyrle)
{
    // Both ids name agents the wyrle no longer has, so each step of the choice comes up empty.
    TaskItem task = listedTask(u8("a"));
    task.leadAgentId = u8("gone");
    task.handoffAgentId = u8("gone too");
    task.payload.handedOffAt = u8("2026-01-01T00:00:00Z");
    show({task});
    agentLoads.autoReply = [](const QString &) -> std::optional<QList<Role>> {
        return QList<Role>{taskAgent(u8("r1")), taskAgent(u8("r2"))};
    };
    test::runTask(model->loadLeadAgents(false));
    const std::optional<TasksViewModel::LeadChoices> choices = model->leadChoices(task);
    ASSERT_TRUE(choices);
    EXPECT_FALSE(choices->marked);
    // With nothing marked, no agent is taken out and both stay on offer.
    EXPECT_EQ(choices->others, QList<Role>({taskAgent(u8("r1")), taskAgent(u8("r2"))}));
}

TEST_F(TasksHandoffsTest, AgentsLoadOneWyrleAtATimeAndFailuresAreMarkedPerWyrle)
{
    TaskItem inW2 = listedTask(u8("b"));
    inW2.wyrleId = u8("w2");
    TaskItem inW0 = listedTask(u8("c"));
    inW0.wyrleId = u8("w0");
    // Listed as w1, w2, w0 so that asking for w0 first shows the sorting.
    show({listedTask(u8("a")), inW2, inW0});

    test::TaskOutcome<void> load;
    auto running = start(model->loadLeadAgents(false), load);
    ASSERT_EQ(agentLoads.argsSent(), QStringList({u8("w0")})) << "sorted, one after another";
    // The pump inside answer lets the load move on, so the call for w1 is open by the time the
    // next line looks for it.
    answer(agentLoads, u8("w0"), QList<Role>{taskAgent(u8("r0"))});
    fail(agentLoads, u8("w1"), test::SampleError());
    // w2 is asked about although w1 failed: one failure does not stop the run.
    answer(agentLoads, u8("w2"), QList<Role>{});
    ASSERT_TRUE(load.done);
    // The keys are w0 and w2; the empty answer for w2 counts as loaded, while w1 has no entry.
    EXPECT_EQ(model->agentsByWyrle().keys().size(), 2);
    EXPECT_EQ(model->agentLoadFailedWyrleIds(), QSet<QString>({u8("w1")}));
    EXPECT_TRUE(model->errorMessage() == std::nullopt);

    agentLoads.calls.clear();
    agentLoads.autoReply = [](const QString &) -> std::optional<QList<Role>> {
        return QList<Role>{taskAgent(u8("r"))};
    };
    test::runTask(model->loadLeadAgents(false));
    EXPECT_EQ(agentLoads.argsSent(), QStringList({u8("w1")})) << "only the failed wyrle is tried again";
    EXPECT_TRUE(model->agentLoadFailedWyrleIds().isEmpty());
    test::runTask(model->loadLeadAgents(false));
    EXPECT_EQ(agentLoads.calls.size(), 1) << "everything loaded: no request";
    // Passing true loads all three again in sorted order. The calls were not cleared since the
    // retry, so its w1 still stands first in the list below.
    test::runTask(model->loadLeadAgents(true));
    EXPECT_EQ(agentLoads.argsSent(), QStringList({u8("w1"), u8("w0"), u8("w1"), u8("w2")}));
}

TEST_F(TasksHandoffsTest, CancellingOrEndingTheListDuringAnAgentLoadStoresNothingAndLoadsNoMore)
{
    TaskItem inW2 = listedTask(u8("b"));
    inW2.wyrleId = u8("w2");
    show({listedTask(u8("a")), inW2});
    test::TaskOutcome<void> cancelled;
    auto cancelling = start(model->loadLeadAgents(true), cancelled);
    ASSERT_EQ(agentLoads.calls.size(), 1);
    // A cancellation ends the whole run: unlike an ordinary error it marks no wyrle as failed, and
    // w2 is not asked about.
    agentLoads.calls[0].reply.fail(std::make_exception_ptr(Cancelled()));
    test::pumpEvents();
    EXPECT_TRUE(cancelled.done);
    EXPECT_EQ(agentLoads.calls.size(), 1);
    EXPECT_TRUE(model->agentsByWyrle().isEmpty());
    EXPECT_TRUE(model->agentLoadFailedWyrleIds().isEmpty());

    test::TaskOutcome<void> ended;
    auto ending = start(model->loadLeadAgents(true), ended);
    // calls[0] is the cancelled one from before, so the new request for w1 is calls[1].
    ASSERT_EQ(agentLoads.calls.size(), 2);
    model.reset();
    // An ordinary error would normally let the load go on to w2; with the list gone it has to stop
    // here.
    agentLoads.calls[1].reply.fail(std::make_exception_ptr(test::SampleError()));
    test::pumpEvents();
    EXPECT_TRUE(ended.done);
    EXPECT_EQ(agentLoads.calls.size(), 2) << "the second wyrle is not asked about";
}

TEST(TasksHandoffWords, EachStateHasItsWordsWithAndWithoutAnAgentName)
{
    // Without a name, working and finished speak of "An agent" and paused drops the subject.
    // "Needs your OK" leaves the name out even when one is given.
    const struct
    {
        Handoff handoff;
        std::optional<QString> name;
        const char *words;
    } cases[] = {
        {Handoff::working, u8("Scout"), "Scout is on it"},
        {Handoff::working, std::nullopt, "An agent is on it"},
        {Handoff::paused, u8("Scout"), "Scout is paused"},
        {Handoff::paused, std::nullopt, "Paused"},
        {Handoff::needsOK, u8("Scout"), "Needs your OK"},
        {Handoff::needsAnswer, std::nullopt, "Needs your answer"},
        {Handoff::finished, u8("Scout"), "Scout finished"},
        {Handoff::finished, std::nullopt, "An agent finished"},
    };
    // The expected words are added to the message because a failure inside the loop would not show
    // which row it came from.
    for (const auto &c : cases)
        EXPECT_EQ(taskHandoffWords(c.handoff, c.name), u8(c.words)) << c.words;
}

} // namespace
} // namespace quorell
