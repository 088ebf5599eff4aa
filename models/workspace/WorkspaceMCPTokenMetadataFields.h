/*
 * Pairs JSON keys with the members they fill, for key metadata, tool calls and the mint reply. The
 * functions return a deduced type, so a source that calls one must see its body, and inline lets
 * several sources include it. Keys marked optional belong to std::optional members and required
 * ones to plain members; change both together.
 */
#pragma once

// The wire fields of the records of WorkspaceMCPTokenMetadata.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/WorkspaceMCPTokenMetadata.h"

namespace quorell {

inline auto WorkspaceMCPTokenMetadata::jsonFields()
{
    // The member for "needs_replacement" is called needsReplacementFlag because needsReplacement
    // is already the method that interprets it.
    return json::fields(json::required("id", &WorkspaceMCPTokenMetadata::id),
        json::required("wyrle_id", &WorkspaceMCPTokenMetadata::wyrleId),
        json::optional("thread_id", &WorkspaceMCPTokenMetadata::threadId),
        json::optional("label", &WorkspaceMCPTokenMetadata::label),
        json::required("scopes", &WorkspaceMCPTokenMetadata::scopes),
        json::optional("expires_at", &WorkspaceMCPTokenMetadata::expiresAt),
        json::optional("revoked_at", &WorkspaceMCPTokenMetadata::revokedAt),
        json::optional("created_at", &WorkspaceMCPTokenMetadata::createdAt),
        json::required("status", &WorkspaceMCPTokenMetadata::status),
        json::optional("token_kind", &WorkspaceMCPTokenMetadata::tokenKind),
        json::optional("scheduled_task_id", &WorkspaceMCPTokenMetadata::scheduledTaskId),
        json::optional("agent_id", &WorkspaceMCPTokenMetadata::agentId),
        json::optional("needs_replacement", &WorkspaceMCPTokenMetadata::needsReplacementFlag));
}

inline auto WorkspaceMCPToolCall::jsonFields()
{
    // "arguments" is one optional text, while "argument_names" is a required list, so a call can
    // name its arguments without carrying their values.
    return json::fields(json::required("id", &WorkspaceMCPToolCall::id),
        json::required("token_id", &WorkspaceMCPToolCall::tokenId),
        json::optional("token_label", &WorkspaceMCPToolCall::tokenLabel),
        json::required("wyrle_id", &WorkspaceMCPToolCall::wyrleId), json::required("tool", &WorkspaceMCPToolCall::tool),
        json::required("status", &WorkspaceMCPToolCall::status),
        json::optional("arguments", &WorkspaceMCPToolCall::arguments),
        json::required("argument_names", &WorkspaceMCPToolCall::argumentNames),
        json::required("created_at", &WorkspaceMCPToolCall::createdAt));
}

inline auto MintWorkspaceMCPTokenResponse::jsonFields()
{
    // This list serves the writer too, so the secret under "token" is in the object that toJson
    // returns. "expires_at" here is separate from the one inside "metadata"; nothing in this list
    // ties the two together.
    return json::fields(json::required("token", &MintWorkspaceMCPTokenResponse::token),
        json::required("server_url", &MintWorkspaceMCPTokenResponse::serverUrl),
        json::optional("expires_at", &MintWorkspaceMCPTokenResponse::expiresAt),
        json::required("metadata", &MintWorkspaceMCPTokenResponse::metadata));
}

} // namespace quorell
