/*
 * Builds and sends the requests for memories, document edits and memory proposals. Each sending
 * coroutine takes a spec from the matching builder, and the builders share memoryPolicy, so the
 * decode mode and the key requirement are chosen per endpoint in the spec. The decode mode has to
 * fit the client call that uses it: strictArray goes with requestArray, and allowEmptyBody with
 * EmptyResponse. The coroutines own their ids and request bodies, but hold the client by
 * reference, so it must outlive the task.
 */
#include "api/memory/MemoryAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "base/json/DescribedRecord.h"
#include "api/memory/MemoryAPIFields.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/memory/MemoryProposal.h"

namespace quorell::MemoryAPI {

namespace {

// requiresKey is true for the document edit, the pending proposals and the proposal review, and
// false for search, create, update and delete. The key is marked for inclusion in both cases; the
// flag decides whether it is also required. keyOptionalForWrite is left at its default.
EndpointPolicy memoryPolicy(APIDecodeMode mode, bool requiresKey)
{
    return {.requiresAuth = true,
        .includeEncryptionKey = true,
        .requiresEncryptionKey = requiresKey,
        .decodeMode = mode};
}

} // namespace

// This record and the next two are read and written through the generic field helpers, which keeps
// the key names out of these functions.
CreateMemoryRequest CreateMemoryRequest::fromJson(const json::Reader &r)
{
    return json::readFields<CreateMemoryRequest>(r);
}

QJsonObject CreateMemoryRequest::toJson() const
{
    return json::writeFields(*this);
}

UpdateMemoryRequest UpdateMemoryRequest::fromJson(const json::Reader &r)
{
    return json::readFields<UpdateMemoryRequest>(r);
}

QJsonObject UpdateMemoryRequest::toJson() const
{
    return json::writeFields(*this);
}

MemorySearchResponse MemorySearchResponse::fromJson(const json::Reader &r)
{
    return json::readFields<MemorySearchResponse>(r);
}

QJsonObject MemorySearchResponse::toJson() const
{
    return json::writeFields(*this);
}

QJsonObject DocumentEditRequest::toJson() const
{
    // Both texts are written even when empty, so an edit that clears the document still sends
    // "content" as an empty string.
    json::Writer w;
    w.always("content", content);
    w.always("base_content", baseContent);
    return w.object();
}

DocumentEditResult DocumentEditResult::fromJson(const json::Reader &r)
{
    // "changed" alone is required. The other two may each be unset, so a caller must test them
    // before use rather than infer them from the flag.
    return DocumentEditResult{
        .changed = r.required<bool>("changed"),
        .current = r.optional<QString>("current"),
        .memory = r.optional<Memory>("memory"),
    };
}

QString memoryPath(const QString &memoryId)
{
    return appendingEncodedPathSegment(QStringLiteral("/memory/"), memoryId);
}

APIRequestSpec memorySearchSpec(const std::optional<QString> &wyrleId, qint64 limit, qint64 offset)
{
    // An id that is present but empty is not treated as absent: encoding it throws, so the search
    // does not silently widen to the path without a wyrle.
    const QString base = wyrleId
        ? appendingEncodedPathSegment(QStringLiteral("/wyrles/"), *wyrleId) + QStringLiteral("/memory/search")
        : QStringLiteral("/memory/search");
    // arg applies to the query literal alone, not to the joined path. Were it called on the whole
    // string, an escape such as "%2F" in the encoded id would be read as placeholder 2 and
    // overwritten by the offset. For id "w1", limit 20 and offset 40 the result is
    // "/wyrles/w1/memory/search?limit=20&offset=40".
    return {.path = base + QStringLiteral("?limit=%1&offset=%2").arg(limit).arg(offset),
        .method = HTTPMethod::get,
        .policy = memoryPolicy(APIDecodeMode::strict, false)};
}

APIRequestSpec createMemorySpec()
{
    return {.path = QStringLiteral("/memory"),
        .method = HTTPMethod::post,
        .policy = memoryPolicy(APIDecodeMode::strict, false)};
}

APIRequestSpec updateMemorySpec(const QString &memoryId)
{
    return {.path = memoryPath(memoryId),
        .method = HTTPMethod::patch,
        .policy = memoryPolicy(APIDecodeMode::strict, false)};
}

APIRequestSpec deleteMemorySpec(const QString &memoryId)
{
    return {.path = memoryPath(memoryId),
        .method = HTTPMethod::delete_,
        .policy = memoryPolicy(APIDecodeMode::allowEmptyBody, false)};
}

APIRequestSpec documentEditSpec(const QString &memoryId)
{
    return {.path = memoryPath(memoryId) + QStringLiteral("/document-edit"),
        .method = HTTPMethod::post,
        .policy = memoryPolicy(APIDecodeMode::strict, true)};
}

APIRequestSpec pendingProposalsSpec()
{
    // The filter is fixed in the path, so proposals already decided are not asked for.
    return {.path = QStringLiteral("/memory/proposals?status_filter=pending"),
        .method = HTTPMethod::get,
        .policy = memoryPolicy(APIDecodeMode::strictArray, true)};
}

APIRequestSpec memoryProposalReviewSpec(const QString &proposalId)
{
    return {.path = appendingEncodedPathSegment(QStringLiteral("/memory/proposals/"), proposalId)
            + QStringLiteral("/review"),
        .method = HTTPMethod::post,
        .policy = memoryPolicy(APIDecodeMode::strict, true)};
}

QCoro::Task<Memory> sendCreateMemory(CreateMemoryRequest request, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    // The request lives in the coroutine's frame, so it stays valid while the call is suspended,
    // even if the caller's own object is gone.
    co_return co_await client.request<Memory>(createMemorySpec(), request,
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), std::move(token));
}

