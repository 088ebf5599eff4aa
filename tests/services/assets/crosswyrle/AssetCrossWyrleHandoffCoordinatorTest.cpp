// The copy sheet's state: a context and its generation, the wyrles offered
// and their names, the chosen wyrle's agents and discussions with the stale
// and foreign-account loads dropped, the choices, the restore of an
// unfinished send, and the checks a send makes before its first request.

#include "services/assets/crosswyrle/AssetCrossWyrleHandoffCoordinator.h"

#include "api/client/APIError.h"
#include "tests/services/assets/crosswyrle/AssetCrossWyrleTestSupport.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace quorell::test;

namespace {

using CrossWyrleField = AssetCrossWyrleHandoffCoordinator::Field;

// Keeps the order of the records, so a comparison against a list of ids checks order as well as
// membership. It takes wyrles, roles and threads alike, as it needs only an id.
QStringList crossWyrleIds(const auto &records)
{
    QStringList ids;
    for (const auto &record : records)
        ids.append(record.id);
    return ids;
}

// The error carries no message of its own, so the texts the tests expect can only come from the
// coordinator.
std::exception_ptr crossWyrleLoadFailure()
{
    return std::make_exception_ptr(APIError(apierror::HTTPError{.statusCode = 500, .message = std::nullopt}));
}

} // namespace

using AssetCrossWyrleHandoffCoordinatorTest = AssetCrossWyrleCoordinatorFixture;

// The source stays in allWyrles, where its name is looked up, and is left out of wyrles, the list
// a person chooses from.
TEST_F(AssetCrossWyrleHandoffCoordinatorTest, OffersEveryWyrleButTheSourceAndNamesTheDefaultOmbry)
{
    open();
    EXPECT_EQ(crossWyrleIds(coordinator->allWyrles()), (QStringList{u8("wyrle-src"), u8("wyrle-b"), u8("wyrle-c")}));
    EXPECT_EQ(crossWyrleIds(coordinator->wyrles()), (QStringList{u8("wyrle-b"), u8("wyrle-c")}));
    // The account id comes from the configured context and goes along with the load.
    EXPECT_EQ(wyrleLoads.last().args.accountUserID, u8("uid-1"));
    EXPECT_FALSE(coordinator->isLoadingWyrles());
    EXPECT_EQ(coordinator->sourceWyrleName(), u8("Source"));
    EXPECT_EQ(coordinator->destinationWyrleName(), std::nullopt);

    runTask(coordinator->selectWyrle(u8("wyrle-c")));
    // The name shown need not be the stored one: wyrle-c reads as Ombry, while wyrle-b keeps its
    // own name, Berlin.
    EXPECT_EQ(coordinator->destinationWyrleName(), u8("Ombry"));
    runTask(coordinator->selectWyrle(u8("wyrle-b")));
    EXPECT_EQ(coordinator->destinationWyrleName(), u8("Berlin"));
}

