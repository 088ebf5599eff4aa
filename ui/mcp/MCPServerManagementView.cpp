#include "ui/mcp/MCPServerManagementView.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

MCPServerManagementView::MCPServerManagementView(Services services, QWidget *parent)
    : QWidget(parent), m_services(services)
{
    setObjectName(QStringLiteral("MCPServerManagementView"));
    setWindowTitle(tr("MCP Servers"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(windowTitle(), this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 0, Qt::AlignCenter);
}

MCPServerManagementView::~MCPServerManagementView() = default;

} // namespace quorell
