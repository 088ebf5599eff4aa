#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class NotificationBus;
class SavedDocuments;

// What the saved-documents views of a wyrle's connected app reach: the
// saved documents of the wyrle, who is signed in (a write is sent only
// for the user who started it), where "savedDocumentsDidChange" is posted
// and the screen reader.
struct SavedDocumentsServices
{
    SavedDocuments &documents;
    std::function<std::optional<QString>()> currentUserId;
    NotificationBus &notifications;
    AccessibilityAnnouncer &announcer;
};

} // namespace quorell
