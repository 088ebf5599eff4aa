#pragma once

// The wire fields of the records of WorkspaceBootstrapAPI.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "api/bootstrap/WorkspaceBootstrapAPI.h"

namespace quorell {
namespace WorkspaceBootstrapAPI {

inline auto HubSummary::jsonFields()
{
    return json::fields(json::required("memory_chunk_count", &HubSummary::memoryChunkCount),
        json::required("pending_proposal_count", &HubSummary::pendingProposalCount));
}

} // namespace WorkspaceBootstrapAPI
} // namespace quorell
