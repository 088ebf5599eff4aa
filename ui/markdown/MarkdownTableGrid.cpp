/*
 * Paints a table from the documents in m_cells and turns mouse and key events into text selection,
 * copying and followed links. A new layout or a style change goes to m_cells first, then
 * tableChanged fits the widget to the result. Painting lays text over a background drawn through
 * m_picture. Press, move and release share m_selectedCell, m_selection and m_pressedLink; the
 * cursor points into a cell's document, so it is dropped before that document changes.
 */
#include "ui/markdown/MarkdownTableGrid.h"

#include "ui/design/AccessibleLinks.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/markdown/MarkdownTableAccessible.h"
#include "ui/markdown/StyledTextDocument.h"
#include "ui/markdown/StyledTextView.h"

#include <QtCore/QEvent>
#include <QtCore/QUrl>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPaintEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

constexpr qreal tableGridRadius = 8;

QColor tableGridFaded(QColor color, qreal opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

MarkdownTableGrid::MarkdownTableGrid(const MarkdownTableLayout &layout, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("markdown-table-grid"));
    // A click gives the grid the focus that the copy and select-all keys need; Tab does not stop
    // here.
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, moves arrive only while a button is down, and the pointer's shape would
    // not change over a link.
    setMouseTracking(true);
    connect(this, &MarkdownTableGrid::linkActivated, this, &openLink);
    // The cells are handed out by reference at each call, so a reader finds the table as it is
    // now. Its presses go through the same signal as a click.
    installMarkdownTableAccessible(*this,
        {.cells = [this]() -> const MarkdownTableCells & { return m_cells; },
            .follow = [this](const QString &href) { Q_EMIT linkActivated(QUrl(href)); }});
    setTableLayout(layout);
}

void MarkdownTableGrid::setTableLayout(const MarkdownTableLayout &layout)
{
    // The selection goes first: setLayout may refill or destroy the document its cursor points
    // into, and clearSelection needs the old layout to find the cell to repaint. An equal layout
    // keeps the selection.
    if (m_selectedCell && m_cells.layout() != layout)
        clearSelection();
    m_cells.setLayout(layout, *this);
    tableChanged();
}

QString MarkdownTableGrid::selectedText() const
{
    return m_selectedCell ? copiedSelection(m_selection) : QString();
}

void MarkdownTableGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::FontChange || type == QEvent::StyleChange) {
        // Restyling fills every document again, so a cursor into one is not carried across it.
        clearSelection();
        m_cells.restyle(*this);
        tableChanged();
    }
}

void MarkdownTableGrid::tableChanged()
{
    setFixedSize(m_cells.size());
    // An unchanged size causes no repaint of its own, so one is asked for here when just the text
    // or colours differ.
    update();
}

void MarkdownTableGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QColor surface = stoneColor(StoneColor::surface, *this);
    const QColor border = stoneColor(StoneColor::border, *this);
    // The key gathers colours, line heights and inner dividers, which the background is drawn
    // from; three columns add two dividers. The text is painted on each event and has no part in
    // it.
    QList<qreal> key{qreal(surface.rgba()), qreal(border.rgba())};
    for (const int height : m_cells.lineHeights())
        key.append(height);
    for (int column = 0; column + 1 < m_cells.layout().columnCount; ++column)
        key.append(m_cells.layout().dividerOffset(column));
    m_picture.draw(painter, *this, std::move(key), [this](QPainter &picture) { paintBackground(picture); });
    paintText(painter, event->rect());
}

void MarkdownTableGrid::paintBackground(QPainter &painter) const
{
    const QColor surface = stoneColor(StoneColor::surface, *this);
    const QColor border = stoneColor(StoneColor::border, *this);
    const MarkdownTableLayout &layout = m_cells.layout();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    painter.save();
    painter.setClipPath(roundedShape(bounds, tableGridRadius));
    // Straight fills go without antialiasing so their edges stay sharp at fractional offsets. The
    // restore below brings it back for the curved border, which is stroked last so that no fill
    // covers it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    int top = 0;
    for (qsizetype line = 0; line < m_cells.lineHeights().size(); ++line) {
        const int height = m_cells.lineHeights().at(line);
        // The header fully tinted, then light and strong stripes.
        const qreal fill = line == 0 ? 1 : (line - 1) % 2 == 0 ? 0.24 : 0.72;
        painter.fillRect(QRect(0, top, width(), height), tableGridFaded(surface, fill));
        for (int column = 0; column + 1 < layout.columnCount; ++column)
            painter.fillRect(QRectF(layout.dividerOffset(column), top, 1, height), tableGridFaded(border, 0.72));
        painter.fillRect(QRect(0, top + height - 1, width(), 1), tableGridFaded(border, 0.72));
        top += height;
    }
    painter.restore();
    strokeInsideEdge(painter, bounds, tableGridRadius, tableGridFaded(border, 0.9));
}

