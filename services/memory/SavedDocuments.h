#pragma once

#include "api/memory/MemoryAPI.h"
#include "base/async/Cancellation.h"
#include "models/memory/SavedDocument.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;

// A wyrle's saved documents: the pages and files kept in its memory, and
// the edit of an entry that mirrors a section of one. Made in each account's
// session over its client, so a call goes for that account alone (one given
// expectedUserId only while that user is signed in). The endpoint's failures
// reach the caller.
class SavedDocuments
{
public:
    explicit SavedDocuments(APIClient &api)
        : m_api(api)
    {
    }
    SavedDocuments(const SavedDocuments &) = delete;
    SavedDocuments &operator=(const SavedDocuments &) = delete;

    // One document that does not decode fails the list.
    QCoro::Task<QList<SavedDocument>> list(QString wyrleId, std::optional<QString> expectedUserId,
        CancellationToken token = {});
    QCoro::Task<SavedDocumentPreview> preview(QString wyrleId, SavedDocumentSource source,
        std::optional<QString> expectedUserId, CancellationToken token = {});
    QCoro::Task<SavedDocument> save(QString wyrleId, SavedDocumentSource source, qint64 expectedMemories,
        std::optional<QString> expectedUserId, CancellationToken token = {});
    // How many documents the server saved again.
    QCoro::Task<qint64> refresh(QString wyrleId, std::optional<QString> expectedUserId, CancellationToken token = {});
    QCoro::Task<void> remove(QString wyrleId, QString documentId, std::optional<QString> expectedUserId,
        CancellationToken token = {});
    // Never sent without the account key.
    QCoro::Task<MemoryAPI::DocumentEditResult> editSection(QString memoryId, MemoryAPI::DocumentEditRequest request,
        std::optional<QString> expectedUserId, CancellationToken token = {});

private:
    APIClient &m_api;
};

} // namespace quorell
