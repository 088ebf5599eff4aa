#include "models/workspace/Role.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

RolePersona RolePersona::fromJson(const json::Reader &r)
{
    return RolePersona{
        .strengths = r.required<QStringList>("strengths"),
        .values = r.required<QStringList>("values"),
        .tone = r.required<QStringList>("tone"),
        .limitations = r.required<QStringList>("limitations"),
    };
}

QJsonObject RolePersona::toJson() const
{
    json::Writer w;
    w.always("strengths", strengths);
    w.always("values", values);
    w.always("tone", tone);
    w.always("limitations", limitations);
    return w.object();
}

size_t qHash(const RolePersona &p, size_t seed)
{
    return hashing::hashFields(seed, p.strengths, p.values, p.tone, p.limitations);
}

RoleSettings RoleSettings::fromJson(const json::Reader &r)
{
    return RoleSettings{
        .toolConfig = r.optional<QMap<QString, AnyJSONValue>>("tool_config"),
        .allowedTools = r.optional<QStringList>("allowed_tools"),
        .collaboratorRoleIds = r.optional<QStringList>("collaborator_role_ids"),
        .autonomousMode = r.optional<bool>("autonomous_mode"),
        .autonomousMaxSteps = r.optional<qint64>("autonomous_max_steps"),
        .persona = r.optional<RolePersona>("persona"),
    };
}

QJsonObject RoleSettings::toJson() const
{
    json::Writer w;
    w.whenPresent("tool_config", toolConfig);
    w.whenPresent("allowed_tools", allowedTools);
    w.whenPresent("collaborator_role_ids", collaboratorRoleIds);
    w.whenPresent("autonomous_mode", autonomousMode);
    w.whenPresent("autonomous_max_steps", autonomousMaxSteps);
    w.whenPresent("persona", persona);
    return w.object();
}

size_t qHash(const RoleSettings &s, size_t seed)
{
    return hashing::hashFields(seed, s.toolConfig, s.allowedTools, s.collaboratorRoleIds, s.autonomousMode,
                               s.autonomousMaxSteps, s.persona);
}

Role Role::fromJson(const json::Reader &r)
{
    return Role{
        .id = r.required<QString>("id"),
        .wyrleId = r.required<QString>("wyrle_id"),
        .name = r.required<QString>("name"),
        .emoji = r.optional<QString>("emoji"),
        .description = r.optional<QString>("description"),
        .systemPrompt = r.optional<QString>("system_prompt"),
        .model = r.optional<QString>("model"),
        .provider = r.optional<QString>("provider"),
        .providerAccountId = r.optional<QString>("provider_account_id"),
        .temperature = r.optional<double>("temperature"),
        .maxTokens = r.optional<qint64>("max_tokens"),
        .settings = r.optional<RoleSettings>("settings"),
        .createdBy = r.required<QString>("created_by"),
        .createdAt = r.required<QDateTime>("created_at"),
        .updatedAt = r.required<QDateTime>("updated_at"),
        .isDefault = r.optional<bool>("is_default"),
        .iconSymbol = r.optional<QString>("icon_symbol"),
        .iconTint = r.optional<QString>("icon_tint"),
    };
}

QJsonObject Role::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("wyrle_id", wyrleId);
    w.always("name", name);
    w.whenPresent("emoji", emoji);
    w.whenPresent("description", description);
    w.whenPresent("system_prompt", systemPrompt);
    w.whenPresent("model", model);
    w.whenPresent("provider", provider);
    w.whenPresent("provider_account_id", providerAccountId);
    w.whenPresent("temperature", temperature);
    w.whenPresent("max_tokens", maxTokens);
    w.whenPresent("settings", settings);
    w.always("created_by", createdBy);
    w.always("created_at", createdAt);
    w.always("updated_at", updatedAt);
    w.whenPresent("is_default", isDefault);
    w.whenPresent("icon_symbol", iconSymbol);
    w.whenPresent("icon_tint", iconTint);
    return w.object();
}

size_t qHash(const Role &r, size_t seed)
{
    return hashing::hashFields(seed, r.id, r.wyrleId, r.name, r.emoji, r.description, r.systemPrompt, r.model,
                               r.provider, r.providerAccountId, r.temperature, r.maxTokens, r.settings,
                               r.createdBy, r.createdAt, r.updatedAt, r.isDefault, r.iconSymbol, r.iconTint);
}

} // namespace quorell
