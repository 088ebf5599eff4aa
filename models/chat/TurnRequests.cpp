/*
 * Builds the JSON bodies of the turn endpoints. Each toJson fills a fresh json::Writer and returns
 * its object: always() writes the key whatever the value, whenPresent() leaves the key out while
 * the optional is unset. Which of the two a field uses is therefore part of the wire format.
 */
#include "models/chat/TurnRequests.h"

#include "base/json/Writer.h"

namespace quorell::TurnsAPI {

// With no optional set, the body has just thread_id, message and from_composer. An empty message
// is still written, which the case with request_message_id relies on.
QJsonObject StartTurnRequest::toJson() const
{
    json::Writer w;
    w.always("thread_id", threadId);
    w.whenPresent("role_id", roleId);
    w.always("message", message);
    w.whenPresent("file_attachment_ids", attachmentIds);
    w.whenPresent("ephemeral_context", ephemeralContext);
    w.whenPresent("parent_message_id", parentMessageId);
    w.whenPresent("client_message_id", clientMessageId);
    w.whenPresent("draft_typed_at", draftTypedAt);
    // Three states reach the server here: no key, false and true. The steered request below has a
    // plain bool and sends one of two.
    w.whenPresent("keep_draft", keepDraft);
    w.whenPresent("client_now", clientNow);
    w.whenPresent("clear_wyrle_draft", clearWyrleDraft);
    w.always("from_composer", fromComposer);
    w.whenPresent("request_message_id", requestMessageId);
    return w.object();
}

QJsonObject SteeredTurnRequest::toJson() const
{
    json::Writer w;
    w.always("thread_id", threadId);
    w.whenPresent("role_id", roleId);
    w.always("message", message);
    w.whenPresent("file_attachment_ids", attachmentIds);
    w.whenPresent("ephemeral_context", ephemeralContext);
    w.whenPresent("steered_from_turn_id", steeredFromTurnId);
    w.whenPresent("parent_message_id", parentMessageId);
    w.whenPresent("client_message_id", clientMessageId);
    w.always("keep_draft", keepDraft);
    w.always("from_composer", fromComposer);
    return w.object();
}

QJsonObject AnswerTurnRequest::toJson() const
{
    json::Writer w;
    w.always("answer", answer);
    return w.object();
}

QJsonObject CancelTurnRequest::toJson() const
{
    json::Writer w;
    w.always("platform", platform);
    return w.object();
}

// Only run_id can be left out. An expectedVersion of 0 or a resolveAll of false is sent as such,
// not dropped as a default.
QJsonObject TurnApprovalRequest::toJson() const
{
    json::Writer w;
    w.always("choice", choice);
    w.always("resolve_all", resolveAll);
    w.always("expected_evidence_version", expectedVersion);
    w.whenPresent("run_id", runId);
    w.always("platform", platform);
    return w.object();
}

} // namespace quorell::TurnsAPI
