#include "api/messages/CreateMessageRequest.h"

#include "base/json/Writer.h"

namespace quorell::MessagesAPI {

QJsonObject CreateMessageRequest::toJson() const
{
    json::Writer w;
    w.always("content", content);
    w.always("role", role);
    w.whenPresent("parent_message_id", parentMessageId);
    w.whenPresent("metadata", metadata);
    w.whenPresent("clear_wyrle_draft", clearWyrleDraft);
    return w.object();
}

} // namespace quorell::MessagesAPI
