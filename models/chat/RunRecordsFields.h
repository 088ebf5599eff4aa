#pragma once

// The wire fields of the records of RunRecords.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/chat/RunRecords.h"

namespace quorell {

inline auto RunArtifact::jsonFields()
{
    return json::fields(json::required("artifact_id", &RunArtifact::artifactId),
        json::required("kind", &RunArtifact::kind), json::optional("title", &RunArtifact::title),
        json::optional("name", &RunArtifact::name), json::optional("url", &RunArtifact::url),
        json::optional("number", &RunArtifact::number), json::optional("repo", &RunArtifact::repo),
        json::optional("head", &RunArtifact::head), json::optional("base", &RunArtifact::base),
        json::optional("state", &RunArtifact::state));
}

} // namespace quorell
