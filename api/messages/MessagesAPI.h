#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;
struct ChatMessage;

// The backend's message endpoints: pure builders and the operations that
// send them. Ids go into paths as one encoded segment each; every operation
// is sent only while expectedUserId is signed in.
namespace MessagesAPI {

struct CreateMessageRequest;

// GET "/threads/{id}/messages?limit=N[&before=cursor]" under the caller's
// policy, unchanged (the whole thread reads strictly, a page resiliently);
// "before" only for a non-empty cursor. A list of ChatMessage.
APIRequestSpec listMessagesSpec(const QString &threadId, qint64 limit, const std::optional<QString> &before,
    const EndpointPolicy &policy);
// Read with the key when it can be had, under the given array mode.
QCoro::Task<QList<ChatMessage>> listMessages(QString threadId, qint64 limit, std::optional<QString> before,
    APIDecodeMode mode, QString expectedUserId, APIClient &client, CancellationToken token = {});
// GET "/messages/{id}", the key when it can be had, ChatMessage.
APIRequestSpec getMessageSpec(const QString &messageId);
QCoro::Task<ChatMessage> fetchMessage(QString messageId, QString expectedUserId, APIClient &client,
    CancellationToken token = {});
// POST "/threads/{id}/messages" with a CreateMessageRequest; fails without
// the key. ChatMessage.
APIRequestSpec createMessageSpec(const QString &threadId);
QCoro::Task<ChatMessage> createMessage(QString threadId, CreateMessageRequest request, QString expectedUserId,
    APIClient &client, CancellationToken token = {});

} // namespace MessagesAPI

} // namespace quorell
