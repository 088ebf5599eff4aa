// The viewer's own agents for a proposal card, over loads the tests answer
// in any order: which wyrles and agents count, a wyrle that fails, and the
// loads that must give way (a newer load, a cancellation, the card going).

#include "viewmodels/proposals/AgentChoices.h"

#include "base/async/CancellationError.h"
#include "base/async/Cancelled.h"
#include "base/async/TaskHandle.h"
#include "models/tasks/SharedProposal.h"
#include "tests/models/tasks/SharedProposalSamples.h"
#include "tests/support/RunLoopPasses.h"
#include "tests/support/TaskOutcome.h"
#include "tests/support/TestText.h"
#include "tests/viewmodels/DeferredCalls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace quorell;
using namespace quorell::test;
using proposalcard::AgentChoices;

namespace {

const QString agentChoicesMe = u8("me");

// Fills just the fields that decide whether a wyrle counts: its type and its owner.
Wyrle agentChoicesWyrle(const QString &id, WyrleType type, const QString &owner)
{
    Wyrle wyrle;
    wyrle.id = id;
    wyrle.wyrleType = type;
    wyrle.ownerId = owner;
    return wyrle;
}

// The wyrle id and the creator are set separately from the read that returns the role, so a test
// can have one wyrle's answer contain a role that belongs to another.
Role agentChoicesRole(const QString &id, const QString &wyrleId, const QString &createdBy)
{
    Role role;
    role.id = id;
    role.wyrleId = wyrleId;
    role.name = id;
    role.createdBy = createdBy;
    return role;
}

QStringList agentChoicesIds(const QList<Role> &roles)
{
    QStringList ids;
    for (const Role &role : roles)
        ids.append(role.id);
    return ids;
}

// Holds the deferred wyrle and role reads, one signed-in `choices` built over them, and a handle
// for each load started through its helpers. Calls are recorded in the order they are made, so
// index 0 is the first read of a test even after it has been answered.
class AgentChoicesTest : public ::testing::Test
{
protected:
    // Loads still waiting refer to members of this fixture, so they are ended here, before those
    // members are destroyed: failing the open reads wakes the loads, and the loop then runs until
    // every handle reports finished.
    void TearDown() override
    {
        wyrles.failWaiting(std::make_exception_ptr(Cancelled{}));
        roles.failWaiting(std::make_exception_ptr(Cancelled{}));
        runLoopUntil([&] {
            return std::all_of(loads.begin(), loads.end(), [](const TaskHandle &load) { return load.isFinished(); });
        });
    }

    // The two loaders capture the fixture, so an AgentChoices made from them must not be used
    // after it. An empty account id means that nobody is signed in. Role reads record the wyrle id
    // as their argument, which is how tests see who was asked and in what order.
    AgentChoices::Dependencies dependencies(QString accountId)
    {
        return {
            .accountId = std::move(accountId),
            .loadWyrles = [this](CancellationToken token) { return wyrles.take(QString(), std::move(token)); },
            .loadRoles = [this](QString wyrleId,
                             CancellationToken token) { return roles.take(wyrleId, std::move(token)); },
        };
    }

    TaskHandle load(const QString &userId = agentChoicesMe, CancellationToken token = {})
    {
        return loadOf(choices, userId, std::move(token));
    }

    TaskHandle loadOf(AgentChoices &of, const QString &userId = agentChoicesMe, CancellationToken token = {})
    {
        // The token offered by the task starter is ignored; the load gets the caller's token, so a
        // test cancels through its own source. `of` is captured by reference, while the user id
        // and the token are copied.
        TaskHandle started = startTaskNow([&of, userId, token](CancellationToken) { return of.load(userId, token); });
        loads.append(started);
        return started;
    }

    // Answers the waiting call of calls at index and lets the load go on.
    template <typename T>
    void answer(DeferredCalls<T> &calls, int index, T value)
    {
        // The index counts from the first call of the test, answered ones included. The loop
        // passes afterwards let the load resume and make its next request before the test looks.
        calls.calls[index].reply.finish(std::move(value));
        runLoopPasses(2);
    }
    template <typename T>
    void fail(DeferredCalls<T> &calls, int index)
    {
        // A plain error and not a cancellation, so the load has to treat it as a failed read.
        calls.calls[index].reply.fail(std::make_exception_ptr(SampleError{}));
        runLoopPasses(2);
    }

