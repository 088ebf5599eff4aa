#pragma once

#include "base/async/Cancellation.h"
#include "models/workspace/Wyrle.h"
#include "services/account/AccountHandle.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class MemoryPagesModel;
class NotificationBus;

// What a wyrle's memory screen works with; the app fills it once for every
// memory screen.
struct MemoryPagesDependencies
{
    // The shared pages every memory screen shows.
    MemoryPagesModel &model;
    AnalyticsService &analytics;
    AccessibilityAnnouncer &announcer;
    NotificationBus &notifications;
    // The account of the content the screen is made in: its user reads and
    // saves, and a save that outlives the screen tells the app only while
    // the account lasts.
    AccountHandle account;
    // The wyrle as the backend has it, sent only while userId is signed in.
    std::function<QCoro::Task<Wyrle>(QString wyrleId, std::optional<QString> userId, CancellationToken token)>
        readWyrle;
    // Saves the wyrle's instruction text as userId, then drops the cached
    // wyrle lists; fails with the request's error.
    std::function<QCoro::Task<void>(QString wyrleId, QString text, std::optional<QString> userId)> writeInstructions;
    // A wyrle changed here: wyrle-list loads begun before it drop their lists.
    std::function<void()> noteWyrleSaved;
};

} // namespace quorell
