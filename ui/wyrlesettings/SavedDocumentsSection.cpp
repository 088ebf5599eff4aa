#include "ui/wyrlesettings/SavedDocumentsSection.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

SavedDocumentsSection::SavedDocumentsSection(QString wyrleId, QList<SavedDocument> documents, Removed removed,
    SavedDocumentsServices services, QWidget *parent)
    : QWidget(parent), m_wyrleId(std::move(wyrleId)), m_documents(std::move(documents)), m_removed(std::move(removed)),
      m_services(std::move(services))
{
    setObjectName(QStringLiteral("SavedDocumentsSection"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Saved to Memory"), this));
}

SavedDocumentsSection::~SavedDocumentsSection() = default;

void SavedDocumentsSection::setDocuments(QList<SavedDocument> documents)
{
    m_documents = std::move(documents);
}

} // namespace quorell
