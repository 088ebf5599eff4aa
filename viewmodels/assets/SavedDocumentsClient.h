#pragma once

#include "api/memory/MemoryAPI.h"
#include "base/async/Cancellation.h"
#include "models/memory/SavedDocument.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

class SavedDocuments;

// The saved-document operations the memory pages use; each fails with the
// API client's error. The memory pages call them, and so may their views.
struct SavedDocumentsClient
{
    std::function<QCoro::Task<QList<SavedDocument>>(QString wyrleId, CancellationToken token)> list;
    // How many documents were saved anew.
    std::function<QCoro::Task<qint64>(QString wyrleId, CancellationToken token)> refresh;
    std::function<QCoro::Task<void>(QString wyrleId, QString documentId, CancellationToken token)> remove;
    // Edits the entry that mirrors a section of a saved document, from the
    // text the user started with.
    std::function<QCoro::Task<MemoryAPI::DocumentEditResult>(QString memoryId, QString content, QString baseContent,
        CancellationToken token)>
        editSection;

    // Through the documents, for whoever is signed in; the edit is never
    // sent without the account key.
    static SavedDocumentsClient live(SavedDocuments &documents);
};

} // namespace quorell
