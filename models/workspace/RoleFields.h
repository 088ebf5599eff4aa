/*
 * Maps the members of a role, its settings and its persona to their JSON keys, one table per type.
 * Role.cpp uses these tables for both reading and writing, so changing a key string here changes
 * both directions at once. The functions return auto, so their definitions must be visible before
 * they are called; being inline, they can be included in several source files.
 */
#pragma once

// The wire fields of the records of Role.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/Role.h"

namespace quorell {

inline auto RolePersona::jsonFields()
{
    // Every list must be present, so a persona without "tone" is not accepted, while one with an
    // empty "tone" list is.
    return json::fields(json::required("strengths", &RolePersona::strengths),
        json::required("values", &RolePersona::values), json::required("tone", &RolePersona::tone),
        json::required("limitations", &RolePersona::limitations));
}

inline auto RoleSettings::jsonFields()
{
    // Each setting may be missing on its own. A persona that is present must still satisfy its own
    // table above.
    return json::fields(json::optional("tool_config", &RoleSettings::toolConfig),
        json::optional("allowed_tools", &RoleSettings::allowedTools),
        json::optional("collaborator_role_ids", &RoleSettings::collaboratorRoleIds),
        json::optional("autonomous_mode", &RoleSettings::autonomousMode),
        json::optional("autonomous_max_steps", &RoleSettings::autonomousMaxSteps),
        json::optional("persona", &RoleSettings::persona));
}

inline auto Role::jsonFields()
{
    // The required entries are exactly the members that are not std::optional; keep the two in
    // step when a member's type changes.
    return json::fields(json::required("id", &Role::id), json::required("wyrle_id", &Role::wyrleId),
        json::required("name", &Role::name), json::optional("emoji", &Role::emoji),
        json::optional("description", &Role::description), json::optional("system_prompt", &Role::systemPrompt),
        json::optional("model", &Role::model), json::optional("provider", &Role::provider),
        json::optional("provider_account_id", &Role::providerAccountId),
        json::optional("temperature", &Role::temperature), json::optional("max_tokens", &Role::maxTokens),
        json::optional("settings", &Role::settings), json::required("created_by", &Role::createdBy),
        json::required("created_at", &Role::createdAt), json::required("updated_at", &Role::updatedAt),
        json::optional("is_default", &Role::isDefault), json::optional("icon_symbol", &Role::iconSymbol),
        json::optional("icon_tint", &Role::iconTint));
}

} // namespace quorell