    DeferredCalls<QList<Wyrle>> wyrles;
    DeferredCalls<QList<Role>> roles;
    // Declared after the two call recorders its loaders use, so it is built after them and
    // destroyed before them.
    AgentChoices choices{dependencies(u8("firebase-me"))};
    QList<TaskHandle> loads;
};

} // namespace

TEST_F(AgentChoicesTest, OffersOnlyWhatTheUserMadeInThePersonalWyrlesTheyOwnInWyrleOrder)
{
    // A and B qualify. S is the user's but shared, and O is personal but someone else's, so each
    // of those two fails exactly one condition.
    const QList<Wyrle> mine{agentChoicesWyrle(u8("A"), WyrleType::personal, agentChoicesMe),
        agentChoicesWyrle(u8("S"), WyrleType::shared, agentChoicesMe),
        agentChoicesWyrle(u8("O"), WyrleType::personal, u8("someone")),
        agentChoicesWyrle(u8("B"), WyrleType::personal, agentChoicesMe)};
    const TaskHandle running = load();
    EXPECT_EQ(choices.phase(), AgentChoices::Phase::loading);
    answer(wyrles, 0, mine);
    // One wyrle at a time: B waits for A.
    EXPECT_EQ(roles.argsSent(), QStringList{u8("A")});
    // Two of the four must be dropped: one was made by someone else, the other names wyrle B
    // although it came in A's answer. Left are a1 and a2, in the order given.
    answer(roles, 0,
        QList<Role>{agentChoicesRole(u8("a1"), u8("A"), agentChoicesMe),
            agentChoicesRole(u8("by-other"), u8("A"), u8("someone")),
            agentChoicesRole(u8("filed-elsewhere"), u8("B"), agentChoicesMe),
            agentChoicesRole(u8("a2"), u8("A"), agentChoicesMe)});
    // A's agents alone don't end the load, because B has yet to answer.
    EXPECT_EQ(choices.phase(), AgentChoices::Phase::loading);
    answer(roles, 1, QList<Role>{agentChoicesRole(u8("b1"), u8("B"), agentChoicesMe)});

    EXPECT_TRUE(running.isFinished());
    EXPECT_EQ(roles.argsSent(), (QStringList{u8("A"), u8("B")})) << "shared and others' wyrles are never asked";
    EXPECT_EQ(agentChoicesIds(choices.agents()), (QStringList{u8("a1"), u8("a2"), u8("b1")}));
    EXPECT_EQ(choices.phase(), AgentChoices::Phase::loaded);
}

TEST_F(AgentChoicesTest, WithoutPersonalWyrlesItEndsLoadedWithNoAgents)
{
    load();
    // A shared wyrle owned by the user is not enough. Having no wyrle to ask is a normal end, so
    // the phase is loaded and not failed.
    answer(wyrles, 0, QList<Wyrle>{agentChoicesWyrle(u8("S"), WyrleType::shared, agentChoicesMe)});
    EXPECT_TRUE(roles.calls.isEmpty());
    EXPECT_TRUE(choices.agents().isEmpty());
    EXPECT_EQ(choices.phase(), AgentChoices::Phase::loaded);
}

TEST_F(AgentChoicesTest, AWyrleThatFailsAddsNothingWhileTheOthersStillCount)
{
    load();
    answer(wyrles, 0,
        QList<Wyrle>{agentChoicesWyrle(u8("A"), WyrleType::personal, agentChoicesMe),
            agentChoicesWyrle(u8("B"), WyrleType::personal, agentChoicesMe),
            agentChoicesWyrle(u8("C"), WyrleType::personal, agentChoicesMe)});
    answer(roles, 0, QList<Role>{agentChoicesRole(u8("a1"), u8("A"), agentChoicesMe)});
    // The failure of B must not stop the walk: the answer at index 2 on the next line needs C to
    // have been asked after it.
    fail(roles, 1);
    answer(roles, 2, QList<Role>{agentChoicesRole(u8("c1"), u8("C"), agentChoicesMe)});
    EXPECT_EQ(agentChoicesIds(choices.agents()), (QStringList{u8("a1"), u8("c1")}));
    // One failed wyrle is enough for the failed phase, even with a1 and c1 on offer, so the phase
    // alone doesn't say whether there are agents.
    EXPECT_EQ(choices.phase(), AgentChoices::Phase::failed);

    // The next load starts over empty.
    load();
    EXPECT_TRUE(choices.agents().isEmpty());
    EXPECT_EQ(choices.phase(), AgentChoices::Phase::loading);
    // The generation went up by one for each of the two loads started here.
    EXPECT_EQ(choices.generation(), 2u);
}

