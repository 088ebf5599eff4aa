#include "ui/markdown/MarkdownTableView.h"

#include "ui/design/KeptPainting.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Typography.h"
#include "ui/markdown/MarkdownInlineText.h"
#include "ui/markdown/MarkdownTableAccessible.h"
#include "ui/markdown/MarkdownViewScrollArea.h"

#include <QtCore/QEvent>
#include <QtCore/QtMath>
#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace quorell {

namespace {

constexpr qreal tableViewRadius = 8;
constexpr int tableViewCellSide = 12;
constexpr int tableViewCellTop = 8;

void tableViewDiscard(QWidget *cell)
{
    cell->hide();
    cell->deleteLater();
}

} // namespace

// The table itself: paints the fills and lines, places the cells by the
// layout's column widths, and is exactly as large as they need.
class MarkdownTableGrid final : public QWidget
{
public:
    MarkdownTableGrid(const MarkdownTableLayout &layout, QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("markdown-table-grid"));
        installMarkdownTableAccessible(*this, [this]() -> const MarkdownTableLayout & { return m_layout; });
        setTableLayout(layout);
    }

    void setTableLayout(const MarkdownTableLayout &layout)
    {
        m_layout = layout;
        QList<MarkdownInlineText *> added;
        syncLine(0, m_layout.header, added);
        for (qsizetype row = 0; row < m_layout.rows.size(); ++row)
            syncLine(row + 1, m_layout.rows.at(row), added);
        while (m_cells.size() > m_layout.rows.size() + 1) {
            for (MarkdownInlineText *text : m_cells.takeLast())
                tableViewDiscard(text);
        }
        // A new cell has its column's width before it is shown, so it lays
        // itself out once, at the width it keeps, and is measured from that.
        for (MarkdownInlineText *text : std::as_const(added))
            text->show();
        relayout();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            relayout();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor surface = stoneColor(StoneColor::surface, *this);
        const QColor border = stoneColor(StoneColor::border, *this);
        QList<qreal> key{qreal(surface.rgba()), qreal(border.rgba())};
        for (const int height : std::as_const(m_rowHeights))
            key.append(height);
        for (int column = 0; column + 1 < m_layout.columnCount; ++column)
            key.append(m_layout.dividerOffset(column));
        m_picture.draw(painter, *this, std::move(key), [&](QPainter &picture) { paintTable(picture, surface, border); });
    }

private:
    void paintTable(QPainter &painter, const QColor &surface, const QColor &border) const
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        const auto faded = [](QColor color, qreal opacity) {
            color.setAlphaF(float(opacity));
            return color;
        };
        painter.save();
        painter.setClipPath(roundedShape(bounds, tableViewRadius));
        painter.setRenderHint(QPainter::Antialiasing, false);
        int top = 0;
        for (qsizetype row = 0; row < m_rowHeights.size(); ++row) {
            const int height = m_rowHeights.at(row);
            // The header fully tinted, then light and strong stripes.
            const qreal fill = row == 0 ? 1 : (row - 1) % 2 == 0 ? 0.24 : 0.72;
            painter.fillRect(QRect(0, top, width(), height), faded(surface, fill));
            for (int column = 0; column + 1 < m_layout.columnCount; ++column)
                painter.fillRect(QRectF(m_layout.dividerOffset(column), top, 1, height), faded(border, 0.72));
            painter.fillRect(QRect(0, top + height - 1, width(), 1), faded(border, 0.72));
            top += height;
        }
        painter.restore();
        strokeInsideEdge(painter, bounds, tableViewRadius, faded(border, 0.9));
    }

    // Line 0 is the header. Lines always hold a cell per column; a line
    // keeps the cells it has when columns come or go.
    void syncLine(qsizetype line, const QList<QString> &cells, QList<MarkdownInlineText *> &added)
    {
        if (line == m_cells.size())
            m_cells.append(QList<MarkdownInlineText *>());
        QList<MarkdownInlineText *> &row = m_cells[line];
        while (row.size() > cells.size())
            tableViewDiscard(row.takeLast());
        for (qsizetype column = 0; column < row.size(); ++column)
            row.at(column)->setSource(cells.at(column));
        if (row.size() == cells.size())
            return;
        const QFont font = appFont(this, TextStyle::footnote, line == 0 ? FontWeight::semibold : FontWeight::regular);
        for (qsizetype column = row.size(); column < cells.size(); ++column) {
            auto *text = new MarkdownInlineText(cells.at(column), false, this);
            text->setFont(font);
            text->setGeometry(0, 0, textWidth(column), 0);
            row.append(text);
            added.append(text);
        }
    }

    void relayout()
    {
        m_rowHeights.clear();
        int top = 0;
        for (const QList<MarkdownInlineText *> &row : m_cells) {
            int tallest = 0;
            for (qsizetype column = 0; column < row.size(); ++column)
                tallest = std::max(tallest, row.at(column)->heightForWidth(textWidth(column)));
            const int height = tallest + 2 * tableViewCellTop;
            // Cells are top-aligned; the tallest sets the row's height.
            for (qsizetype column = 0; column < row.size(); ++column) {
                MarkdownInlineText *text = row.at(column);
                const QRect place(qRound(m_layout.dividerOffset(int(column) - 1)) + tableViewCellSide,
                                  top + tableViewCellTop, textWidth(column), text->heightForWidth(textWidth(column)));
                // Even the same geometry, set again, makes the next paint work
                // out anew what the cell covers.
                if (text->geometry() != place)
                    text->setGeometry(place);
            }
            m_rowHeights.append(height);
            top += height;
        }
        setFixedSize(qCeil(m_layout.dividerOffset(m_layout.columnCount)), top);
        update();
    }

    int textWidth(qsizetype column) const
    {
        return std::max(1, int(m_layout.columnWidths.at(column)) - 2 * tableViewCellSide);
    }

    MarkdownTableLayout m_layout;
    QList<QList<MarkdownInlineText *>> m_cells;
    QList<int> m_rowHeights;
    KeptPainting m_picture;
};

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
    m_grid = new MarkdownTableGrid(m_layout, content);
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
    m_grid->setTableLayout(m_layout);
}

} // namespace quorell
