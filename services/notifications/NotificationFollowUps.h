#pragma once

#include "models/notifications/InAppNotificationPayload.h"
#include "services/account/AccountHandle.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

// The work a notification starts elsewhere, each owned by another service
// of the signed-in account; the root fills them. The thread refreshes return
// at once and coalesce duplicates themselves.
struct NotificationFollowUps
{
    // The thread list of the wyrle, else of the thread's wyrle.
    std::function<void(std::optional<QString> wyrleId, std::optional<QString> threadId)> requestThreadListRefresh;
    std::function<void(std::optional<QString> wyrleId, QString threadId)> requestThreadMetadataRefresh;
    std::function<void(std::optional<QString> wyrleId, QString threadId)> requestThreadMessagesRefresh;
    // Brings the thread's live turn state in line with the server; never fails.
    std::function<QCoro::Task<void>(QString threadId)> reconcileThread;
    // The activity badge counts; never fails.
    std::function<QCoro::Task<void>(bool force)> refreshActivityBadge;
    std::function<void(const QString &wyrleId)> postAssetLibraryShouldRefresh;
    std::function<void(const InAppNotificationPayload &payload)> showInAppNotification;
    // The signed-in account, and the refusal its streaming manager keeps on a
    // thread's session so that the thread shows why an answer failed.
    std::function<AccountHandle()> signedInAccount;
    std::function<void(const QString &threadId, const QString &turnId, const std::optional<qint64> &evidenceVersion,
        const QString &text)>
        recordApprovalRefusal;
    // Clears the count on the app's icon.
    std::function<void()> clearBadgeLabel;
};

} // namespace quorell