// Configuring with an equal context does nothing at all, so a sheet may repeat the call without
// losing choices. A context that differs raises the generation by one and empties the state, and a
// load begun under the old generation can no longer write to it.
TEST_F(AssetCrossWyrleHandoffCoordinatorTest, TheSameContextKeepsEverythingAndAnotherVoidsTheOldLoads)
{
    openWithDestination();
    coordinator->setInstruction(u8("Summarise it"));
    const quint64 generation = coordinator->generation();
    // Emptied here so that only what the repeated configure emits is counted.
    changes.clear();
    coordinator->configure(context());
    EXPECT_EQ(coordinator->generation(), generation);
    EXPECT_TRUE(changes.isEmpty());
    EXPECT_EQ(coordinator->instruction(), u8("Summarise it"));
    EXPECT_EQ(coordinator->selectedThreadId(), u8("thread-1"));

    // The reply is held so that the reload is still in flight when the context changes.
    wyrleLoads.nextHeld();
    TaskOutcome<void> reload;
    collect(coordinator->loadTargetWyrles(), reload);
    AssetCrossWyrleContext other = context();
    // One differing field is enough: account and source wyrle stay the same, and the old state
    // still goes.
    other.sourceAssetId = u8("asset-2");
    coordinator->configure(other);
    EXPECT_EQ(coordinator->generation(), generation + 1);
    EXPECT_TRUE(coordinator->allWyrles().isEmpty());
    EXPECT_EQ(coordinator->selectedWyrleId(), std::nullopt);
    EXPECT_TRUE(coordinator->roles().isEmpty());
    EXPECT_TRUE(coordinator->instruction().isEmpty());
    // The flag drops with the change of context, before the held request has answered.
    EXPECT_FALSE(coordinator->isLoadingWyrles());

    // The late reply is a full, valid list. The task that waited for it still ends, but the list
    // belongs to the earlier generation and is not applied.
    wyrleLoads.calls.last().reply.finish(wyrleList);
    ASSERT_TRUE(pumpUntil([&] { return reload.done; }));
    EXPECT_TRUE(coordinator->allWyrles().isEmpty()) << "the old context's list is dropped";
    EXPECT_FALSE(coordinator->isLoadingWyrles());
}

// Both ways a load can end are tried, because a failure has a second thing to suppress: its
// message. A late success must not fill the list, and a late failure must not raise an error in a
// sheet whose session is over.
TEST_F(AssetCrossWyrleHandoffCoordinatorTest, AWyrleLoadThatEndsAfterItsSessionIsDroppedWithoutAWord)
{
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "loaded");
        // Each round ends the session, so the next has to start from a new one.
        signInAgain();
        coordinator->configure(context());
        wyrleLoads.nextHeld();
        TaskOutcome<void> load;
        collect(coordinator->loadTargetWyrles(), load);
        EXPECT_TRUE(coordinator->isLoadingWyrles());
        // The session has to end between the request and its reply. Ended any earlier, the load
        // would not start, which is the case tested last.
        account.reset();
        if (fails)
            wyrleLoads.calls.last().reply.fail(crossWyrleLoadFailure());
        else
            wyrleLoads.calls.last().reply.finish(wyrleList);
        ASSERT_TRUE(pumpUntil([&] { return load.done; }));
        EXPECT_TRUE(coordinator->allWyrles().isEmpty());
        // Dropping the result must still lower the flag, or the sheet would show a load that never
        // ends.
        EXPECT_FALSE(coordinator->isLoadingWyrles());
        EXPECT_FALSE(coordinator->loadFailed());
        EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
    }

    // The last round left the account reset, so this load meets an ended session before it asks
    // for anything.
    const qsizetype calls = wyrleLoads.calls.size();
    runTask(coordinator->loadTargetWyrles());
    EXPECT_EQ(wyrleLoads.calls.size(), calls) << "its session ended: not started";
}

// With no wyrle chosen, retry repeats the list load. With one chosen it repeats the load of that
// wyrle's agents and threads, as later tests show.
TEST_F(AssetCrossWyrleHandoffCoordinatorTest, AFailedWyrleLoadSaysSoAndRetryLoadsAgain)
{
    coordinator->configure(context());
    wyrleLoads.nextFails(crossWyrleLoadFailure());
    runTask(coordinator->loadTargetWyrles());
    EXPECT_TRUE(coordinator->loadFailed());
    EXPECT_EQ(coordinator->errorMessage(), u8("Couldn't load your wyrles."));
    EXPECT_FALSE(coordinator->isLoadingWyrles());

    runTask(coordinator->retry());
    EXPECT_FALSE(coordinator->loadFailed());
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
    // Three wyrles are loaded and the source is not offered, which leaves two.
    EXPECT_EQ(coordinator->wyrles().size(), 2);
}

