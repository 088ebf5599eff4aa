#include "models/tasks/SurfaceArtifact.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

SurfaceArtifact SurfaceArtifact::fromJson(const json::Reader &r)
{
    return SurfaceArtifact{
        .id = r.required<QString>("id"),
        .wyrleId = r.optional<QString>("wyrle_id"),
        .threadId = r.optional<QString>("thread_id"),
        .kind = r.required<SurfaceArtifactKind>("kind"),
        .title = r.optional<QString>("title"),
        .body = r.optional<QString>("body"),
        .status = r.optional<QString>("status"),
        .payload = r.required<QMap<QString, AnyJSONValue>>("payload"),
        .schemaVersion = r.required<qint64>("schema_version"),
        .createdAt = r.required<QDateTime>("created_at"),
        .updatedAt = r.optional<QDateTime>("updated_at"),
    };
}

QJsonObject SurfaceArtifact::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.whenPresent("wyrle_id", wyrleId);
    w.whenPresent("thread_id", threadId);
    w.always("kind", kind);
    w.whenPresent("title", title);
    w.whenPresent("body", body);
    w.whenPresent("status", status);
    w.always("payload", payload);
    w.always("schema_version", schemaVersion);
    w.always("created_at", createdAt);
    w.whenPresent("updated_at", updatedAt);
    return w.object();
}

size_t qHash(const SurfaceArtifact &a, size_t seed)
{
    return hashing::hashFields(seed, a.id, a.wyrleId, a.threadId, a.kind, a.title, a.body, a.status, a.payload,
                               a.schemaVersion, a.createdAt, a.updatedAt);
}

} // namespace quorell
