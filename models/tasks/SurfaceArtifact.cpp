/*
 * Reads, writes and hashes a thread artifact; JSON in both directions follows the one table in
 * SurfaceArtifactFields.h, while the hash lists its members by hand, so a new field must be added
 * there separately.
 */
#include "models/tasks/SurfaceArtifact.h"

#include "base/json/DescribedRecord.h"
#include "models/tasks/SurfaceArtifactFields.h"
#include "models/common/ValueHash.h"

namespace quorell {

SurfaceArtifact SurfaceArtifact::fromJson(const json::Reader &r)
{
    return json::readFields<SurfaceArtifact>(r);
}
QJsonObject SurfaceArtifact::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const SurfaceArtifact &a, size_t seed)
{
    return hashing::hashFields(seed, a.id, a.wyrleId, a.threadId, a.kind, a.title, a.body, a.status, a.payload,
        a.schemaVersion, a.createdAt, a.updatedAt);
}

} // namespace quorell
