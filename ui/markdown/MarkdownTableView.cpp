/*
 * Wraps the grid that draws a table in a scroll area, keeps the table's data beside it and passes
 * each new layout on to the same grid.
 */
#include "ui/markdown/MarkdownTableView.h"

#include "ui/markdown/MarkdownTableGrid.h"
#include "ui/markdown/MarkdownViewScrollArea.h"

#include <QtWidgets/QVBoxLayout>

namespace quorell {

MarkdownTableView::MarkdownTableView(QList<QString> header, QList<QList<QString>> rows, MarkdownTableLayout layout,
    QWidget *parent)
    : QWidget(parent)
    , m_header(std::move(header))
    , m_rows(std::move(rows))
    , m_layout(std::move(layout))
{
    setObjectName(QStringLiteral("MarkdownTableView"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(this);
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    // Built from the member, since the layout parameter has been moved from by now.
    m_grid = new MarkdownTableGrid(m_layout, content);
    // The grid has a fixed size; the alignment holds it at the leading top corner when the content
    // is wider or taller.
    contentLayout->addWidget(m_grid, 0, Qt::AlignLeading | Qt::AlignTop);
    auto *scroll = new MarkdownViewScrollArea(content, this);
    scroll->setObjectName(QStringLiteral("markdown-table-scroll"));
    // A stop the keyboard scrolls a wide table by.
    scroll->setAccessibleName(QStringLiteral("Table"));
    box->addWidget(scroll);
}

void MarkdownTableView::setTable(QList<QString> header, QList<QList<QString>> rows, MarkdownTableLayout layout)
{
    m_header = std::move(header);
    m_rows = std::move(rows);
    m_layout = std::move(layout);
    // Comes after the move, as the grid reads m_layout.
    m_grid->setTableLayout(m_layout);
}

} // namespace quorell
