#pragma once

#include "models/memory/SavedDocument.h"
#include "viewmodels/wyrlesettings/SavedDocumentsServices.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

namespace quorell {

// "Saved to Memory": the documents saved into one wyrle's memory, each with
// Remove behind a confirmation. The parent owns the list and hands it in;
// `removed` tells it which document the backend removed.
class SavedDocumentsSection final : public QWidget
{
    Q_OBJECT

public:
    using Removed = std::function<void(const SavedDocument &)>;

    SavedDocumentsSection(QString wyrleId, QList<SavedDocument> documents, Removed removed,
        SavedDocumentsServices services, QWidget *parent = nullptr);
    ~SavedDocumentsSection() override;

    void setDocuments(QList<SavedDocument> documents);

private:
    QString m_wyrleId;
    QList<SavedDocument> m_documents;
    Removed m_removed;
    SavedDocumentsServices m_services;
};

} // namespace quorell
