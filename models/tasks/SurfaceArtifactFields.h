#pragma once

// The wire fields of the records of SurfaceArtifact.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/tasks/SurfaceArtifact.h"

namespace quorell {

inline auto SurfaceArtifact::jsonFields()
{
    return json::fields(json::required("id", &SurfaceArtifact::id),
        json::optional("wyrle_id", &SurfaceArtifact::wyrleId), json::optional("thread_id", &SurfaceArtifact::threadId),
        json::required("kind", &SurfaceArtifact::kind), json::optional("title", &SurfaceArtifact::title),
        json::optional("body", &SurfaceArtifact::body), json::optional("status", &SurfaceArtifact::status),
        json::required("payload", &SurfaceArtifact::payload),
        json::required("schema_version", &SurfaceArtifact::schemaVersion),
        json::required("created_at", &SurfaceArtifact::createdAt),
        json::optional("updated_at", &SurfaceArtifact::updatedAt));
}

} // namespace quorell