// Two choices in quick succession leave two loads running. The id taken by the newer one decides
// whose replies count, whatever order they arrive in.
TEST_F(AssetCrossWyrleHandoffCoordinatorTest, OnlyTheNewestDestinationLoadFillsTheChoices)
{
    open();
    // One choice asks for roles and threads, so both fakes must be held to keep that load open.
    roleLoads.nextHeld();
    threadLoads.nextHeld();
    TaskOutcome<void> first;
    collect(coordinator->selectWyrle(u8("wyrle-b")), first);
    EXPECT_TRUE(coordinator->isLoadingDestination());
    // Kept to show that the second choice takes a new id, which is what makes the first load
    // stale.
    const std::optional<QUuid> firstLoad = coordinator->destinationLoadID();

    roleLoads.nextHeld();
    threadLoads.nextHeld();
    TaskOutcome<void> second;
    collect(coordinator->selectWyrle(u8("wyrle-c")), second);
    EXPECT_NE(coordinator->destinationLoadID(), firstLoad);
    EXPECT_EQ(roleLoads.calls[1].args.wyrleId, u8("wyrle-c"));

    // The older load answers first and in full, so a coordinator that merely took the first
    // complete reply would show wyrle-b's agents under wyrle-c.
    roleLoads.calls[0].reply.finish(rolesByWyrle.value(u8("wyrle-b")));
    threadLoads.calls[0].reply.finish(threadsByWyrle.value(u8("wyrle-b")));
    ASSERT_TRUE(pumpUntil([&] { return first.done; }));
    EXPECT_TRUE(coordinator->roles().isEmpty());
    EXPECT_TRUE(coordinator->isLoadingDestination()) << "left to the load that replaced it";

    // Both are awaited, the agents first, before anything counts.
    roleLoads.calls[1].reply.finish(rolesByWyrle.value(u8("wyrle-c")));
    // Lets the reply to the agents be handled, so that a half-applied load would show up in the
    // next check.
    pumpEvents();
    EXPECT_TRUE(coordinator->roles().isEmpty());
    threadLoads.calls[1].reply.finish(threadsByWyrle.value(u8("wyrle-c")));
    ASSERT_TRUE(pumpUntil([&] { return second.done; }));
    EXPECT_EQ(crossWyrleIds(coordinator->roles()), QStringList{u8("role-9")});
    EXPECT_EQ(coordinator->selectedThreadId(), u8("thread-9"));
    EXPECT_EQ(coordinator->selectedRoleId(), u8("role-9"));
    EXPECT_FALSE(coordinator->isLoadingDestination());
}

// Four threads go in and two come out. The archived one is dropped, " discussion " counts because
// the text is trimmed, "Discussion" does not because case matters, and the plain one passes.
TEST_F(AssetCrossWyrleHandoffCoordinatorTest, ListsUnarchivedDiscussionsAndPreselectsTheirVisibleAgent)
{
    threadsByWyrle[u8("wyrle-b")] = {
        crossWyrleThread(u8("archived"), u8("wyrle-b"), u8("role-1"), std::nullopt, true),
        crossWyrleThread(u8("padded"), u8("wyrle-b"), u8("role-2"), u8(" discussion ")),
        crossWyrleThread(u8("capital"), u8("wyrle-b"), std::nullopt, u8("Discussion")),
        crossWyrleThread(u8("plain"), u8("wyrle-b")),
    };
    // A role that names another wyrle than the one asked for is left out, even though it came in
    // that wyrle's reply.
    rolesByWyrle[u8("wyrle-b")].append(crossWyrleRole(u8("stray"), u8("wyrle-c")));
    open();
    runTask(coordinator->selectWyrle(u8("wyrle-b")));
    EXPECT_EQ(crossWyrleIds(coordinator->discussions()), (QStringList{u8("padded"), u8("plain")}));
    EXPECT_EQ(crossWyrleIds(coordinator->roles()), (QStringList{u8("role-1"), u8("role-2")}));
    // The first listed discussion is chosen, and its own agent, role-2, is chosen with it rather
    // than the first role of the list.
    EXPECT_EQ(coordinator->selectedThreadId(), u8("padded"));
    EXPECT_EQ(coordinator->selectedRoleId(), u8("role-2"));

    // The first discussion's agent is not one the person may address.
    visible = [](const QList<Role> &roles, const QString &wyrleId) {
        EXPECT_EQ(wyrleId, u8("wyrle-b"));
        return QList<Role>{roles.first()};
    };
    // The reload picks the same discussion, whose agent role-2 is now filtered out, so the choice
    // falls back to the first visible agent, role-1.
    runTask(coordinator->retry());
    EXPECT_EQ(crossWyrleIds(coordinator->roles()), QStringList{u8("role-1")});
    EXPECT_EQ(coordinator->selectedRoleId(), u8("role-1"));
}

