#pragma once

#include "api/client/APIRequestSpec.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

// The backend's message endpoints: pure spec builders, sent by their callers
// through APIClient. Ids go into paths as one encoded segment each.
namespace MessagesAPI {

// GET "/threads/{id}/messages?limit=N[&before=cursor]" under the caller's
// policy, unchanged (the whole thread reads strictly, a page resiliently);
// "before" only for a non-empty cursor. A list of ChatMessage.
APIRequestSpec listMessagesSpec(const QString &threadId, qint64 limit, const std::optional<QString> &before,
    const EndpointPolicy &policy);
// GET "/messages/{id}", the key when it can be had, ChatMessage.
APIRequestSpec getMessageSpec(const QString &messageId);
// POST "/threads/{id}/messages" with a CreateMessageRequest; fails without
// the key. ChatMessage.
APIRequestSpec createMessageSpec(const QString &threadId);

} // namespace MessagesAPI

} // namespace quorell
