#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>

namespace quorell {

namespace json {
class Reader;
}

enum class WyrleType { personal, shared };
constexpr auto rawValues(WyrleType)
{
    return std::to_array<json::RawValue<WyrleType>>({{WyrleType::personal, "personal"}, {WyrleType::shared, "shared"}});
}

size_t qHash(WyrleType type, size_t seed = 0);

// The settings a wyrle carries; every field is optional and stays absent when
// the backend leaves it out.
struct WyrleSettings
{
    std::optional<QMap<QString, QString>> defaultMemoryPolicy{};
    std::optional<QMap<QString, double>> budgetCaps{};
    std::optional<bool> autoRouteEnabled{};
    std::optional<QStringList> preferredSurfaces{};
    std::optional<bool> notificationPrivacy{};

    static auto jsonFields(); // WyrleFields.h
    static WyrleSettings fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const WyrleSettings &) const = default;
};

size_t qHash(const WyrleSettings &settings, size_t seed = 0);

// One workspace of people and agents, as the backend returns it. Identified by
// `id`; equality covers every field.
struct Wyrle
{
    QString id{};
    QString name{};
    // Only the exact text "shared" reads as shared; anything else is personal.
    WyrleType wyrleType{WyrleType::personal};
    std::optional<QString> iconSymbol{};
    std::optional<QString> iconTint{};
    std::optional<QString> modelContext{};
    QString ownerId{};
    std::optional<QString> tenantId{};
    std::optional<QString> avatar{};
    QStringList memberIds{};
    qint64 threadCount{0};
    // Arrives as an object or as its JSON text; unreadable settings are absent
    // and never fail the wyrle.
    std::optional<WyrleSettings> settings{};
    bool isDefault{false};
    QDateTime createdAt{};
    QDateTime updatedAt{};

    static Wyrle fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const Wyrle &) const = default;
};

size_t qHash(const Wyrle &wyrle, size_t seed = 0);

} // namespace quorell
