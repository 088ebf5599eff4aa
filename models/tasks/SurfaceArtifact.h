#pragma once

#include "base/json/RawValue.h"
#include "models/common/AnyJSONValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <array>
#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// What an artifact of a thread is; any other text fails the artifact.
enum class SurfaceArtifactKind { task, decision };

constexpr auto rawValues(SurfaceArtifactKind)
{
    using K = SurfaceArtifactKind;
    return std::to_array<json::RawValue<K>>({{K::task, "task"}, {K::decision, "decision"}});
}

// An item the backend made from a thread, such as a created task. Identified
// by id; status and payload are the backend's and passed through.
struct SurfaceArtifact
{
    QString id{};
    std::optional<QString> wyrleId{};
    std::optional<QString> threadId{};
    SurfaceArtifactKind kind{SurfaceArtifactKind::task};
    std::optional<QString> title{};
    std::optional<QString> body{};
    std::optional<QString> status{};
    QMap<QString, AnyJSONValue> payload{};
    qint64 schemaVersion{0};
    QDateTime createdAt{};
    std::optional<QDateTime> updatedAt{};

    static auto jsonFields(); // SurfaceArtifactFields.h
    static SurfaceArtifact fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const SurfaceArtifact &) const = default;
};

size_t qHash(const SurfaceArtifact &artifact, size_t seed = 0);

} // namespace quorell
