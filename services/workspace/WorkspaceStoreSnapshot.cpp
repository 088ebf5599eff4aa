/*
 * Moves workspace state between the store's members and a per-account snapshot on disk.
 * persistSnapshot gathers the members into a snapshot for the writer, while
 * restoreDiskSnapshotOnce loads one and passes it to applySnapshot. applySnapshot is also the last
 * stage of a bootstrap refresh, so its account checks and its persist flag serve both sources. The
 * cached user ids decide whose data the store holds and are compared before anything is written or
 * replaced.
 */
#include "services/workspace/WorkspaceStore.h"

#include "base/time/Clock.h"
#include "models/workspace/WorkspaceCollections.h"
#include "services/auth/SignedInAccount.h"
#include "services/workspace/WorkspaceAppState.h"
#include "services/workspace/WorkspaceDiskSnapshot.h"
#include "services/workspace/WorkspaceSnapshotFiles.h"
#include "services/workspace/WorkspaceSnapshotWriter.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace quorell {

WorkspaceSnapshotFiles WorkspaceStore::snapshotFiles() const
{
    if (m_snapshotDirectoryOverride) {
        // Made below the folder that holds it.
        const QFileInfo folder(QDir::cleanPath(*m_snapshotDirectoryOverride));
        // cleanPath has dropped any trailing slash, without which the parent would come out wrong:
        // "/tmp/store/" becomes "/tmp/store" with parent "/tmp", where the uncleaned path would
        // give "/tmp/store" as its own parent.
        return WorkspaceSnapshotFiles(folder.absoluteFilePath(), folder.absolutePath());
    }
    return snapshotFilesIn(m_dependencies.appDataFolder);
}

WorkspaceSnapshotFiles WorkspaceStore::snapshotFilesIn(const QString &appDataFolder)
{
    return WorkspaceSnapshotFiles(QDir(appDataFolder).filePath(QStringLiteral("Quorell")), appDataFolder);
}

QString WorkspaceStore::snapshotDirectory() const
{
    return m_snapshotWriter->snapshotDirectory();
}

void WorkspaceStore::persistSnapshot()
{
    if (!m_cachedUserId || !m_cachedUser)
        return;
    // A file written for nobody, or for an account other than the one whose
    // data the store holds, could never load for the right user and could
    // shadow a good snapshot: skip it.
    const std::optional<QString> signedIn = m_dependencies.signedIn.currentFirebaseUserID();
    // With "a" cached and "b" signed in nothing is written. With no cached account the data is
    // filed under the signed-in one.
    if (!signedIn || (m_cachedFirebaseUserId && m_cachedFirebaseUserId != signedIn))
        return;
    // The version is written as 2, the lowest that applyBootstrap accepts. A store that has never
    // fetched uses the current time as fetchedAt.
    WorkspaceDiskSnapshot snapshot{
        .bootstrapVersion = 2,
        .userId = *m_cachedUserId,
        .firebaseUserId = signedIn,
        .fetchedAt = m_lastFetchedAt.value_or(m_dependencies.clock.now()),
        .user = *m_cachedUser,
        .wyrles = m_wyrles,
        .pendingCreatedWyrles = m_wyrleCreationOverlay.pendingCreatedWyrles,
        .deletedWyrleIds = m_wyrleCreationOverlay.deletedWyrleIds,
        .recentThreads = m_recentThreads,
        .rolesByWyrleId = m_rolesByWyrleId,
        .threadsByWyrleId = m_threadsByWyrleId,
        .membersByWyrleId = m_membersByWyrleId,
        .providerAccounts = m_providerAccounts,
        .scheduledTasks = m_scheduledTasks,
        .hubSummaryByWyrleId = m_hubSummaryByWyrleId,
    };
    writeSnapshot(snapshot);
}

void WorkspaceStore::writeSnapshot(const WorkspaceDiskSnapshot &snapshot)
{
    m_snapshotWriter->write(snapshot);
}

std::optional<WorkspaceDiskSnapshot> WorkspaceStore::loadDiskSnapshot(const QString &firebaseUserId) const
{
    return m_snapshotWriter->load(firebaseUserId);
}

