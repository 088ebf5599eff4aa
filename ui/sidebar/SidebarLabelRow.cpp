/*
 * Draws a sidebar row made of a symbol, a title cut to fit and, at the far end, widgets held by
 * the m_trailing layout. Symbol and title are painted, not child widgets, so the layout's left
 * margin keeps their space free. titleLeft() is the shared measure for that margin, the size hints
 * and the painting. Colours are resolved at paint time from the selection and whether the window
 * is key, so changes to either just ask for a repaint.
 */
#include "ui/sidebar/SidebarLabelRow.h"

#include "ui/design/RoundedShapes.h"
#include "ui/design/Symbols.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

#include <cmath>

namespace quorell {

const DynamicColor &unemphasizedSelectionColor()
{
    static const DynamicColor color = DynamicColor::fromHex(u"#1F000000", u"#2EFFFFFF");
    return color;
}

QColor keySelectionInk(const QWidget &widget)
{
    return stoneColor(StoneColor::buttonText, widget);
}

SidebarLabelRow::SidebarLabelRow(const QString &symbol, const QString &title, QWidget *parent)
    : SidebarButton(parent)
    , m_symbol(symbol)
    , m_title(title)
    , m_trailing(new QHBoxLayout(this))
{
    setAccessibleName(title);
    m_trailing->setSpacing(8);
    // The stretch comes first, so widgets added later are pushed to the trailing end.
    m_trailing->addStretch(1);
    // Applies the default insets to the layout, which must already exist here.
    setInsets(m_leadingInset, m_trailingInset);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SidebarLabelRow::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    // The accessible name and the size hint both come from the title, so they have to follow it.
    setAccessibleName(title);
    updateGeometry();
    update();
}

void SidebarLabelRow::setTextColor(StoneColor color)
{
    m_textColor = color;
    update();
}

void SidebarLabelRow::setIconColor(StoneColor color)
{
    m_iconColor = color;
    update();
}

void SidebarLabelRow::setInsets(int leading, int trailing)
{
    // The fields are stored before the margins are set, because titleLeft() reads the leading
    // inset.
    m_leadingInset = leading;
    m_trailingInset = trailing;
    m_trailing->setContentsMargins(titleLeft(), 0, trailing, 0);
    updateGeometry();
    update();
}

void SidebarLabelRow::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setAccessibleSelected(selected);
    update();
}

QColor SidebarLabelRow::titleInk() const
{
    // The selection's ink is used just where the accent fill lies beneath, so the condition has to
    // match the one in selectionFill().
    return m_selected && windowIsKey() ? keySelectionInk(*this) : stoneColor(m_textColor, *this);
}

QColor SidebarLabelRow::symbolInk() const
{
    return m_selected && windowIsKey() ? keySelectionInk(*this) : stoneColor(m_iconColor, *this);
}

QColor SidebarLabelRow::selectionFill() const
{
    return windowIsKey() ? stoneColor(StoneColor::accent, *this)
                         : unemphasizedSelectionColor().resolved(colorSchemeOf(palette()));
}

int SidebarLabelRow::symbolSide() const
{
    // The symbol grows with the font: a font height of 20 gives 19, and 16 gives 15 (15.2
    // rounded).
    return int(std::lround(QFontMetricsF(font()).height() * 0.95));
}

int SidebarLabelRow::titleLeft() const
{
    // The symbol sits in a box a little wider than itself, as list labels do.
    return m_leadingInset + symbolSide() + 4 + titleSpacing;
}

QSize SidebarLabelRow::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QSize trailing = m_trailing->sizeHint();
    return {titleLeft() + metrics.horizontalAdvance(m_title) + trailing.width(),
        std::max(metrics.height(), trailing.height())};
}

QSize SidebarLabelRow::minimumSizeHint() const
{
    // Leaves no width for the title, which can be cut away entirely while the symbol keeps its
    // place.
    return {titleLeft() + m_trailingInset, QFontMetrics(font()).height()};
}

void SidebarLabelRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill goes first, so that the symbol, title and ring are drawn over it.
    if (m_selected)
        painter.fillPath(roundedShape(QRectF(rect()), selectionRadius), selectionFill());

    const int side = symbolSide();
    // In a row 30 high, a side of 15 gives a box 19 wide starting at y = 7.
    const QRect symbolBox(m_leadingInset, (height() - side) / 2, side + 4, side);
    symbolIcon(m_symbol, symbolInk()).paint(&painter, symbolBox, Qt::AlignCenter);

    // The title ends where the first trailing widget begins.
    int titleRight = width() - m_trailingInset;
    // The stretch has no widget and hidden widgets take no room, so both are skipped. At a width
    // of 200 with a trailing inset of 8 the title may reach 192; a widget starting at 170 with the
    // spacing of 8 pulls that back to 162.
    for (int i = 0; i < m_trailing->count(); ++i) {
        if (QWidget *widget = m_trailing->itemAt(i)->widget(); widget && !widget->isHidden())
            titleRight = std::min(titleRight, widget->geometry().left() - m_trailing->spacing());
    }
    // In a very narrow row the end can fall before the start; the width is then 0, not negative.
    const QRect titleBox(titleLeft(), 0, std::max(0, titleRight - titleLeft()), height());
    painter.setFont(font());
    painter.setPen(titleInk());
    const QString shown = QFontMetrics(font()).elidedText(m_title, Qt::ElideRight, titleBox.width());
    painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    // Drawn last, and told the fill's colour when the row is selected, because the ring then lies
    // on that fill.
    paintFocusRing(painter, selectionRadius, m_selected ? std::optional<QColor>(selectionFill()) : std::nullopt);
}

void SidebarLabelRow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange) {
        update();
        // Lets others whose colours depend on the key window follow along with this row.
        Q_EMIT keyStateChanged();
    } else if (event->type() == QEvent::FontChange) {
        // The symbol's side depends on the font, so the layout's left margin has to be worked out
        // again, or trailing widgets would keep the old limit.
        setInsets(m_leadingInset, m_trailingInset);
    }
    SidebarButton::changeEvent(event);
}

} // namespace quorell
