#pragma once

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

    static auto jsonFields(); // RoleFields.h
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

    static auto jsonFields(); // RoleFields.h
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

    static auto jsonFields(); // RoleFields.h
    static Role fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const Role &) const = default;
};

size_t qHash(const Role &role, size_t seed = 0);

} // namespace quorell
