#pragma once

#include "ui/design/KeptPainting.h"
#include "ui/markdown/MarkdownTableCells.h"

#include <QtGui/QTextCursor>
#include <QtWidgets/QWidget>

#include <optional>

class QUrl;

namespace quorell {

// A table as one widget: it lays out and paints its cells itself (fills,
// dividers and row lines under text laid out per cell), exactly as large as
// they need. A cell's text is selected by mouse and copied as drawn; a link
// is pointed at with the hand and followed by a click.
class MarkdownTableGrid final : public QWidget
{
    Q_OBJECT

public:
    MarkdownTableGrid(const MarkdownTableLayout &layout, QWidget *parent = nullptr);

    void setTableLayout(const MarkdownTableLayout &layout);
    const MarkdownTableCells &cells() const { return m_cells; }

    // The words selected in a cell, as they are copied; empty for none.
    QString selectedText() const;

Q_SIGNALS:
    // A link in a cell was clicked or pressed by a screen reader: https and
    // mailto links are opened with the system opener as well.
    void linkActivated(const QUrl &url);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void paintBackground(QPainter &painter) const;
    void paintText(QPainter &painter, const QRect &exposed) const;
    // The position in cell's text nearest point, and the link there if any.
    int positionIn(MarkdownTableCell cell, QPointF point) const;
    QString linkAt(QPointF point) const;
    void selectIn(MarkdownTableCell cell, const QTextCursor &cursor);
    void clearSelection();
    void tableChanged();

    MarkdownTableCells m_cells;
    KeptPainting m_picture;
    // At most one cell has a selection at a time, as one text view did.
    std::optional<MarkdownTableCell> m_selectedCell;
    QTextCursor m_selection;
    QString m_pressedLink;
};

} // namespace quorell
