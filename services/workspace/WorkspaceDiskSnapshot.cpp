/*
 * Converts the workspace snapshot to and from JSON, strips what must not reach the disk and
 * compares two snapshots. fromJson and toJson share their key names, so a key changed in one must
 * change in the other. redactedForDisk works on a copy and leaves the snapshot in memory complete;
 * toJson itself redacts nothing, so the redaction has to come before it on the way to disk.
 */
#include "services/workspace/WorkspaceDiskSnapshot.h"

#include "base/json/JSONError.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"

#include <QtCore/QStringList>

namespace quorell {

namespace {

QSet<QString> snapshotIdSet(const QStringList &ids)
{
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// A QSet has no stable order, and its iteration may differ between runs; {"b", "a"} is always
// written as "a", "b".
QStringList sortedSnapshotIds(const QSet<QString> &ids)
{
    QStringList sorted(ids.cbegin(), ids.cend());
    sorted.sort();
    return sorted;
}

// Changes the list in place, so it is meant for a copy's lists.
void removeSnapshotModelContexts(QList<Wyrle> &wyrles)
{
    for (Wyrle &wyrle : wyrles)
        wyrle.modelContext.reset();
}

} // namespace

WorkspaceDiskSnapshot WorkspaceDiskSnapshot::fromJson(const json::Reader &r)
{
    // Tested before any field is read, so an old snapshot reports this reason and not some missing
    // key.
    if (r.contains("personal_threads"))
        throw json::JSONError::invalidValue(r.pathOf("personal_threads"),
            QStringLiteral("Snapshot predates the default wyrle"));
    // Braced initialisers run in order: the keys are read as the fields are
    // declared, so the first bad key is the one reported.
    return WorkspaceDiskSnapshot{
        .bootstrapVersion = r.valueOr<qint64>("bootstrap_version", 1),
        .userId = r.required<QString>("user_id"),
        .firebaseUserId = r.optional<QString>("firebase_user_id"),
        .fetchedAt = r.required<QDateTime>("fetched_at"),
        .user = r.required<User>("user"),
        .wyrles = r.required<QList<Wyrle>>("wyrles"),
        .pendingCreatedWyrles = r.valueOr<QList<Wyrle>>("pending_created_wyrles", {}),
        .deletedWyrleIds = snapshotIdSet(r.valueOr<QStringList>("deleted_wyrle_ids", {})),
        .recentThreads = r.valueOr<QList<Thread>>("recent_threads", {}),
        .rolesByWyrleId = r.required<QMap<QString, QList<Role>>>("roles_by_wyrle_id"),
        .threadsByWyrleId = r.valueOr<QMap<QString, QList<Thread>>>("threads_by_wyrle_id", {}),
        .membersByWyrleId = r.valueOr<QMap<QString, QList<WyrleMember>>>("members_by_wyrle_id", {}),
        .providerAccounts = r.valueOr<QList<ProviderAccount>>("provider_accounts", {}),
        .scheduledTasks = r.valueOr<QList<ScheduledTask>>("scheduled_tasks", {}),
        .hubSummaryByWyrleId =
            r.valueOr<QMap<QString, WorkspaceBootstrapAPI::HubSummary>>("hub_summary_by_wyrle_id", {}),
    };
}

// The keys fromJson requires are written even when their value is empty, so an empty workspace
// reads back.
QJsonObject WorkspaceDiskSnapshot::toJson() const
{
    json::Writer w;
    w.always("bootstrap_version", bootstrapVersion);
    w.always("user_id", userId);
    // Left out when absent; fromJson reads the missing key back as an absent id.
    w.whenPresent("firebase_user_id", firebaseUserId);
    w.always("fetched_at", fetchedAt);
    w.always("user", user);
    w.always("wyrles", wyrles);
    w.always("pending_created_wyrles", pendingCreatedWyrles);
    w.always("deleted_wyrle_ids", sortedSnapshotIds(deletedWyrleIds));
    w.always("recent_threads", recentThreads);
    w.always("roles_by_wyrle_id", rolesByWyrleId);
    w.always("threads_by_wyrle_id", threadsByWyrleId);
    w.always("members_by_wyrle_id", membersByWyrleId);
    w.always("provider_accounts", providerAccounts);
    w.always("scheduled_tasks", scheduledTasks);
    w.always("hub_summary_by_wyrle_id", hubSummaryByWyrleId);
    return w.object();
}

WorkspaceDiskSnapshot WorkspaceDiskSnapshot::redactedForDisk() const
{
    // Qt's containers share their data until one side writes, so the copy is cheap and the edits
    // below detach only what they touch.
    WorkspaceDiskSnapshot copy = *this;
    removeSnapshotModelContexts(copy.wyrles);
    removeSnapshotModelContexts(copy.pendingCreatedWyrles);
    // The roles themselves stay, since "roles_by_wyrle_id" is a required key; only their prompts
    // are dropped.
    for (QList<Role> &roles : copy.rolesByWyrleId) {
        for (Role &role : roles)
            role.systemPrompt.reset();
    }
    // toJson still writes the key, now with an empty list, so a snapshot read back from disk has
    // no scheduled tasks until they are loaded anew.
    copy.scheduledTasks.clear();
    return copy;
}

bool operator==(const WorkspaceDiskSnapshot &a, const WorkspaceDiskSnapshot &b)
{
    // fetchedAt is compared to the millisecond but written in whole seconds: a snapshot fetched at
    // 12:00:00.500 does not equal the one read back from its own JSON. A field added to the struct
    // must be added here too, or differences in it go unnoticed.
    return a.bootstrapVersion == b.bootstrapVersion && a.userId == b.userId && a.firebaseUserId == b.firebaseUserId
        && a.fetchedAt == b.fetchedAt && a.user.toJson() == b.user.toJson() && a.wyrles == b.wyrles
        && a.pendingCreatedWyrles == b.pendingCreatedWyrles && a.deletedWyrleIds == b.deletedWyrleIds
        && a.recentThreads == b.recentThreads && a.rolesByWyrleId == b.rolesByWyrleId
        && a.threadsByWyrleId == b.threadsByWyrleId && a.membersByWyrleId == b.membersByWyrleId
        && json::write(a.providerAccounts) == json::write(b.providerAccounts) && a.scheduledTasks == b.scheduledTasks
        && a.hubSummaryByWyrleId == b.hubSummaryByWyrleId;
}

} // namespace quorell