void MarkdownTableGrid::paintText(QPainter &painter, const QRect &exposed) const
{
    // A selection outlives the loss of focus but then shows in the palette's inactive colours.
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    for (int line = 0; line < m_cells.lineCount(); ++line) {
        for (int column = 0; column < m_cells.layout().columnCount; ++column) {
            const MarkdownTableCell cell{line, column};
            const QRect place = m_cells.textRect(cell);
            if (!place.intersects(exposed))
                continue;
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette = palette();
            // The document draws in its own coordinates, so the exposed area is shifted back by
            // the text's origin, the same distance the painter is moved forward below.
            context.clip = QRectF(exposed.translated(-place.topLeft()));
            if (m_selectedCell == cell && m_selection.hasSelection()) {
                QAbstractTextDocumentLayout::Selection selection;
                selection.cursor = m_selection;
                selection.format.setBackground(palette().brush(group, QPalette::Highlight));
                selection.format.setForeground(palette().brush(group, QPalette::HighlightedText));
                context.selections.append(selection);
            }
            painter.save();
            painter.translate(place.topLeft());
            m_cells.document(cell).documentLayout()->draw(&painter, context);
            painter.restore();
        }
    }
}

int MarkdownTableGrid::positionIn(MarkdownTableCell cell, QPointF point) const
{
    const QRect place = m_cells.textRect(cell);
    // A point outside the text is moved to its nearest edge, so a drag that leaves the cell still
    // selects up to that side.
    const QPointF inside(std::clamp(point.x(), qreal(place.left()), qreal(place.right())),
        std::clamp(point.y(), qreal(place.top()), qreal(place.bottom())));
    const int position =
        m_cells.document(cell).documentLayout()->hitTest(inside - QPointF(place.topLeft()), Qt::FuzzyHit);
    // hitTest answers -1 when it finds nothing, which becomes the start of the text.
    return std::max(0, position);
}

QString MarkdownTableGrid::linkAt(QPointF point) const
{
    const std::optional<MarkdownTableCell> cell = m_cells.cellAt(point.toPoint());
    if (!cell)
        return {};
    const QRect place = m_cells.textRect(*cell);
    // Unlike in positionIn the point is not clamped, so the padding beside a link does not count
    // as the link.
    return m_cells.document(*cell).documentLayout()->anchorAt(point - QPointF(place.topLeft()));
}

void MarkdownTableGrid::selectIn(MarkdownTableCell cell, const QTextCursor &cursor)
{
    m_selectedCell = cell;
    m_selection = cursor;
    update(m_cells.cellRect(cell));
}

void MarkdownTableGrid::clearSelection()
{
    // The repaint needs the cell's place, so it is asked for before the cell is forgotten.
    if (m_selectedCell)
        update(m_cells.cellRect(*m_selectedCell));
    m_selectedCell.reset();
    m_selection = QTextCursor();
}

void MarkdownTableGrid::mousePressEvent(QMouseEvent *event)
{
    const std::optional<MarkdownTableCell> cell = m_cells.cellAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !cell) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressedLink = linkAt(event->position());
    clearSelection();
    // A bare position selects nothing yet: it is the anchor a drag extends from, and it marks the
    // cell that Select All works on.
    QTextCursor cursor(&m_cells.document(*cell));
    cursor.setPosition(positionIn(*cell, event->position()));
    selectIn(*cell, cursor);
}

void MarkdownTableGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons().testFlag(Qt::LeftButton) && m_selectedCell) {
        // A drag stays with the cell it began in, even over another one. The anchor is kept: a
        // press at 3 moved to 10 selects 3 to 10.
        m_selection.setPosition(positionIn(*m_selectedCell, event->position()), QTextCursor::KeepAnchor);
        update(m_cells.cellRect(*m_selectedCell));
        return;
    }
    const std::optional<MarkdownTableCell> cell = m_cells.cellAt(event->position().toPoint());
    if (!linkAt(event->position()).isEmpty())
        setCursor(Qt::PointingHandCursor);
    else if (cell && m_cells.textRect(*cell).contains(event->position().toPoint()))
        setCursor(Qt::IBeamCursor);
    else
        unsetCursor();
}

void MarkdownTableGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Taking the link out lets one press follow it once at most; the release that ends a
    // double-click finds it empty.
    const QString pressed = std::exchange(m_pressedLink, QString());
    // A drag that selected text does not follow the link it began on. Without a selection, the
    // release must be over the same link as the press.
    if (m_selection.hasSelection()) {
        if (QClipboard *clipboard = QGuiApplication::clipboard(); clipboard->supportsSelection())
            clipboard->setText(selectedText(), QClipboard::Selection);
    } else if (!pressed.isEmpty() && linkAt(event->position()) == pressed) {
        Q_EMIT linkActivated(QUrl(pressed));
    }
}

void MarkdownTableGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const std::optional<MarkdownTableCell> cell = m_cells.cellAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !cell) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    QTextCursor cursor(&m_cells.document(*cell));
    cursor.setPosition(positionIn(*cell, event->position()));
    cursor.select(QTextCursor::WordUnderCursor);
    selectIn(*cell, cursor);
}

void MarkdownTableGrid::keyPressEvent(QKeyEvent *event)
{
    // With nothing selected the key goes on to QWidget, which leaves it to the parent.
    if (event == QKeySequence::Copy && m_selection.hasSelection()) {
        QGuiApplication::clipboard()->setText(selectedText());
        return;
    }
    if (event == QKeySequence::SelectAll && m_selectedCell) {
        m_selection.select(QTextCursor::Document);
        update(m_cells.cellRect(*m_selectedCell));
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorell
