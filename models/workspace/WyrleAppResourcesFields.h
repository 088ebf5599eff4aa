/*
 * Pairs each JSON key with the struct member it fills, one list per record, for both reading and
 * writing. A member without an entry is neither read nor written, though the defaulted equality
 * still compares it. The functions are inline so that several source files can include them.
 */
#pragma once

// The wire fields of the records of WyrleAppResources.h. Only their reader, writer and
// tests include this: the files that only use the records see no Fields.h.

#include "base/json/Fields.h"
#include "models/workspace/WyrleAppResources.h"

namespace quorell {

inline auto WyrleAppResources::DriveFile::jsonFields()
{
    return json::fields(json::required("id", &DriveFile::id), json::required("name", &DriveFile::name));
}

inline auto WyrleAppResources::FigmaFolder::jsonFields()
{
    return json::fields(json::required("id", &FigmaFolder::id), json::required("name", &FigmaFolder::name));
}

inline auto WyrleAppResources::LinearTeam::jsonFields()
{
    return json::fields(json::required("id", &LinearTeam::id), json::required("name", &LinearTeam::name));
}

inline auto WyrleAppResources::SlackChannel::jsonFields()
{
    return json::fields(json::required("id", &SlackChannel::id), json::required("name", &SlackChannel::name));
}

// The label of a page is "title" on the wire and in the struct, unlike the "name" of the other
// nested records.
inline auto WyrleAppResources::NotionPage::jsonFields()
{
    return json::fields(json::required("id", &NotionPage::id), json::required("title", &NotionPage::title));
}

inline auto WyrleAppResources::NotionTaskDatabase::jsonFields()
{
    // Only "due" is optional, matching its std::optional member; a database without an assignee or
    // status column does not read.
    return json::fields(json::required("id", &NotionTaskDatabase::id),
        json::required("name", &NotionTaskDatabase::name), json::required("assignee", &NotionTaskDatabase::assignee),
        json::required("status", &NotionTaskDatabase::status), json::optional("due", &NotionTaskDatabase::due));
}

inline auto WyrleAppResources::jsonFields()
{
    // All entries are optional because each app fills only its own fields: a GitHub set may hold
    // just allowed_repos. Making one required would fail the sets of the apps that do not use it.
    return json::fields(json::optional("allowed_repos", &WyrleAppResources::allowedRepos),
        json::optional("files", &WyrleAppResources::files), json::optional("folders", &WyrleAppResources::folders),
        json::optional("teams", &WyrleAppResources::teams), json::optional("pages", &WyrleAppResources::pages),
        json::optional("task_databases", &WyrleAppResources::taskDatabases),
        json::optional("channels", &WyrleAppResources::channels),
        json::optional("include_dms", &WyrleAppResources::includeDms),
        json::optional("summary_channels", &WyrleAppResources::summaryChannels),
        json::optional("reply_channels", &WyrleAppResources::replyChannels),
        json::optional("answer_agent_id", &WyrleAppResources::answerAgentId));
}

} // namespace quorell
