/*
 * Wraps a SavedDocuments service in the bundle of callables that the memory pages use, passing
 * std::nullopt for the optional argument ahead of the token.
 */
#include "viewmodels/assets/SavedDocumentsClient.h"

#include "services/memory/SavedDocuments.h"

namespace quorell {

SavedDocumentsClient SavedDocumentsClient::live(SavedDocuments &documents)
{
    SavedDocumentsClient client;
    // The closures hold the service by reference, so documents must outlive the returned client,
    // its copies and the calls made through them.
    client.list = [&documents](QString wyrleId, CancellationToken token) {
        return documents.list(std::move(wyrleId), std::nullopt, std::move(token));
    };
    client.refresh = [&documents](QString wyrleId, CancellationToken token) {
        return documents.refresh(std::move(wyrleId), std::nullopt, std::move(token));
    };
    // The arguments arrive by value and are moved on, so nothing refers back to the caller's
    // strings.
    client.remove = [&documents](QString wyrleId, QString documentId, CancellationToken token) {
        return documents.remove(std::move(wyrleId), std::move(documentId), std::nullopt, std::move(token));
    };
    client.editSection = [&documents](QString memoryId, QString content, QString baseContent, CancellationToken token) {
        return documents.editSection(std::move(memoryId),
            MemoryAPI::DocumentEditRequest{.content = std::move(content), .baseContent = std::move(baseContent)},
            std::nullopt, std::move(token));
    };
    return client;
}

} // namespace quorell