QCoro::Task<void> sendDeleteMemory(QString memoryId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    // An id that cannot stand as one path segment throws here, so a delete is never sent to the
    // bare "/memory/" path.
    const APIRequestSpec spec = deleteMemorySpec(memoryId);
    co_await client.request<EmptyResponse>(spec, APIClient::RequestOptions::boundTo(std::move(expectedUserId)),
        std::move(token));
}

QCoro::Task<MemorySearchResponse> searchMemory(std::optional<QString> wyrleId, qint64 limit, qint64 offset,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = memorySearchSpec(wyrleId, limit, offset);
    // When an expected user is given, the request is sent only while that user is signed in, so a
    // search begun for one account does not run under the next.
    co_return co_await client.request<MemorySearchResponse>(spec,
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), std::move(token));
}

QCoro::Task<Memory> updateMemory(QString memoryId, UpdateMemoryRequest request, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = updateMemorySpec(memoryId);
    co_return co_await client.request<Memory>(spec, request,
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), std::move(token));
}

QCoro::Task<DocumentEditResult> editDocument(QString memoryId, DocumentEditRequest request,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = documentEditSpec(memoryId);
    co_return co_await client.request<DocumentEditResult>(spec, request,
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), std::move(token));
}

QCoro::Task<QList<MemoryProposal>> listPendingProposals(std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    // requestArray takes the expected user id directly, which is why boundTo is not used here as
    // it is in the other calls.
    co_return co_await client.requestArray<MemoryProposal>(pendingProposalsSpec(), std::move(expectedUserId),
        std::move(token));
}

QCoro::Task<MemoryProposal> reviewProposal(QString proposalId, bool approve, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = memoryProposalReviewSpec(proposalId);
    // Approval and rejection share one endpoint and differ only in this body, so passing the wrong
    // flag still makes a valid request with the opposite decision.
    const MemoryProposalReviewRequest body = MemoryProposalReviewRequest::decision(approve);
    co_return co_await client.request<MemoryProposal>(spec, body,
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), std::move(token));
}

} // namespace quorell::MemoryAPI
