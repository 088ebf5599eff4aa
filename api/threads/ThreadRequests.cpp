/*
 * Turns the thread request structs into JSON bodies and reads the search reply back. Fields
 * written with always appear in every body of their type; those written with whenPresent depend on
 * the optional holding a value.
 */
#include "api/threads/ThreadRequests.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell::ThreadsAPI {

QJsonObject CreateThreadRequest::toJson() const
{
    json::Writer w;
    w.always("wyrle_id", wyrleId);
    w.whenPresent("title", title);
    w.whenPresent("agent_id", agentId);
    w.whenPresent("participant_user_ids", participantUserIds);
    return w.object();
}

QJsonObject UpdateThreadRequest::toJson() const
{
    // Presence counts, not truth: isPinned = false is written as false, while an empty optional
    // leaves the key out.
    json::Writer w;
    w.whenPresent("title", title);
    w.whenPresent("agent_id", agentId);
    w.whenPresent("is_pinned", isPinned);
    w.whenPresent("is_archived", isArchived);
    return w.object();
}

QJsonObject SearchThreadsRequest::toJson() const
{
    json::Writer w;
    w.always("query", query);
    w.always("wyrle_id", wyrleId);
    w.always("include_archived", includeArchived);
    return w.object();
}

SearchThreadsResponse SearchThreadsResponse::fromJson(const json::Reader &r)
{
    // A reply without "results" fails instead of passing for a search with no hits.
    return SearchThreadsResponse{.results = r.required<QList<ThreadSearchResult>>("results")};
}

QJsonObject AddThreadParticipantRequest::toJson() const
{
    json::Writer w;
    w.always("user_id", userId);
    return w.object();
}

} // namespace quorell::ThreadsAPI
