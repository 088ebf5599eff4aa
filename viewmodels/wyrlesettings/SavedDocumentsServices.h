#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class AccessibilityAnnouncer;
class NotificationBus;

// What the saved-documents views of a wyrle's connected app reach: the
// client their requests go through, who is signed in (a write is sent only
// for the user who started it), where "savedDocumentsDidChange" is posted
// and the screen reader.
struct SavedDocumentsServices
{
    APIClient &client;
    std::function<std::optional<QString>()> currentUserId;
    NotificationBus &notifications;
    AccessibilityAnnouncer &announcer;
};

} // namespace quorell
