#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// The refreshes a remote notification can start, each owned elsewhere.
// The thread refreshes return at once and coalesce duplicates themselves.
struct RemoteNotificationRefreshes
{
    // Refreshes the thread list of the wyrle, else of the thread's wyrle,
    // else of the default wyrle.
    std::function<void(std::optional<QString> wyrleId, std::optional<QString> threadId)> requestThreadListRefresh;
    std::function<void(std::optional<QString> wyrleId, QString threadId)> requestThreadMetadataRefresh;
    std::function<void(std::optional<QString> wyrleId, QString threadId)> requestThreadMessagesRefresh;
    // Brings the thread's live turn state in line with the server; fails never.
    std::function<QCoro::Task<void>(QString threadId)> reconcileThread;
    // A forced refresh of the activity badges; its outcome is not used.
    std::function<QCoro::Task<void>()> refreshActivityBadges;
    std::function<void(const QString &wyrleId)> postAssetLibraryShouldRefresh;
    // Runs the work in a main-thread task of its own, started from the event
    // loop, kept by nobody here.
    std::function<void(std::function<QCoro::Task<void>()> work)> startTask;
};

// Starts the refreshes that the payload's "type" calls for, on the thread
// and wyrle it names ("thread_id", "wyrle_id"); a value that is not text
// counts as absent, and an unknown type does nothing. Returns at once.
// Main thread only.
void handleRemoteNotificationPayload(const QVariantMap &userInfo, const RemoteNotificationRefreshes &refreshes);

} // namespace quorell
