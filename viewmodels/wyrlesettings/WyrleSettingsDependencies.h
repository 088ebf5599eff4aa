#pragma once

#include "api/wyrles/WyrlesAPI.h"
#include "base/async/Cancellation.h"
#include "services/account/AccountHandle.h"
#include "services/workspace/WorkspaceAccountMutationContext.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class Clock;
class NotificationBus;
struct Wyrle;

// What a wyrle's settings page reaches; the root fills it. Everything must
// outlive the page's saves and deletion.
struct WyrleSettingsDependencies
{
    // The reload's waits between attempts.
    Clock &clock;
    AccessibilityAnnouncer &announcer;
    // "didUpdateWyrle" and "didDeleteWyrle" go out on it.
    NotificationBus &notifications;
    // The account of the content the page is made in: its user reads and
    // writes, and the page's saves and uploads, which may outlive the page,
    // apply only while the account lasts.
    AccountHandle account;
    // The wyrle as the workspace store holds it now; none when it holds no such wyrle.
    std::function<std::optional<Wyrle>(const QString &wyrleId)> storedWyrle;
    // PUT of one change for whoever is signed in; the wyrle lists cached
    // before it are dropped.
    std::function<QCoro::Task<void>(QString wyrleId, WyrlesAPI::UpdateWyrleRequest body)> updateWyrle;
    // Wyrle lists loaded before a confirmed change are not applied.
    std::function<void()> noteWyrleSaved;
    // The picture's bytes for that user only.
    std::function<QCoro::Task<QByteArray>(QString wyrleId, QString avatar, QString expectedUserId,
        CancellationToken token)>
        fetchAvatar;
    // The multipart upload for that user only; the cached wyrle lists are
    // dropped once it is accepted.
    std::function<QCoro::Task<void>(QString wyrleId, QByteArray jpeg, QString expectedUserId)> uploadAvatar;
    // A photo file's bytes, read off the main thread within a size cap;
    // none when it cannot be read.
    std::function<QCoro::Task<std::optional<QByteArray>>(QString path)> readPhoto;
    // The signed-in account while the workspace store holds its workspace.
    std::function<std::optional<WorkspaceAccountMutationContext>()> accountContext;
    std::function<bool(const WorkspaceAccountMutationContext &context)> isContextCurrent;
    // Deletes it on the backend and drops it from the store for that account.
    std::function<QCoro::Task<void>(QString wyrleId, WorkspaceAccountMutationContext context)> deleteWyrle;
};

} // namespace quorell
