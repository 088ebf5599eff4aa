#include "viewmodels/assets/SavedDocumentsClient.h"

#include "api/documents/SavedDocumentsAPI.h"

namespace quorell {

SavedDocumentsClient SavedDocumentsClient::live(APIClient &client)
{
    SavedDocumentsClient documents;
    documents.list = [&client](QString wyrleId, CancellationToken token) {
        return SavedDocumentsAPI::listDocuments(std::move(wyrleId), std::nullopt, client, std::move(token));
    };
    documents.refresh = [&client](QString wyrleId, CancellationToken token) {
        return SavedDocumentsAPI::refreshDocuments(std::move(wyrleId), std::nullopt, client, std::move(token));
    };
    documents.remove = [&client](QString wyrleId, QString documentId, CancellationToken token) {
        return SavedDocumentsAPI::deleteDocument(std::move(wyrleId), std::move(documentId), std::nullopt, client,
            std::move(token));
    };
    documents.editSection = [&client](QString memoryId, QString content, QString baseContent,
                                CancellationToken token) {
        return MemoryAPI::editDocument(std::move(memoryId),
            MemoryAPI::DocumentEditRequest{.content = std::move(content), .baseContent = std::move(baseContent)}, std::nullopt,
            client, std::move(token));
    };
    return documents;
}

} // namespace quorell
