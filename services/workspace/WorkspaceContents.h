#pragma once

#include "api/bootstrap/WorkspaceBootstrapAPI.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

namespace quorell {

// What the workspace holds for each wyrle and thread, and whose it is, as
// the screens and services that only read it see it. The workspace store
// implements it and hands it out as contents(); its changes are told by the
// store's changed(field) and by the writes that made them. Main thread only.
class WorkspaceContents
{
public:
    virtual const QMap<QString, QList<Role>> &rolesByWyrleId() const = 0;
    // Each list newest first.
    virtual const QMap<QString, QList<Thread>> &threadsByWyrleId() const = 0;
    virtual const QMap<QString, QList<WyrleMember>> &membersByWyrleId() const = 0;
    virtual const QMap<QString, QList<ChatMessage>> &messagesByThreadId() const = 0;
    // Threads removed here since the account was loaded; their messages never come back.
    virtual const QSet<QString> &deletedMessageThreadIds() const = 0;
    virtual const QList<TurnsAPI::ActiveTurnSummary> &activeTurns() const = 0;
    // Keyed by wyrle id; "personal" holds the user's personal hub.
    virtual const QMap<QString, WorkspaceBootstrapAPI::HubSummary> &hubSummaryByWyrleId() const = 0;

    // Every listed thread's holder: a walk over every list, so one thread's
    // holder is asked of wyrleIdHoldingThread.
    virtual QMap<QString, QString> wyrleIdByThreadId() const = 0;
    // The first thread with the id among the recent threads, then each
    // wyrle's cached list in wyrle order; a lookup, not a walk over every list.
    virtual std::optional<Thread> listedThread(const QString &threadId) const = 0;
    // The thread's entry of wyrleIdByThreadId, by the same lookup.
    virtual std::optional<QString> wyrleIdHoldingThread(const QString &threadId) const = 0;
    virtual std::optional<QList<ChatMessage>> cachedMessages(const QString &threadId) const = 0;
    // The first default wyrle.
    virtual std::optional<Wyrle> defaultWyrle() const = 0;

    // The backend user id of the loaded workspace; names the snapshot file.
    virtual const std::optional<QString> &cachedUserId() const = 0;
    // The identity-service id the contents belong to.
    virtual const std::optional<QString> &cachedFirebaseUserId() const = 0;
    virtual const std::optional<User> &cachedUser() const = 0;

protected:
    ~WorkspaceContents() = default;
};

} // namespace quorell
