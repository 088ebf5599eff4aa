#pragma once

#include "base/json/Fields.h"
#include "models/common/AnyJSONValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// How an agent presents itself. All four lists are required (empty is fine).
struct RolePersona
{
    QStringList strengths{};
    QStringList values{};
    QStringList tone{};
    QStringList limitations{};

    static auto jsonFields()
    {
        return json::fields(json::required("strengths", &RolePersona::strengths),
            json::required("values", &RolePersona::values), json::required("tone", &RolePersona::tone),
            json::required("limitations", &RolePersona::limitations));
    }
    static RolePersona fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const RolePersona &) const = default;
};

size_t qHash(const RolePersona &persona, size_t seed = 0);

struct RoleSettings
{
    // Per-tool configuration as free JSON.
    std::optional<QMap<QString, AnyJSONValue>> toolConfig{};
    std::optional<QStringList> allowedTools{};
    std::optional<QStringList> collaboratorRoleIds{};
    std::optional<bool> autonomousMode{};
    std::optional<qint64> autonomousMaxSteps{};
    std::optional<RolePersona> persona{};

    static auto jsonFields()
    {
        return json::fields(json::optional("tool_config", &RoleSettings::toolConfig),
            json::optional("allowed_tools", &RoleSettings::allowedTools),
            json::optional("collaborator_role_ids", &RoleSettings::collaboratorRoleIds),
            json::optional("autonomous_mode", &RoleSettings::autonomousMode),
            json::optional("autonomous_max_steps", &RoleSettings::autonomousMaxSteps),
            json::optional("persona", &RoleSettings::persona));
    }
    static RoleSettings fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const RoleSettings &) const = default;
};

size_t qHash(const RoleSettings &settings, size_t seed = 0);

// One agent of a wyrle. Read strictly at every level: no defaults, no string
// forms. Identified by `id`; equality covers every field.
struct Role
{
    QString id{};
    QString wyrleId{};
    QString name{};
    std::optional<QString> emoji{};
    std::optional<QString> description{};
    std::optional<QString> systemPrompt{};
    std::optional<QString> model{};
    std::optional<QString> provider{};
    std::optional<QString> providerAccountId{};
    std::optional<double> temperature{};
    std::optional<qint64> maxTokens{};
    std::optional<RoleSettings> settings{};
    // The creator's user id.
    QString createdBy{};
    QDateTime createdAt{};
    QDateTime updatedAt{};
    // Unlike a wyrle's flag, absent stays absent.
    std::optional<bool> isDefault{};
    std::optional<QString> iconSymbol{};
    std::optional<QString> iconTint{};

    static auto jsonFields()
    {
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
    static Role fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const Role &) const = default;
};

size_t qHash(const Role &role, size_t seed = 0);

} // namespace quorell
