#pragma once

// The wire fields of the records of Memory.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/memory/Memory.h"

namespace quorell {

inline auto Memory::jsonFields()
{
    return json::fields(json::required("id", &Memory::id), json::optional("wyrle_id", &Memory::wyrleId),
        json::optional("user_id", &Memory::userId), json::optional("agent_role_id", &Memory::roleId),
        json::required("scope", &Memory::scope), json::optional("title", &Memory::title),
        json::required("content", &Memory::content), json::optional("tags", &Memory::tags),
        json::required("pinned", &Memory::isPinned), json::required("approved", &Memory::isApproved),
        json::required("created_at", &Memory::createdAt), json::optional("updated_at", &Memory::updatedAt),
        json::optional("file_attachment_ids", &Memory::fileAttachmentIds),
        json::optional("saved_document_id", &Memory::savedDocumentId),
        json::optional("unreadable", &Memory::unreadable));
}

} // namespace quorell