// Agents and threads count only together: when one request fails, nothing from the other is shown.
// The failure is reported while the session that asked still stands, and is swallowed once it has
// ended.
TEST_F(AssetCrossWyrleHandoffCoordinatorTest, AFailedDestinationLoadSaysSoOnlyForTheSameAccount)
{
    open();
    roleLoads.nextFails(crossWyrleLoadFailure());
    runTask(coordinator->selectWyrle(u8("wyrle-b")));
    EXPECT_TRUE(coordinator->loadFailed());
    EXPECT_EQ(coordinator->errorMessage(), u8("Couldn't load that wyrle's agents and threads."));
    EXPECT_EQ(threadLoads.calls.size(), 1) << "the threads were asked for at the same time";
    EXPECT_TRUE(coordinator->discussions().isEmpty());
    EXPECT_EQ(coordinator->selectedThreadId(), std::nullopt);
    EXPECT_FALSE(coordinator->isLoadingDestination());

    // The chosen wyrle survives the failure, so retry knows which destination to load.
    runTask(coordinator->retry());
    EXPECT_FALSE(coordinator->loadFailed());
    EXPECT_EQ(coordinator->selectedThreadId(), u8("thread-1"));

    // Only the threads are held. The agents can answer, yet they must not appear once the session
    // is over.
    threadLoads.nextHeld();
    TaskOutcome<void> load;
    collect(coordinator->selectWyrle(u8("wyrle-c")), load);
    account.reset();
    threadLoads.calls.last().reply.fail(crossWyrleLoadFailure());
    ASSERT_TRUE(pumpUntil([&] { return load.done; }));
    EXPECT_FALSE(coordinator->loadFailed());
    EXPECT_EQ(coordinator->errorMessage(), std::nullopt);
    EXPECT_TRUE(coordinator->roles().isEmpty());
    EXPECT_FALSE(coordinator->isLoadingDestination());
}

TEST_F(AssetCrossWyrleHandoffCoordinatorTest, AChosenWyrleGoneFromAReloadedListClearsTheChoices)
{
    openWithDestination();
    // Index 1 is wyrle-b, the chosen destination, in the order source, wyrle-b, wyrle-c.
    wyrleList.removeAt(1);
    runTask(coordinator->loadTargetWyrles());
    EXPECT_EQ(coordinator->selectedWyrleId(), std::nullopt);
    EXPECT_EQ(coordinator->selectedThreadId(), std::nullopt);
    EXPECT_EQ(coordinator->selectedRoleId(), std::nullopt);
    EXPECT_TRUE(coordinator->roles().isEmpty());
    EXPECT_FALSE(coordinator->canSend());
}

TEST_F(AssetCrossWyrleHandoffCoordinatorTest, ChoicesEmitOncePerRealChangeAndTheInstructionIsCut)
{
    openWithDestination();
    changes.clear();
    // thread-1 and role-2 are already chosen, so picking them again is no change and emits
    // nothing.
    coordinator->selectThread(u8("thread-1"));
    coordinator->selectRole(u8("role-2"));
    EXPECT_TRUE(changes.isEmpty());
    coordinator->selectThread(u8("thread-2"));
    EXPECT_EQ(changes, QList<CrossWyrleField>{CrossWyrleField::selectedThreadId});

    coordinator->setInstruction(QString(4001, u'x'));
    EXPECT_EQ(coordinator->instruction(), QString(4000, u'x'));
    // Characters as the person sees them: a flag is one.
    const QString flag = u8("\U0001F1E9\U0001F1EA");
    QString flags;
    for (int i = 0; i < 4001; ++i)
        flags += flag;
    // A flag is two code points, each a surrogate pair, so four UTF-16 units. The 4001 flags are
    // 16004 units and the cut leaves 16000, which is 4000 whole flags. A limit counted in units
    // would keep only 1000 of them.
    coordinator->setInstruction(flags);
    EXPECT_EQ(coordinator->instruction(), flags.left(4000 * flag.size()));

    EXPECT_TRUE(coordinator->canSend());
    coordinator->selectRole(u8("nobody"));
    EXPECT_FALSE(coordinator->canSend()) << "an agent that is not offered is no selection";
}

