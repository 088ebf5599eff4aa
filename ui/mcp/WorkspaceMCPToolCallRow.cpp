/*
 * Stacks a tool's name, shortened in its middle when narrow, over a smaller line of detail, both
 * filled once in the constructor.
 */
#include "ui/mcp/WorkspaceMCPToolCallRow.h"

#include "ui/design/Typography.h"
#include "ui/mcp/WorkspaceMCPText.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

WorkspaceMCPToolCallRow::WorkspaceMCPToolCallRow(const WorkspaceMCPToolCall &call, const QString &detail,
    QWidget *parent)
    : QWidget(parent)
    , m_tool(new MiddleElidedLabel(call.tool))
{
    setObjectName(QStringLiteral("WorkspaceMCPToolCallRow"));
    // Mouse events pass through the row and its labels, so a button that has the row as its
    // content receives the clicks and hovers itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(2);
    m_tool->setObjectName(QStringLiteral("workspaceMCPToolCallTool"));
    m_tool->setFont(mcpMonospace(appBody(this)));
    layout->addWidget(m_tool);
    QLabel *second = mcpText(detail);
    second->setObjectName(QStringLiteral("workspaceMCPToolCallDetail"));
    second->setFont(appFootnote(this));
    mcpInk(*second, StoneColor::textSecondary);
    layout->addWidget(second);
}

} // namespace quorell
