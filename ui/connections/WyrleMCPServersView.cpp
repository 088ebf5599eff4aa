#include "ui/connections/WyrleMCPServersView.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

WyrleMCPServersView::WyrleMCPServersView(Wyrle wyrle, Services services, QWidget *parent)
    : QWidget(parent), m_wyrle(std::move(wyrle)), m_services(services)
{
    setObjectName(QStringLiteral("WyrleMCPServersView"));
    setWindowTitle(tr("MCP Servers"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(windowTitle(), this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 0, Qt::AlignCenter);
}

WyrleMCPServersView::~WyrleMCPServersView() = default;

} // namespace quorell
