// The store's side of the snapshot: when it writes, which snapshot it
// applies at launch and how, and what a sign-out leaves on disk.

#include "services/workspace/WorkspaceStore.h"

#include "base/json/Document.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "tests/services/workspace/WorkspaceSnapshotSamples.h"
#include "tests/services/workspace/WorkspaceStoreTestFixture.h"
#include "tests/support/TestText.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace quorell;
using namespace quorell::test;

namespace {

// The full sample as the snapshot of another account or fetch time.
WorkspaceDiskSnapshot storeSample(const char *firebaseUserId, const char *userId = "p1", qint64 seconds = 0)
{
    // A null firebaseUserId gives a snapshot with no identity account at all, not one with empty
    // text. The seconds shift the sample's own fetch time, so 600 makes a snapshot ten minutes
    // newer than the default.
    WorkspaceDiskSnapshot snapshot = fullSnapshot();
    snapshot.firebaseUserId = firebaseUserId ? std::optional(u8(firebaseUserId)) : std::nullopt;
    snapshot.userId = u8(userId);
    snapshot.fetchedAt = snapshot.fetchedAt.addSecs(seconds);
    return snapshot;
}

QStringList storeWyrleIds(const QList<Wyrle> &wyrles)
{
    QStringList ids;
    for (const Wyrle &wyrle : wyrles)
        ids.append(wyrle.id);
    return ids;
}

// Tests reach the disk only through the store's own writer and look at it only after
// waitForPendingWrites(), so a check that no file exists cannot pass merely because a write is
// still under way.
class WorkspaceStoreSnapshot : public WorkspaceStoreTest
{
protected:
    // The files once the store's writes are done.
    QStringList snapshotFileNames()
    {
        store().waitForPendingWrites();
        // Hidden files are listed too, so a leftover hidden file would break the exact name
        // comparisons. Sorting by name keeps those comparisons stable.
        return QDir(snapshotFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The one snapshot file's JSON object.
    QJsonObject writtenObject()
    {
        const QStringList names = snapshotFileNames();
        // ASSERT_EQ needs a function returning void, so the check here records a failure and
        // carries on. With no file, value(0) gives an empty name instead of reading out of range,
        // the open fails, and the caller gets an empty object.
        EXPECT_EQ(names.size(), 1);
        QFile file(QDir(snapshotFolder()).filePath(names.value(0)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // A snapshot on disk, as an earlier launch left it.
    void leaveOnDisk(const WorkspaceDiskSnapshot &snapshot)
    {
        // Writing does not load the snapshot into the store's memory, so a later restore starts
        // from an unready store.
        store().writeSnapshot(snapshot);
        store().waitForPendingWrites();
    }
};

} // namespace

TEST_F(WorkspaceStoreSnapshot, TheSnapshotFolderIsQuorellInTheDataFolderUnlessOverridden)
{
    EXPECT_EQ(store().snapshotDirectory(), snapshotFolder());
    EXPECT_TRUE(QDir(snapshotFolder()).exists());

    destroyStore();
    const QString elsewhere = dataFolder.filePath(QStringLiteral("elsewhere"));
    // The lambda runs at once, so the override is in place before the constructor sees the
    // dependencies.
    WorkspaceStore overridden([&] {
        auto d = dependencies();
        // The trailing slash checks that an override spelled this way still leads to the same
        // folder.
        d.snapshotDirectoryOverride = elsewhere + u8("/");
        return d;
    }());
    signedIn = u8("fb1");
    overridden.writeSnapshot(storeSample("fb1"));
    overridden.waitForPendingWrites();
    // The file is named after the backend user, p1, while the load below looks it up by the
    // identity account, fb1.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files), QStringList{u8("workspace-bootstrap-p1.json")});
    EXPECT_TRUE(overridden.loadDiskSnapshot(u8("fb1")));
}

TEST_F(WorkspaceStoreSnapshot, WithNothingOnDiskTheRestoreHappensOnceAndLeavesTheStoreNotReady)
{
    store().restoreDiskSnapshotOnce(); // nobody signed in: not even counted
    EXPECT_FALSE(store().didLoadDiskCache());

    signedIn = u8("fb1");
    store().restoreDiskSnapshotOnce();
    EXPECT_TRUE(store().didLoadDiskCache());
    EXPECT_FALSE(store().isWorkspaceReady());

    // The attempt above found nothing but still used up the single restore, so a usable snapshot
    // that turns up afterwards must be ignored.
    leaveOnDisk(storeSample("fb1"));
    store().restoreDiskSnapshotOnce();
    EXPECT_FALSE(store().isWorkspaceReady());
}

TEST_F(WorkspaceStoreSnapshot, RestoringAppliesTheSignedInAccountsSnapshot)
{
    WorkspaceDiskSnapshot onDisk = storeSample("fb1");
    // The sample already lists w3 as deleted, so giving a pending wyrle that id makes the two
    // records contradict each other.
    Wyrle deletedHere = onDisk.pendingCreatedWyrles.first();
    deletedHere.id = u8("w3");
    onDisk.pendingCreatedWyrles.append(deletedHere);
    // The other account's snapshot is the newer by 600 seconds, so a restore that simply took the
    // latest file would fail here.
    leaveOnDisk(storeSample("other", "p2", 600));
    leaveOnDisk(onDisk);
    signedIn = u8("fb1");
    int wyrleSignals = 0;
    QObject::connect(&store(), &WorkspaceStore::changed,
        [&](WorkspaceStore::Field field) { wyrleSignals += field == WorkspaceStore::Field::wyrles ? 1 : 0; });

    store().restoreFromDisk();

    const WorkspaceStore &s = store();
    EXPECT_TRUE(s.isWorkspaceReady());
    EXPECT_EQ(s.contents().cachedUserId(), u8("p1"));
    EXPECT_EQ(s.contents().cachedFirebaseUserId(), u8("fb1"));
    ASSERT_TRUE(s.contents().cachedUser());
    EXPECT_EQ(s.contents().cachedUser()->id, u8("p1"));
    EXPECT_EQ(s.lastFetchedAt(), onDisk.fetchedAt);
    // The pending wyrle that was also deleted here stays out.
    EXPECT_EQ(storeWyrleIds(s.wyrles()), (QStringList{u8("w1"), u8("w2")}));
    // The deletion wins in the overlay as well as in the list: w3 is dropped from the pending
    // wyrles, while w2, which nobody deleted, stays pending.
    EXPECT_EQ(storeWyrleIds(s.wyrleCreationOverlay().pendingCreatedWyrles), QStringList{u8("w2")});
    EXPECT_EQ(s.wyrleCreationOverlay().deletedWyrleIds, (QSet<QString>{u8("w3"), u8("w9")}));
    EXPECT_EQ(s.recentThreads().size(), 1);
    EXPECT_EQ(s.contents().threadsByWyrleId().keys(), (QStringList{u8("w1"), u8("w2")}));
    EXPECT_EQ(s.contents().hubSummaryByWyrleId().value(u8("w1")).memoryChunkCount, 4);
    EXPECT_TRUE(s.scheduledTasks().isEmpty()); // never on disk
    // The model context is removed on the way to disk, so a restored wyrle comes back without it.
    EXPECT_FALSE(s.wyrles().first().modelContext);
    EXPECT_EQ(wyrleSignals, 1);
    // The snapshot's user completed onboarding; the flag is bound to the
    // backend user, then bound again by restoreFromDisk.
    EXPECT_EQ(appState.calls,
        (QStringList{u8("wyrles w1,w2"), u8("onboarding user p1"), u8("onboarding true"), u8("onboarding user p1"),
            u8("onboarding true")}));
}

TEST_F(WorkspaceStoreSnapshot, OnboardingStaysAsItWasWhenTheUserHasNotCompletedIt)
{
    WorkspaceDiskSnapshot onDisk = storeSample("fb1");
    // Without settings the snapshot says nothing about onboarding, which must not be read as a
    // reason to set the flag to false.
    onDisk.user.settings.reset();
    leaveOnDisk(onDisk);
    signedIn = u8("fb1");

    store().restoreDiskSnapshotOnce();
    EXPECT_FALSE(appState.onboarded);

    appState.onboarded = true; // set meanwhile on this device
    store().restoreFromDisk();
    EXPECT_TRUE(appState.onboarded);
}

TEST_F(WorkspaceStoreSnapshot, ASnapshotOfAnotherAccountAppliesOnlyWithPermissionToSwitch)
{
    signedIn = u8("fb1");
    // The store holds no account yet, so this first snapshot applies without permission to switch.
    store().applySnapshot(storeSample("fb1"), false, false);
    // Taken after the first apply, so the checks below measure only what the later snapshots do.
    const qint64 generation = store().bootstrapGeneration();

    // A difference in either id is enough for a refusal, and a snapshot without an identity
    // account is refused even with both flags on.
    store().applySnapshot(storeSample("fb1", "p2"), false, false); // another backend user
    store().applySnapshot(storeSample("fb2"), false, false);       // another identity account
    store().applySnapshot(storeSample(nullptr), true, true);       // no identity account at all
    EXPECT_EQ(store().contents().cachedUserId(), u8("p1"));
    EXPECT_EQ(store().contents().cachedFirebaseUserId(), u8("fb1"));
    // A refused snapshot leaves no trace: the generation stands still and no file appears,
    // although the last call also asked for persisting.
    EXPECT_EQ(store().bootstrapGeneration(), generation);
    EXPECT_TRUE(snapshotFileNames().isEmpty());

    WorkspaceDiskSnapshot other = storeSample("fb2", "p2");
    other.wyrles = {Wyrle{.id = u8("theirs")}};
    // A pending wyrle left in the sample could join the restored list, which is expected to hold
    // only "theirs".
    other.pendingCreatedWyrles.clear();
    // The signed-in account is still fb1 here, so neither the switch nor the write depends on it
    // matching the snapshot.
    store().applySnapshot(other, true, true);
    EXPECT_EQ(store().contents().cachedFirebaseUserId(), u8("fb2"));
    EXPECT_EQ(store().bootstrapGeneration(), generation + 1);
    EXPECT_EQ(storeWyrleIds(store().wyrles()), QStringList{u8("theirs")});
    // Persisting writes the snapshot it was given.
    EXPECT_EQ(snapshotFileNames(), QStringList{u8("workspace-bootstrap-p2.json")});
    EXPECT_EQ(writtenObject().value(u8("firebase_user_id")).toString(), u8("fb2"));
}

TEST_F(WorkspaceStoreSnapshot, PersistingWritesTheRedactedStateOfTheSignedInAccountOnly)
{
    signedIn = u8("fb1");
    store().persistSnapshot(); // nothing loaded
    EXPECT_TRUE(snapshotFileNames().isEmpty());

    WorkspaceDiskSnapshot applied = storeSample("fb1");
    // Applied without persisting, so any file seen in the loop below could come only from
    // persistSnapshot().
    store().applySnapshot(applied, false, false);
    for (const std::optional<QString> &who : {std::optional<QString>(), std::optional(u8("fb2"))}) {
        signedIn = who; // nobody, or another account than the one loaded
        store().persistSnapshot();
        EXPECT_TRUE(snapshotFileNames().isEmpty());
    }

    signedIn = u8("fb1");
    store().persistSnapshot();
    const QJsonObject written = writtenObject();
    EXPECT_EQ(written.value(u8("bootstrap_version")).toInteger(), 2);
    EXPECT_EQ(written.value(u8("firebase_user_id")).toString(), u8("fb1"));
    // This is the fetch time carried over from the applied snapshot, not the time of writing.
    EXPECT_EQ(written.value(u8("fetched_at")).toString(), u8("2026-03-01T09:30:00Z"));
    // Searching the whole serialized text finds a forbidden key at any depth, without knowing
    // which object might hold it.
    const QByteArray text = QJsonDocument(written).toJson(QJsonDocument::Compact);
    EXPECT_FALSE(text.contains("model_context"));
    EXPECT_FALSE(text.contains("system_prompt"));
    EXPECT_TRUE(written.value(u8("scheduled_tasks")).toArray().isEmpty());
    // The store in memory keeps what the disk does not get.
    EXPECT_TRUE(store().wyrles().first().modelContext);
    EXPECT_TRUE(store().contents().rolesByWyrleId().value(u8("w1")).first().systemPrompt);
}

TEST_F(WorkspaceStoreSnapshot, SwitchingAccountEmptiesARestoredWorkspace)
{
    signedIn = u8("fb1");
    leaveOnDisk(storeSample("fb1"));
    store().restoreDiskSnapshotOnce();
    ASSERT_TRUE(store().isWorkspaceReady());
    // Drops the calls made by the restore, so the exact list checked below holds only those of the
    // switch, in order.
    appState.calls.clear();

    store().switchAccount(u8("fb2"));
    const WorkspaceStore &s = store();
    EXPECT_FALSE(s.isWorkspaceReady());
    // As the flag stays set, the switch does not open the way for another
    // restoreDiskSnapshotOnce().
    EXPECT_TRUE(s.didLoadDiskCache()); // left as it was
    EXPECT_TRUE(s.wyrles().isEmpty());
    EXPECT_TRUE(s.recentThreads().isEmpty());
    EXPECT_TRUE(s.providerAccounts().isEmpty());
    EXPECT_TRUE(s.contents().threadsByWyrleId().isEmpty());
    EXPECT_TRUE(s.contents().membersByWyrleId().isEmpty());
    EXPECT_FALSE(s.contents().cachedUserId());
    EXPECT_FALSE(s.lastFetchedAt());
    EXPECT_EQ(s.wyrleCreationOverlay(), WorkspaceWyrleCreationOverlay());
    EXPECT_EQ(s.threadCacheGenerationFence(), WorkspaceThreadCacheGenerationFence());
    // The last entry has nothing after its space because the app state is handed an empty wyrle
    // list.
    EXPECT_EQ(appState.calls, (QStringList{u8("clear wyrle"), u8("clear thread of none"), u8("wyrles ")}));
    EXPECT_EQ(snapshotFileNames().size(), 1); // a switch deletes nothing
}