// A refused snapshot changes nothing and is not written either, even with persist set. Callers get
// no sign of the refusal.
void WorkspaceStore::applySnapshot(const WorkspaceDiskSnapshot &snapshot, bool persist, bool allowAccountSwitch)
{
    if (m_cachedUserId && *m_cachedUserId != snapshot.userId && !allowAccountSwitch)
        return;
    if (m_cachedFirebaseUserId) {
        // A snapshot without an account cannot be matched to the cached one, so it is refused even
        // when allowAccountSwitch is true.
        if (!snapshot.firebaseUserId)
            return;
        if (*m_cachedFirebaseUserId != *snapshot.firebaseUserId) {
            if (!allowAccountSwitch)
                return;
            switchAccount(*snapshot.firebaseUserId);
        }
    }

    // The overlay is rebuilt from the snapshot, and a deletion beats a pending creation: pending
    // w1 and w2 with w2 deleted leaves w1.
    m_wyrleCreationOverlay =
        WorkspaceWyrleCreationOverlay{.pendingCreatedWyrles = {}, .deletedWyrleIds = snapshot.deletedWyrleIds};
    for (const Wyrle &pending : snapshot.pendingCreatedWyrles) {
        if (!snapshot.deletedWyrleIds.contains(pending.id))
            m_wyrleCreationOverlay.pendingCreatedWyrles.append(pending);
    }
    const QList<Wyrle> merged = upsertWyrles(snapshot.wyrles, m_wyrleCreationOverlay.pendingCreatedWyrles);

    m_cachedUserId = snapshot.userId;
    m_cachedFirebaseUserId = snapshot.firebaseUserId;
    m_cachedUser = snapshot.user;
    m_rolesByWyrleId = snapshot.rolesByWyrleId;
    setThreadsByWyrleId(snapshot.threadsByWyrleId);
    m_membersByWyrleId = snapshot.membersByWyrleId;
    m_hubSummaryByWyrleId = snapshot.hubSummaryByWyrleId;
    // A snapshot carries neither messages nor active turns, so the old ones are dropped rather
    // than shown beside data they may not belong to.
    m_messagesByThreadId.clear();
    m_activeTurns.clear();

    setWyrles(merged);
    setRecentThreads(snapshot.recentThreads);
    setProviderAccounts(snapshot.providerAccounts);
    setScheduledTasks(snapshot.scheduledTasks);
    setLastFetchedAt(snapshot.fetchedAt);
    setIsWorkspaceReady(true);

    m_dependencies.appState.setWyrles(merged);
    adoptOnboarding(snapshot.userId, snapshot.user);

    // Writes the snapshot as given, not the merged list. Pending and deleted wyrles are stored
    // beside it, so a later load can repeat the merge.
    if (persist)
        writeSnapshot(snapshot);
}

void WorkspaceStore::restoreDiskSnapshotOnce()
{
    const std::optional<QString> signedIn = m_dependencies.signedIn.currentFirebaseUserID();
    if (!signedIn || m_didLoadDiskCache)
        return;
    // Set after the sign-in check, so a call while signed out does not use up the one attempt, and
    // before loading, so a missing snapshot is not looked for again.
    m_didLoadDiskCache = true;
    if (const auto snapshot = loadDiskSnapshot(*signedIn))
        applySnapshot(*snapshot, false, false);
}

void WorkspaceStore::restoreFromDisk()
{
    restoreDiskSnapshotOnce();
    // Runs even when the disk was read earlier, so a repeated call still brings the onboarding
    // state up to date.
    if (m_cachedUserId)
        adoptOnboarding(*m_cachedUserId, m_cachedUser);
}

void WorkspaceStore::waitForPendingWrites() const
{
    m_snapshotWriter->waitForPendingWrites();
}

// Completion is the OR of the app state and the user's settings: true locally and false in the
// settings stays true. A missing user, settings or flag counts as not completed. The app state is
// loaded for this user first, because the OR reads it.
void WorkspaceStore::adoptOnboarding(const QString &userId, const std::optional<User> &user)
{
    WorkspaceAppState &appState = m_dependencies.appState;
    appState.loadOnboardingCompletion(userId);
    const bool userCompleted = user && user->settings && user->settings->hasCompletedOnboarding.value_or(false);
    appState.setHasCompletedOnboarding(appState.hasCompletedOnboarding() || userCompleted);
}

} // namespace quorell