TEST_F(AgentChoicesTest, AFailedWyrleListEndsFailedWithNoAgents)
{
    load();
    fail(wyrles, 0);
    // Without the wyrle list there is nobody to ask for agents, so the load ends at its first
    // step.
    EXPECT_TRUE(roles.calls.isEmpty());
    EXPECT_TRUE(choices.agents().isEmpty());
    EXPECT_EQ(choices.phase(), AgentChoices::Phase::failed);
}

TEST_F(AgentChoicesTest, WithNobodySignedInItAsksNothingAndStaysLoading)
{
    AgentChoices signedOut{dependencies(QString())};
    const TaskHandle running = loadOf(signedOut);
    runLoopPasses(2);
    EXPECT_TRUE(running.isFinished());
    EXPECT_TRUE(wyrles.calls.isEmpty());
    // The task finishes but the phase doesn't move, so a finished load is no proof of a loaded or
    // failed phase.
    EXPECT_EQ(signedOut.phase(), AgentChoices::Phase::loading);
}

TEST_F(AgentChoicesTest, OfTwoLoadsOnlyTheNewerAppliesWhicheverAnswersFirst)
{
    for (const bool olderFirst : {true, false}) {
        SCOPED_TRACE(olderFirst ? "the older load answers first" : "the newer load answers first");
        // Both rounds share the recorders, so indexes are taken relative to the calls already
        // there. The first round leaves two wyrle reads and one role read, which makes `base` 2
        // and `rolesBase` 1 in the second.
        const int base = static_cast<int>(wyrles.calls.size());
        const int rolesBase = static_cast<int>(roles.calls.size());
        // The older load runs for another user who owns OLD, so the ownership filter would let
        // that wyrle through; only giving way to the newer load keeps it from being asked.
        load(u8("old-user"));
        load(agentChoicesMe);
        const QList<Wyrle> oldWyrles{agentChoicesWyrle(u8("OLD"), WyrleType::personal, u8("old-user"))};
        const QList<Wyrle> newWyrles{agentChoicesWyrle(u8("NEW"), WyrleType::personal, agentChoicesMe)};
        if (olderFirst) {
            answer(wyrles, base, oldWyrles);
            answer(wyrles, base + 1, newWyrles);
        } else {
            answer(wyrles, base + 1, newWyrles);
            answer(wyrles, base, oldWyrles);
        }
        // `mid` skips the role reads of the earlier round, leaving the ones that this pair of
        // loads made.
        EXPECT_EQ(roles.argsSent().mid(rolesBase), QStringList{u8("NEW")}) << "the older load stopped at its check";
        answer(roles, rolesBase, QList<Role>{agentChoicesRole(u8("new1"), u8("NEW"), agentChoicesMe)});
        EXPECT_EQ(agentChoicesIds(choices.agents()), QStringList{u8("new1")});
        EXPECT_EQ(choices.phase(), AgentChoices::Phase::loaded);
    }
}

TEST_F(AgentChoicesTest, ACancelledLoadChangesNothing)
{
    // Covers both places where a load can wait. The first round asks for no roles, so `roleCall`
    // is 0 in both, and the second round expects exactly one role read: the one made before the
    // cancellation.
    for (const bool atTheWyrleList : {true, false}) {
        SCOPED_TRACE(atTheWyrleList ? "while the wyrles load" : "while agents load");
        CancellationSource source;
        const int wyrleCall = static_cast<int>(wyrles.calls.size());
        const int roleCall = static_cast<int>(roles.calls.size());
        const TaskHandle running = load(agentChoicesMe, source.token());
        const QList<Wyrle> personal{agentChoicesWyrle(u8("A"), WyrleType::personal, agentChoicesMe)};
        if (!atTheWyrleList)
            answer(wyrles, wyrleCall, personal);
        source.cancel();
        if (atTheWyrleList) {
            // The read was handed the token too, so the cancellation may already have finished its
            // reply. It is answered here only if it is still open, to show that a late answer
            // changes nothing either.
            if (!wyrles.calls[wyrleCall].reply.isFinished())
                answer(wyrles, wyrleCall, personal);
        } else if (!roles.calls[roleCall].reply.isFinished()) {
            answer(roles, roleCall, QList<Role>{agentChoicesRole(u8("a1"), u8("A"), agentChoicesMe)});
        }
        runLoopPasses(2);
        EXPECT_TRUE(running.isFinished());
        EXPECT_EQ(roles.calls.size(), atTheWyrleList ? roleCall : roleCall + 1) << "no agents asked after it";
        EXPECT_TRUE(choices.agents().isEmpty());
        // Cancelling is not a failure: the phase stays as the start of the load set it.
        EXPECT_EQ(choices.phase(), AgentChoices::Phase::loading);
    }
}

