#pragma once

// The wire fields of the records of MemoryAPI.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "api/memory/MemoryAPI.h"

namespace quorell {
namespace MemoryAPI {

inline auto CreateMemoryRequest::jsonFields()
{
    return json::fields(json::optional("wyrle_id", &CreateMemoryRequest::wyrleId),
        json::required("scope", &CreateMemoryRequest::scope), json::optional("title", &CreateMemoryRequest::title),
        json::required("content", &CreateMemoryRequest::content), json::optional("tags", &CreateMemoryRequest::tags),
        json::optional("source_message_id", &CreateMemoryRequest::sourceMessageId),
        json::required("is_pinned", &CreateMemoryRequest::isPinned),
        json::optional("file_attachment_ids", &CreateMemoryRequest::fileAttachmentIds));
}

inline auto UpdateMemoryRequest::jsonFields()
{
    return json::fields(json::optional("title", &UpdateMemoryRequest::title),
        json::optional("content", &UpdateMemoryRequest::content), json::optional("tags", &UpdateMemoryRequest::tags),
        json::optional("scope", &UpdateMemoryRequest::scope),
        json::optional("is_pinned", &UpdateMemoryRequest::isPinned),
        json::optional("file_attachment_ids", &UpdateMemoryRequest::fileAttachmentIds));
}

inline auto MemorySearchResponse::jsonFields()
{
    return json::fields(json::required("chunks", &MemorySearchResponse::chunks),
        json::required("total_count", &MemorySearchResponse::totalCount));
}

} // namespace MemoryAPI
} // namespace quorell
