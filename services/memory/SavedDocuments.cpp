/*
 * Passes the saved-document operations to the document endpoints, and the edit of a section to the
 * memory endpoint, over the client given at construction. The methods are plain functions that
 * return the endpoint's task, so its result or failure reaches the awaiting caller unchanged.
 */
#include "services/memory/SavedDocuments.h"

#include "api/documents/SavedDocumentsAPI.h"

namespace quorell {

QCoro::Task<QList<SavedDocument>> SavedDocuments::list(QString wyrleId, std::optional<QString> expectedUserId,
    CancellationToken token)
{
    // The parameters end with this function, possibly before the task does, so they are moved into
    // the call. The client is not owned here and must outlive the task.
    return SavedDocumentsAPI::listDocuments(std::move(wyrleId), std::move(expectedUserId), m_api, std::move(token));
}

QCoro::Task<SavedDocumentPreview> SavedDocuments::preview(QString wyrleId, SavedDocumentSource source,
    std::optional<QString> expectedUserId, CancellationToken token)
{
    return SavedDocumentsAPI::previewDocument(std::move(wyrleId), std::move(source), std::move(expectedUserId), m_api,
        std::move(token));
}

QCoro::Task<SavedDocument> SavedDocuments::save(QString wyrleId, SavedDocumentSource source, qint64 expectedMemories,
    std::optional<QString> expectedUserId, CancellationToken token)
{
    // The count goes on as given, with no comparison here, so the caller must pass the number it
    // means.
    return SavedDocumentsAPI::saveDocument(std::move(wyrleId), std::move(source), expectedMemories,
        std::move(expectedUserId), m_api, std::move(token));
}

QCoro::Task<qint64> SavedDocuments::refresh(QString wyrleId, std::optional<QString> expectedUserId,
    CancellationToken token)
{
    return SavedDocumentsAPI::refreshDocuments(std::move(wyrleId), std::move(expectedUserId), m_api, std::move(token));
}

QCoro::Task<void> SavedDocuments::remove(QString wyrleId, QString documentId, std::optional<QString> expectedUserId,
    CancellationToken token)
{
    return SavedDocumentsAPI::deleteDocument(std::move(wyrleId), std::move(documentId), std::move(expectedUserId),
        m_api, std::move(token));
}

// Addressed by a memory entry's id, not by the documentId that remove takes.
QCoro::Task<MemoryAPI::DocumentEditResult> SavedDocuments::editSection(QString memoryId,
    MemoryAPI::DocumentEditRequest request, std::optional<QString> expectedUserId, CancellationToken token)
{
    return MemoryAPI::editDocument(std::move(memoryId), std::move(request), std::move(expectedUserId), m_api,
        std::move(token));
}

} // namespace quorell