// The choices go with their card, and the card with its account's content:
// a wyrle list answered after that asks for no agents.
TEST_F(AgentChoicesTest, ALoadWhoseCardWentAsksNothingMore)
{
    auto gone = std::make_unique<AgentChoices>(dependencies(u8("firebase-me")));
    const TaskHandle running = loadOf(*gone);
    // Makes sure the load is waiting on its wyrle read before the choices go, since that is the
    // case under test.
    ASSERT_EQ(wyrles.calls.size(), 1);
    // Destroys the object while its load is suspended, so when the answer arrives the load must
    // notice this without touching the object again.
    gone.reset();
    answer(wyrles, 0, QList<Wyrle>{agentChoicesWyrle(u8("A"), WyrleType::personal, agentChoicesMe)});
    EXPECT_TRUE(running.isFinished());
    EXPECT_TRUE(roles.calls.isEmpty());
}

// The key has five parts split by slashes: user, proposal, the user's own personal wyrles,
// choosable assignments and retry count. A part without a value stays empty but keeps its slashes,
// so the positions don't shift.
TEST(AgentTaskKey, JoinsTheUserProposalOwnWyrlesChoosableAssignmentsAndRetry)
{
    SharedProposal card = sampleSharedProposal();
    // A copy of the first assignment under the id a0 gives the content two assignments, with a0
    // after a1.
    card.content->assignments.append(card.content->assignments.first());
    card.content->assignments.last().id = u8("a0");
    // Out of order, and with one id that no assignment has. The result must be sorted and limited
    // to assignments in the content: a0,a1.
    card.viewer.choosableAssignmentIds = {u8("a1"), u8("a0"), u8("not-in-content")};
    // w2 comes before w1 on purpose: the key lists them sorted, so the same wyrles in another
    // order give the same key. ws is shared and wo belongs to someone else, so both stay out for
    // "me".
    const QList<Wyrle> wyrles{agentChoicesWyrle(u8("w2"), WyrleType::personal, u8("me")),
        agentChoicesWyrle(u8("w1"), WyrleType::personal, u8("me")),
        agentChoicesWyrle(u8("ws"), WyrleType::shared, u8("me")),
        agentChoicesWyrle(u8("wo"), WyrleType::personal, u8("other"))};

    EXPECT_EQ(proposalcard::choosableAssignmentIds(card), (QStringList{u8("a0"), u8("a1")}));
    EXPECT_EQ(proposalcard::agentTaskKey(u8("me"), u8("p1"), wyrles, card, 0), u8("me/p1/w1,w2/a0,a1/0"));
    EXPECT_EQ(proposalcard::agentTaskKey(u8("me"), u8("p1"), wyrles, card, 2), u8("me/p1/w1,w2/a0,a1/2"));
    EXPECT_EQ(proposalcard::agentTaskKey(u8("me"), u8("p1"), wyrles, std::nullopt, 0), u8("me/p1/w1,w2//0"));
    // With no user, no wyrle can be their own, so the wyrle part empties along with the user part
    // while the assignments remain.
    EXPECT_EQ(proposalcard::agentTaskKey(std::nullopt, u8("p1"), wyrles, card, 0), u8("/p1//a0,a1/0"));
    card.content.reset();
    // For "other" the ownership test turns round: wo is now the one wyrle that counts.
    EXPECT_EQ(proposalcard::agentTaskKey(u8("other"), u8("p1"), wyrles, card, 0), u8("other/p1/wo//0"))
        << "without content nothing is choosable";
}
