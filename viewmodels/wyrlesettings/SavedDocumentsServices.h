#pragma once

#include "services/account/AccountHandle.h"

namespace quorell {

class AccessibilityAnnouncer;
class NotificationBus;
class SavedDocuments;

// What the saved-documents views of a wyrle's connected app reach: the
// saved documents of the wyrle, the account of the content they are made in
// (its user sends every call; a write that outlives its view tells the app
// only while the account lasts), where "savedDocumentsDidChange" is posted
// and the screen reader.
struct SavedDocumentsServices
{
    SavedDocuments &documents;
    AccountHandle account;
    NotificationBus &notifications;
    AccessibilityAnnouncer &announcer;
};

} // namespace quorell
