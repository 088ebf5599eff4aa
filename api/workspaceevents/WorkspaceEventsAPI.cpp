/*
 * Sends one workspace event and decodes what the backend made of it. sendEvent posts the request,
 * whose toJson gives the body, and the reply is read through WorkspaceEventResponse::fromJson,
 * which in turn needs the action type's fromJson for its list. The JSON names are spelled out by
 * hand in these functions, so a new field must be added both to its struct and here.
 */
#include "api/workspaceevents/WorkspaceEventsAPI.h"

#include "api/client/APIClient.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell::WorkspaceEventsAPI {

// Fields written with always are part of each body, so a false autoApply is sent as an explicit
// false; an unset optional leaves its name out altogether.
QJsonObject WorkspaceEventRequest::toJson() const
{
    json::Writer w;
    w.always("thread_id", threadId);
    w.always("modality", modality);
    w.whenPresent("transcript", transcript);
    w.whenPresent("audio_file_id", audioFileId);
    w.whenPresent("provider_account_id", providerAccountId);
    w.whenPresent("metadata", metadata);
    w.always("auto_apply", autoApply);
    return w.object();
}

// The identifying and descriptive fields must be present, while the artifact, execution and error
// fields may be absent and then stay unset.
WorkspaceEventActionResult WorkspaceEventActionResult::fromJson(const json::Reader &r)
{
    return WorkspaceEventActionResult{
        .proposalId = r.required<QString>("proposal_id"),
        .actionType = r.required<QString>("action_type"),
        .riskLevel = r.required<QString>("risk_level"),
        .status = r.required<QString>("status"),
        .summary = r.required<QString>("summary"),
        .artifactId = r.optional<QString>("artifact_id"),
        .executionId = r.optional<QString>("execution_id"),
        .error = r.optional<QString>("error"),
    };
}

WorkspaceEventResponse WorkspaceEventResponse::fromJson(const json::Reader &r)
{
    // The transcript is required in the reply although it is optional in the request. Moving a
    // field from required to optional also means changing its type in the struct.
    return WorkspaceEventResponse{
        .eventId = r.required<QString>("event_id"),
        .threadId = r.required<QString>("thread_id"),
        .modality = r.required<QString>("modality"),
        .surfaceType = r.required<QString>("surface_type"),
        .status = r.required<QString>("status"),
        .transcript = r.required<QString>("transcript"),
        .confidence = r.required<double>("confidence"),
        .actions = r.required<QList<WorkspaceEventActionResult>>("actions"),
        .routingDecision = r.required<QString>("routing_decision"),
        .shouldStartAgentTurn = r.required<bool>("should_start_agent_turn"),
        .confirmationMessageId = r.optional<QString>("confirmation_message_id"),
        .confirmationText = r.optional<QString>("confirmation_text"),
        .requiresConfirmation = r.required<bool>("requires_confirmation"),
        .intent = r.optional<QMap<QString, AnyCodable>>("intent"),
    };
}

APIRequestSpec sendEventSpec()
{
    return {.path = QStringLiteral("/workspace/events"),
        .method = HTTPMethod::post,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<WorkspaceEventResponse> sendEvent(WorkspaceEventRequest request, std::optional<QString> expectedUserID,
    APIClient &client, CancellationToken token)
{
    // Binds the event to the account it was made in, when the caller names one.
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(expectedUserID));
    co_return co_await client.request<WorkspaceEventResponse>(sendEventSpec(), request, std::move(options),
        std::move(token));
}

} // namespace quorell::WorkspaceEventsAPI
