/*
 * Paints a whole button row by hand: a dashed square, a plus centred in it and the words to its
 * right. sizeHint() and paintEvent() build on the same constants, so a change to the layout has to
 * be made in both or the words may be cut off.
 */
#include "ui/agents/AddAgentRow.h"

#include "ui/design/FocusRing.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace quorell {

namespace {

constexpr int addAgentSquare = 44;
constexpr qreal addAgentCorner = 11;
constexpr qreal addAgentLine = 1.5;
constexpr int addAgentSpacing = 12;
constexpr int addAgentPadding = 8;
constexpr int addAgentMinimumHeight = 60;
constexpr int addAgentPlus = 18;

QFont addAgentFont(const QWidget *context)
{
    return appFont(context, TextStyle::title3, FontWeight::semibold);
}

} // namespace

AddAgentRow::AddAgentRow(QWidget *parent)
    : QAbstractButton(parent)
{
    setText(QStringLiteral("Add Agent"));
    setAccessibleName(QStringLiteral("Add Agent"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFont(addAgentFont(this));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// The width is 8 + 44 + 12 + text + 8, the last 8 being the padding at the right end.
QSize AddAgentRow::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    return {addAgentPadding * 2 + addAgentSquare + addAgentSpacing + textWidth, addAgentMinimumHeight};
}

void AddAgentRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // In a row 60 high the square starts at (60 - 44) / 2 = 8 and spans 8 to 52 both ways, so the
    // words start at 52 + 12 = 64.
    const QRectF square(addAgentPadding, (height() - addAgentSquare) / 2.0, addAgentSquare, addAgentSquare);
    // The stroke lies inside the square.
    const qreal inset = addAgentLine / 2;
    QPen dashes(stoneColor(StoneColor::border, *this), addAgentLine);
    // Qt counts dash lengths in pen widths, so dividing by the width gives dashes of 4 pixels and
    // gaps of 3.
    dashes.setDashPattern({4 / addAgentLine, 3 / addAgentLine});
    dashes.setMiterLimit(10);
    painter.setPen(dashes);
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks with the inset, 11 - 0.75 = 10.25, so the stroke's outer edge keeps a
    // corner of 11.
    painter.drawRoundedRect(square.adjusted(inset, inset, -inset, -inset), addAgentCorner - inset,
        addAgentCorner - inset);

    const QColor accent = stoneColor(StoneColor::accent, *this);
    const QRect plus(int(square.center().x()) - addAgentPlus / 2, int(square.center().y()) - addAgentPlus / 2,
        addAgentPlus, addAgentPlus);
    symbolIcon(u"plus", accent).paint(&painter, plus);

    painter.setPen(accent);
    painter.setFont(font());
    const QRect words(int(square.right()) + addAgentSpacing, 0, width() - int(square.right()) - addAgentSpacing,
        height());
    painter.drawText(words, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), 8, *this);
}

} // namespace quorell
