/*
 * Fetches the Slack reply drafts that wait for a decision and posts the user's verdict on one of
 * them. Both requests take their policy from one helper and differ in path, method and decode
 * mode.
 */
#include "api/slack/SlackDraftsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "models/slack/SlackDraft.h"

namespace quorell::SlackDraftsAPI {

namespace {

EndpointPolicy slackDraftsPolicy(APIDecodeMode mode)
{
    // With both key flags set the key is a precondition, for the read as well as for the decision.
    return {.requiresAuth = true, .includeEncryptionKey = true, .requiresEncryptionKey = true, .decodeMode = mode};
}

} // namespace

APIRequestSpec pendingSlackDraftsSpec()
{
    return {.path = QStringLiteral("/slack/drafts"),
        .method = HTTPMethod::get,
        .policy = slackDraftsPolicy(APIDecodeMode::strictArray)};
}

QCoro::Task<QList<SlackDraft>> pendingSlackDrafts(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    co_return co_await client.requestArray<SlackDraft>(pendingSlackDraftsSpec(), std::move(expectedUserId),
        std::move(token));
}

APIRequestSpec slackDraftDecisionSpec(const QString &draftId, bool approve)
{
    // The verdict is carried by the path alone: draft d1 is approved at /slack/drafts/d1/approve
    // and declined at /slack/drafts/d1/decline.
    return {.path = appendingEncodedPathSegment(QStringLiteral("/slack/drafts/"), draftId)
            + (approve ? QStringLiteral("/approve") : QStringLiteral("/decline")),
        .method = HTTPMethod::post,
        .policy = slackDraftsPolicy(APIDecodeMode::strict)};
}

QCoro::Task<SlackDraftResult> decideSlackDraft(QString draftId, bool approve, QString expectedUserId, APIClient &client,
    CancellationToken token)
{
    const APIRequestSpec spec = slackDraftDecisionSpec(draftId, approve);
    co_return co_await client.request<SlackDraftResult>(spec,
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), std::move(token));
}

} // namespace quorell::SlackDraftsAPI
