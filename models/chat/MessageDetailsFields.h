#pragma once

// The wire fields of the records of MessageDetails.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/chat/MessageDetails.h"

namespace quorell {

inline auto FileAttachmentDetail::jsonFields()
{
    return json::fields(json::required("id", &FileAttachmentDetail::id),
        json::required("name", &FileAttachmentDetail::name),
        json::optional("mimeType", &FileAttachmentDetail::mimeType),
        json::optional("sizeBytes", &FileAttachmentDetail::sizeBytes),
        json::optional("width", &FileAttachmentDetail::width), json::optional("height", &FileAttachmentDetail::height),
        json::optional("url", &FileAttachmentDetail::url));
}

inline auto ParsedImage::jsonFields()
{
    return json::fields(json::required("id", &ParsedImage::id), json::required("url", &ParsedImage::url),
        json::optional("alt", &ParsedImage::alt));
}

inline auto ToolCallDetail::jsonFields()
{
    return json::fields(json::required("id", &ToolCallDetail::id), json::required("name", &ToolCallDetail::name),
        json::required("args", &ToolCallDetail::args), json::optional("result", &ToolCallDetail::result),
        json::optional("error", &ToolCallDetail::error), json::required("status", &ToolCallDetail::status));
}

} // namespace quorell
