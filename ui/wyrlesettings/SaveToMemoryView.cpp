#include "ui/wyrlesettings/SaveToMemoryView.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

SaveToMemoryView::SaveToMemoryView(QString wyrleId, SavedDocumentSource source, SavedDocumentsServices services,
    std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent), m_wyrleId(std::move(wyrleId)), m_source(std::move(source)), m_services(std::move(services)),
      m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("SaveToMemoryView"));
    setWindowTitle(QStringLiteral("Save to Memory"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Save to Memory"), this));
}

SaveToMemoryView::~SaveToMemoryView() = default;

} // namespace quorell
