/*
 * Reads and changes the saved documents of one wyrle. Each coroutine builds its spec from the
 * wyrle id, passes the expected user along to the client and awaits the decoded reply. Preview and
 * save send the same body except for the expected memory count, which goes out only when saving.
 * The paths all grow from documentsPath(), so the wyrle id is encoded in one way throughout.
 */
#include "api/documents/SavedDocumentsAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/client/EmptyResponse.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell::SavedDocumentsAPI {

namespace {

// Shared by all five specs: auth and the encryption key are asked for each time, and only the
// decode mode varies.
EndpointPolicy savedDocumentsPolicy(APIDecodeMode mode)
{
    return {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = mode};
}

// The refresh reply: how many documents the server saved again.
struct SavedDocumentsRefresh
{
    qint64 saved = 0;

    static SavedDocumentsRefresh fromJson(const json::Reader &r) { return {.saved = r.required<qint64>("saved")}; }
};

} // namespace

// Takes over the source's fields in one place, so that a preview and a later save of the same
// source name the document identically.
DocumentRequest DocumentRequest::of(const SavedDocumentSource &source, std::optional<qint64> expectedMemories)
{
    return {.provider = source.provider,
        .id = source.id,
        .includeSubpages = source.includeSubpages,
        .expectedMemories = expectedMemories};
}

QJsonObject DocumentRequest::toJson() const
{
    json::Writer w;
    w.always("provider", provider);
    w.always("id", id);
    w.always("include_subpages", includeSubpages);
    // A preview has no count, so this key is optional. A count of 0 is still a value and differs
    // from nothing.
    w.whenPresent("expected_memories", expectedMemories);
    return w.object();
}

// For wyrle "w1" this is "/wyrles/w1/saved-documents". Only the id goes through the encoding; the
// suffix is added afterwards, so its slash stays a separator.
QString documentsPath(const QString &wyrleId)
{
    return appendingEncodedPathSegment(QStringLiteral("/wyrles/"), wyrleId) + QStringLiteral("/saved-documents");
}

APIRequestSpec listDocumentsSpec(const QString &wyrleId)
{
    return {.path = documentsPath(wyrleId),
        .method = HTTPMethod::get,
        .policy = savedDocumentsPolicy(APIDecodeMode::strictArray)};
}

APIRequestSpec previewDocumentSpec(const QString &wyrleId)
{
    return {.path = documentsPath(wyrleId) + QStringLiteral("/preview"),
        .method = HTTPMethod::post,
        .policy = savedDocumentsPolicy(APIDecodeMode::strict)};
}

APIRequestSpec saveDocumentSpec(const QString &wyrleId)
{
    // The path is the same as for the list, so the method is what tells a save from a read.
    return {.path = documentsPath(wyrleId),
        .method = HTTPMethod::post,
        .policy = savedDocumentsPolicy(APIDecodeMode::strict)};
}

APIRequestSpec refreshDocumentsSpec(const QString &wyrleId)
{
    return {.path = documentsPath(wyrleId) + QStringLiteral("/refresh"),
        .method = HTTPMethod::post,
        .policy = savedDocumentsPolicy(APIDecodeMode::strict)};
}

APIRequestSpec deleteDocumentSpec(const QString &wyrleId, const QString &documentId)
{
    // The slash is added first because the id is appended as one segment: "w1" and "d7" give
    // "/wyrles/w1/saved-documents/d7".
    return {.path = appendingEncodedPathSegment(documentsPath(wyrleId) + QLatin1Char('/'), documentId),
        .method = HTTPMethod::delete_,
        .policy = savedDocumentsPolicy(APIDecodeMode::allowEmptyBody)};
}

QCoro::Task<QList<SavedDocument>> listDocuments(QString wyrleId, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    co_return co_await client.requestArray<SavedDocument>(listDocumentsSpec(wyrleId), std::move(expectedUserId),
        std::move(token));
}

QCoro::Task<SavedDocumentPreview> previewDocument(QString wyrleId, SavedDocumentSource source,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = previewDocumentSpec(wyrleId);
    // No count goes out here, as this function takes none; saveDocument() requires one.
    const DocumentRequest body = DocumentRequest::of(source, std::nullopt);
    co_return co_await client.request<SavedDocumentPreview>(spec, body,
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), std::move(token));
}

QCoro::Task<SavedDocument> saveDocument(QString wyrleId, SavedDocumentSource source, qint64 expectedMemories,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = saveDocumentSpec(wyrleId);
    const DocumentRequest body = DocumentRequest::of(source, expectedMemories);
    co_return co_await client.request<SavedDocument>(spec, body,
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), std::move(token));
}

QCoro::Task<qint64> refreshDocuments(QString wyrleId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token)
{
    const APIRequestSpec spec = refreshDocumentsSpec(wyrleId);
    // Sent without a body. The wrapper type serves only to decode the reply and is unwrapped
    // before returning.
    const SavedDocumentsRefresh reply = co_await client.request<SavedDocumentsRefresh>(spec,
        APIClient::RequestOptions::boundTo(std::move(expectedUserId)), std::move(token));
    co_return reply.saved;
}

QCoro::Task<void> deleteDocument(QString wyrleId, QString documentId, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token)
{
    const APIRequestSpec spec = deleteDocumentSpec(wyrleId, documentId);
    // There is no value to hand back, so a failure reaches the caller only as an exception from
    // this await.
    co_await client.request<EmptyResponse>(spec, APIClient::RequestOptions::boundTo(std::move(expectedUserId)),
        std::move(token));
}

} // namespace quorell::SavedDocumentsAPI
