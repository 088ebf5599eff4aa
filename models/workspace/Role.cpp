/*
 * Connects roles, their settings and their personas to JSON and to hashing. Reading and writing
 * both go through each type's jsonFields() table, so a field is added there rather than here. The
 * hash functions, in contrast, list their fields by hand.
 */
#include "models/workspace/Role.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/RoleFields.h"
#include "models/common/ValueHash.h"

namespace quorell {

RolePersona RolePersona::fromJson(const json::Reader &r)
{
    return json::readFields<RolePersona>(r);
}
QJsonObject RolePersona::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const RolePersona &p, size_t seed)
{
    return hashing::hashFields(seed, p.strengths, p.values, p.tone, p.limitations);
}

RoleSettings RoleSettings::fromJson(const json::Reader &r)
{
    return json::readFields<RoleSettings>(r);
}
QJsonObject RoleSettings::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const RoleSettings &s, size_t seed)
{
    // The same six fields that equality compares; a hash may leave a field out, but must not use
    // anything equality ignores.
    return hashing::hashFields(seed, s.toolConfig, s.allowedTools, s.collaboratorRoleIds, s.autonomousMode,
        s.autonomousMaxSteps, s.persona);
}

Role Role::fromJson(const json::Reader &r)
{
    return json::readFields<Role>(r);
}
QJsonObject Role::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const Role &r, size_t seed)
{
    // Timestamps count too, so two snapshots of one role that differ only in updatedAt are
    // separate keys in a hash container.
    return hashing::hashFields(seed, r.id, r.wyrleId, r.name, r.emoji, r.description, r.systemPrompt, r.model,
        r.provider, r.providerAccountId, r.temperature, r.maxTokens, r.settings, r.createdBy, r.createdAt, r.updatedAt,
        r.isDefault, r.iconSymbol, r.iconTint);
}

} // namespace quorell
