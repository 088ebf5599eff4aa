/*
 * Lays out one key as a title over a smaller subtitle, with a status dot at the end. The row has
 * no setters: it shows the token it was made from, and a changed key needs a new row.
 */
#include "ui/mcp/WorkspaceMCPKeyRow.h"

#include "ui/design/StatusDot.h"
#include "ui/design/Typography.h"
#include "ui/mcp/WorkspaceMCPText.h"
#include "viewmodels/mcp/WorkspaceMCPKeyTexts.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

// Also used by the key's detail page, so that both dots agree.
QColor workspaceMCPKeyStatusColor(const WorkspaceMCPTokenMetadata &token, const QWidget &widget)
{
    return stoneColor(token.status == QLatin1String("active") ? StoneColor::textTertiary : StoneColor::textSecondary,
        widget);
}

WorkspaceMCPKeyRow::WorkspaceMCPKeyRow(const WorkspaceMCPTokenMetadata &token, const QString &wyrleName,
    QWidget *parent)
    : QWidget(parent)
    , m_dot(new StatusDot(workspaceMCPKeyStatusColor(token, *this), statusLabel(token)))
{
    setObjectName(QStringLiteral("WorkspaceMCPKeyRow"));
    // Mouse events pass through the row and its labels to the widget that holds it, which is how
    // the navigation row around it gets the click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    QLabel *title = mcpText(keyTitle(token));
    title->setObjectName(QStringLiteral("workspaceMCPKeyTitle"));
    lines->addWidget(title);
    QLabel *subtitle = mcpText(keyRowSubtitle(token, wyrleName));
    subtitle->setObjectName(QStringLiteral("workspaceMCPKeySubtitle"));
    subtitle->setFont(appFootnote(this));
    mcpInk(*subtitle, StoneColor::textSecondary);
    lines->addWidget(subtitle);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    // The text takes all spare width, which keeps the dot at the row's far edge.
    layout->addLayout(lines, 1);
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
}

} // namespace quorell
