/*
 * Reads the list of shared Notion pages from JSON, each entry through NotionPageChoice::fromJson.
 */
#include "models/workspace/NotionPageList.h"

#include "base/json/Reader.h"

namespace quorell {

NotionPageChoice NotionPageChoice::fromJson(const json::Reader &r)
{
    // Only the parent is optional, since a page at the top has none.
    return NotionPageChoice{
        .id = r.required<QString>("id"),
        .title = r.required<QString>("title"),
        .parentId = r.optional<QString>("parent_id"),
    };
}

NotionPageList NotionPageList::fromJson(const json::Reader &r)
{
    return NotionPageList{.pages = r.required<QList<NotionPageChoice>>("pages"), .more = r.required<bool>("more")};
}

} // namespace quorell
