#pragma once

#include "models/memory/SavedDocument.h"
#include "viewmodels/wyrlesettings/SavedDocumentsServices.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class QMessageBox;
class QPushButton;

namespace quorell {

class SavedDocumentsSectionModel;
class SettingsFormSection;

// "Saved to Memory": the documents saved into one wyrle's memory, each with
// Remove behind a confirmation. The parent owns the list and hands it in
// anew; `removed` tells it which document the backend removed. It lays out
// as one section of a SettingsForm (SettingsForm::addPart).
class SavedDocumentsSection final : public QWidget
{
    Q_OBJECT

public:
    using Removed = std::function<void(const SavedDocument &)>;

    SavedDocumentsSection(QString wyrleId, QList<SavedDocument> documents, Removed removed,
        SavedDocumentsServices services, QWidget *parent = nullptr);
    ~SavedDocumentsSection() override;

    void setDocuments(QList<SavedDocument> documents);
    SavedDocumentsSectionModel &model() const { return *m_model; }

private:
    void rebuildRows();
    QWidget *documentRow(const SavedDocument &document);
    void syncRemoveButtons();
    void presentRemoval();
    void presentFailure();

    QList<SavedDocument> m_documents;
    SavedDocumentsSectionModel *m_model;
    SettingsFormSection *m_section;
    QList<QWidget *> m_rows;
    QHash<QString, QPushButton *> m_removeButtons;
    QPointer<QMessageBox> m_confirmation;
    QPointer<QMessageBox> m_failure;
};

} // namespace quorell