// A stored send comes back only if its wyrle, thread and agent are all in the loaded lists.
// Otherwise the usual preselection applies and the record is left where it is.
TEST_F(AssetCrossWyrleHandoffCoordinatorTest, AStoredSendIsRestoredOnlyWhenItsWholeDestinationIsOffered)
{
    const AssetCrossWyrlePendingOperation stored{.targetWyrleId = u8("wyrle-b"),
        .targetThreadId = u8("thread-2"),
        .roleId = u8("role-1"),
        .operationId = QUuid::createUuid(),
        .clientMessageId = QUuid::createUuid(),
        .traceId = QUuid::createUuid(),
        .transferId = u8("transfer-7")};
    // Saved under the same account and asset that the context names, since that pair is the key it
    // is looked up by.
    AssetCrossWyrleOperationStore::live(defaults).save(u8("uid-1"), u8("asset-1"), stored);

    open();
    EXPECT_EQ(coordinator->selectedWyrleId(), u8("wyrle-b"));
    // The stored thread-2 wins over thread-1, which would otherwise be preselected.
    EXPECT_EQ(coordinator->selectedThreadId(), u8("thread-2"));
    EXPECT_EQ(coordinator->selectedRoleId(), u8("role-1"));
    ASSERT_TRUE(coordinator->active());
    EXPECT_EQ(coordinator->active()->operation, stored);
    EXPECT_EQ(coordinator->active()->transferId, u8("transfer-7"));
    EXPECT_FALSE(coordinator->isLoadingWyrles());

    // Pinned while it is active.
    runTask(coordinator->selectWyrle(u8("wyrle-c")));
    coordinator->selectThread(u8("thread-1"));
    coordinator->selectRole(u8("role-2"));
    EXPECT_EQ(coordinator->selectedWyrleId(), u8("wyrle-b"));
    EXPECT_EQ(coordinator->selectedThreadId(), u8("thread-2"));
    EXPECT_EQ(coordinator->selectedRoleId(), u8("role-1"));

    // Its thread is gone after a relaunch: not restored, still stored.
    threadsByWyrle[u8("wyrle-b")].removeAt(1);
    // A new coordinator over the same settings plays the relaunch: what was in memory is gone,
    // what was stored remains.
    make();
    open();
    EXPECT_EQ(coordinator->selectedWyrleId(), u8("wyrle-b"));
    EXPECT_EQ(coordinator->selectedThreadId(), u8("thread-1"));
    EXPECT_FALSE(coordinator->active());
    EXPECT_EQ(storedOperation(), stored);

    // Its wyrle is gone: nothing chosen.
    wyrleList.removeAt(1);
    make();
    open();
    EXPECT_EQ(coordinator->selectedWyrleId(), std::nullopt);
    EXPECT_EQ(storedOperation(), stored);
}

