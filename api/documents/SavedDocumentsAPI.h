#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"
#include "models/memory/SavedDocument.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class APIClient;

// A wyrle's saved documents: outside documents whose text the wyrle keeps in
// its memory. Every call needs the ID token and sends the account key when it
// can be had; the writes (preview, save, refresh, removal) are never sent
// without it. Each is sent only while expectedUserId (when given) is signed
// in. Ids go into paths as one encoded segment each.
namespace SavedDocumentsAPI {

// The body of a preview and a save; the source's display name is not sent.
struct DocumentRequest
{
    QString provider{};
    QString id{};
    bool includeSubpages = false;
    // Only a save carries it: the count of the preview the person confirmed.
    std::optional<qint64> expectedMemories{};

    static DocumentRequest of(const SavedDocumentSource &source, std::optional<qint64> expectedMemories);
    QJsonObject toJson() const;
};

// "/wyrles/" + encoded wyrle id + "/saved-documents".
QString documentsPath(const QString &wyrleId);

// GET documentsPath; strict array of SavedDocument.
APIRequestSpec listDocumentsSpec(const QString &wyrleId);
// POST documentsPath + "/preview" with a DocumentRequest; a SavedDocumentPreview.
APIRequestSpec previewDocumentSpec(const QString &wyrleId);
// POST documentsPath with a DocumentRequest; the SavedDocument saved.
APIRequestSpec saveDocumentSpec(const QString &wyrleId);
// POST documentsPath + "/refresh" without a body; {"saved": count}.
APIRequestSpec refreshDocumentsSpec(const QString &wyrleId);
// DELETE documentsPath + "/" + encoded document id; an empty reply is success.
APIRequestSpec deleteDocumentSpec(const QString &wyrleId, const QString &documentId);

// One document that does not decode fails the list.
QCoro::Task<QList<SavedDocument>> listDocuments(QString wyrleId, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});
QCoro::Task<SavedDocumentPreview> previewDocument(QString wyrleId, SavedDocumentSource source,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});
QCoro::Task<SavedDocument> saveDocument(QString wyrleId, SavedDocumentSource source, qint64 expectedMemories,
    std::optional<QString> expectedUserId, APIClient &client, CancellationToken token = {});
// How many saved documents the server saved again.
QCoro::Task<qint64> refreshDocuments(QString wyrleId, std::optional<QString> expectedUserId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<void> deleteDocument(QString wyrleId, QString documentId, std::optional<QString> expectedUserId,
    APIClient &client, CancellationToken token = {});

} // namespace SavedDocumentsAPI

} // namespace quorell
