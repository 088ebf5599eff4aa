#pragma once

// The wire fields of the records of TaskMention.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/tasks/TaskMention.h"

namespace quorell {

inline auto TaskMention::jsonFields()
{
    return json::fields(json::required("key", &TaskMention::key), json::required("app", &TaskMention::app),
        json::required("wyrle_id", &TaskMention::wyrleId), json::required("kind", &TaskMention::kind),
        json::required("title", &TaskMention::title), json::required("reference", &TaskMention::reference),
        json::required("scope", &TaskMention::scope), json::required("url", &TaskMention::url),
        json::optional("author_name", &TaskMention::authorName), json::optional("text", &TaskMention::text),
        json::required("at", &TaskMention::at));
}

inline auto TaskMentionsIncomplete::jsonFields()
{
    return json::fields(json::required("app", &TaskMentionsIncomplete::app),
        json::required("reason", &TaskMentionsIncomplete::reason),
        json::optional("unchecked", &TaskMentionsIncomplete::unchecked));
}

inline auto TaskMentions::jsonFields()
{
    return json::fields(json::required("mentions", &TaskMentions::mentions),
        json::required("incomplete", &TaskMentions::incomplete));
}

} // namespace quorell
