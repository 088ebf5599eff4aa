#include "ui/mcp/AddMCPServerForm.h"

#include "models/workspace/MCPServer.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

AddMCPServerForm::AddMCPServerForm(Services services, std::function<void(const MCPServer &)> onAdded, QWidget *parent)
    : QWidget(parent), m_services(services), m_onAdded(std::move(onAdded))
{
    setObjectName(QStringLiteral("AddMCPServerForm"));
    setWindowTitle(tr("Add MCP Server"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(windowTitle(), this);
    label->setTextFormat(Qt::PlainText);
    layout->addWidget(label, 0, Qt::AlignCenter);
}

AddMCPServerForm::~AddMCPServerForm() = default;

} // namespace quorell