// Each refusal returns no result, sets its text and leaves the phase idle. The checks have an
// order that shows when several apply: a missing or ended account is reported ahead of a missing
// choice.
TEST_F(AssetCrossWyrleHandoffCoordinatorTest, ASendChecksBeforeItAsksAnything)
{
    openWithDestination();
    sendsBlocked = true;
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), u8("Connect an AI to send to an agent."));
    // Unblocked again, so that the next refusal can come only from the missing thread.
    sendsBlocked = false;

    coordinator->selectThread(std::nullopt);
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), u8("Choose a wyrle, a thread, and an agent."));
    EXPECT_TRUE(prepares.calls.isEmpty());
    EXPECT_EQ(storedOperation(), std::nullopt);
    EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::idle());

    // It has neither context nor choices, and the text is the one about the account, so the
    // context is looked at first.
    AssetCrossWyrleHandoffCoordinator fresh(dependencies());
    CrossWyrleSendOutcome unconfigured;
    collect(fresh.send(), unconfigured);
    ASSERT_TRUE(pumpUntil([&] { return unconfigured.done; }));
    EXPECT_EQ(fresh.errorMessage(), u8("Your account changed. Close this sheet and send again."));

    // Once the sheet's session ended nothing is asked, and the text says why.
    account.reset();
    EXPECT_EQ(sendToEnd(), std::nullopt);
    EXPECT_EQ(coordinator->errorMessage(), u8("Your account changed. Close this sheet and send again."));
    EXPECT_TRUE(prepares.calls.isEmpty());
}

TEST_F(AssetCrossWyrleHandoffCoordinatorTest, ASendStoresItsOperationFirstAndRefusesASecondWhileItRuns)
{
    openWithDestination();
    coordinator->setInstruction(u8(" \n\t "));
    // Held, so the send stays in its preparing phase for the rest of the test.
    prepares.nextHeld();
    startSend();
    EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::preparing());
    ASSERT_EQ(prepares.calls.size(), 1);
    // Read while prepare is unanswered: the ids are on record before any reply could be lost, so
    // an interrupted send can be repeated with the same ones.
    const std::optional<AssetCrossWyrlePendingOperation> stored = storedOperation();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->targetWyrleId, u8("wyrle-b"));
    EXPECT_EQ(stored->targetThreadId, u8("thread-1"));
    EXPECT_EQ(stored->roleId, u8("role-2"));
    // The transfer id is given by prepare's reply, so it cannot be known yet.
    EXPECT_EQ(stored->transferId, std::nullopt);
    EXPECT_EQ(coordinator->active()->operation, *stored);

    const CrossWyrlePrepareCall &call = prepares.last().args;
    EXPECT_EQ(call.sourceAssetId, u8("asset-1"));
    EXPECT_EQ(call.accountUserID, u8("uid-1"));
    // The stored operation id doubles as the idempotency key, which lets a repeated prepare be
    // recognised as the same one.
    EXPECT_EQ(call.idempotencyKey, stored->operationId);
    EXPECT_EQ(call.request.targetWyrleId, u8("wyrle-b"));
    EXPECT_EQ(call.request.targetThreadId, u8("thread-1"));
    EXPECT_EQ(call.request.roleId, u8("role-2"));
    EXPECT_EQ(call.request.instruction, std::nullopt) << "blank is no instruction";
    EXPECT_EQ(call.request.clientMessageId, stored->clientMessageId.toString(QUuid::WithoutBraces).toLower());

    CrossWyrleSendOutcome &second = startSend();
    ASSERT_TRUE(pumpUntil([&] { return second.done; }));
    // The outer value says that the second task returned, the inner one that it led nowhere.
    ASSERT_TRUE(second.value);
    EXPECT_EQ(*second.value, std::nullopt);
    EXPECT_EQ(prepares.calls.size(), 1);
    EXPECT_EQ(coordinator->phase(), CrossWyrlePhase::preparing());
    // Choices are frozen while it runs.
    coordinator->selectThread(u8("thread-2"));
    coordinator->setInstruction(u8("later"));
    runTask(coordinator->selectWyrle(u8("wyrle-c")));
    EXPECT_EQ(coordinator->selectedThreadId(), u8("thread-1"));
    EXPECT_TRUE(coordinator->instruction().trimmed().isEmpty());
    EXPECT_EQ(coordinator->selectedWyrleId(), u8("wyrle-b"));
    // The choices are all still valid; the running send alone makes this false.
    EXPECT_FALSE(coordinator->canSend());
}
