#pragma once

#include "api/bootstrap/WorkspaceBootstrapAPI.h"
#include "models/tasks/ScheduledTask.h"
#include "models/workspace/Members.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/User.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One user's workspace as the store saves it between launches, and the unit
// the store applies after a bootstrap. Read strictly: one record that does
// not read fails the whole snapshot. Keys are written in sorted order at
// every level and dates in UTC whole seconds (json::encode).
struct WorkspaceDiskSnapshot
{
    // 1 when the key is absent or null; only 2 and above is ever loaded.
    qint64 bootstrapVersion{1};
    // The backend user id.
    QString userId{};
    // The identity-service account that wrote it.
    std::optional<QString> firebaseUserId{};
    QDateTime fetchedAt{};
    User user{};
    QList<Wyrle> wyrles{};
    // The creation overlay: wyrles made here that the server has not listed
    // yet, and wyrles deleted here that stay hidden.
    QList<Wyrle> pendingCreatedWyrles{};
    QSet<QString> deletedWyrleIds{};
    QList<Thread> recentThreads{};
    QMap<QString, QList<Role>> rolesByWyrleId{};
    QMap<QString, QList<Thread>> threadsByWyrleId{};
    QMap<QString, QList<WyrleMember>> membersByWyrleId{};
    QList<ProviderAccount> providerAccounts{};
    QList<ScheduledTask> scheduledTasks{};
    QMap<QString, WorkspaceBootstrapAPI::HubSummary> hubSummaryByWyrleId{};

    // A snapshot that still has "personal_threads" predates the default
    // wyrle and fails as a whole.
    static WorkspaceDiskSnapshot fromJson(const json::Reader &r);
    // Every key; "firebase_user_id" only when present; the deleted ids sorted
    // so that one state always gives the same file.
    QJsonObject toJson() const;

    // The copy that may reach the disk: no wyrle model context, no agent
    // system prompt, no automations.
    WorkspaceDiskSnapshot redactedForDisk() const;

    // The user and provider accounts have no equality of their own; they
    // compare by their JSON form, which holds every field (dates to the
    // second).
    friend bool operator==(const WorkspaceDiskSnapshot &, const WorkspaceDiskSnapshot &);
};

} // namespace quorell
