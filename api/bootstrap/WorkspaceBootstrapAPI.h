#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"
#include "models/chat/ActiveTurnSummary.h"
#include "models/chat/ChatMessage.h"
#include "models/tasks/ScheduledTask.h"
#include "models/workspace/Members.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Role.h"
#include "models/workspace/Thread.h"
#include "models/workspace/User.h"
#include "models/workspace/Wyrle.h"

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
namespace json {
class Reader;
}

// The signed-in user's whole workspace in one reply of GET
// "/auth/workspace-bootstrap" (auth required; the account key goes along
// when it can be had, strict decoding).
namespace WorkspaceBootstrapAPI {

APIRequestSpec workspaceBootstrapSpec();
// The reply undecoded, sent only while userId is signed in: the store reads
// it off the main thread.
QCoro::Task<QByteArray> fetchWorkspaceBootstrap(QString userId, APIClient &client, CancellationToken token = {});

// Per-wyrle counters; the store and the disk snapshot hold the same record.
struct HubSummary
{
    qint64 memoryChunkCount{0};
    qint64 pendingProposalCount{0};

    static auto jsonFields(); // WorkspaceBootstrapAPIFields.h
    static HubSummary fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const HubSummary &) const = default;
};

// Read tolerantly: only a layout older than version 2 or a user record that
// does not read fails the reply; anything else malformed degrades to empty or
// absent, and a bad element of a list is dropped on its own. Read only.
struct Response
{
    // 1 when the key is absent or null.
    qint64 bootstrapVersion{1};
    User user{};
    QList<ProviderAccount> providerAccounts{};
    // False when some accounts may have been dropped (or none were sent).
    bool providerAccountsAreComplete{false};
    QList<Wyrle> wyrles{};
    // Keys are the ids exactly as sent; every key sent is present.
    QMap<QString, QList<Thread>> threadsByWyrleId{};
    QMap<QString, QList<Role>> rolesByWyrleId{};
    QMap<QString, QList<WyrleMember>> membersByWyrleId{};
    QList<Thread> recentThreads{};
    QMap<QString, QList<ChatMessage>> messagesByThreadId{};
    QList<TurnsAPI::ActiveTurnSummary> activeTurns{};
    QList<ScheduledTask> scheduledTasks{};
    // All or nothing: one bad entry empties it.
    QMap<QString, HubSummary> hubSummaryByWyrleId{};
    std::optional<qint64> minimumBuild{};
    // The change-feed position that matches this reply.
    std::optional<qint64> changesCursor{};
    std::optional<QString> epoch{};
    std::optional<bool> changesEnabled{};

    static Response fromJson(const json::Reader &r);
};

} // namespace WorkspaceBootstrapAPI

} // namespace quorell
