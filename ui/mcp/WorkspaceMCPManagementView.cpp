#include "ui/mcp/WorkspaceMCPManagementView.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

WorkspaceMCPManagementView::WorkspaceMCPManagementView(WorkspaceMCPKeysServices services,
    std::optional<QString> wyrleId, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_wyrleId(std::move(wyrleId))
{
    setObjectName(QStringLiteral("WorkspaceMCPManagementView"));
    setWindowTitle(tr("Workspace MCP Keys"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(windowTitle(), this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 0, Qt::AlignCenter);
}

WorkspaceMCPManagementView::~WorkspaceMCPManagementView() = default;

} // namespace quorell
