/*
 * Measures and paints one row: a title on the left, a value against the right edge and, for the
 * menu kind, a chevron beyond it. The size hints and paintEvent add up the same constants and text
 * widths, so at the hinted width neither text is cut; a change to one side must be made in the
 * other. New content comes in through setLine, which asks for a new layout and a repaint only when
 * something differs.
 */
#include "ui/composer/ClaudeSheetLine.h"

#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QtMath>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>

namespace quorell {

namespace {

// Whole pixels that hold the text without cutting it.
int sheetLineTextWidth(const QFont &font, const QString &text)
{
    return qCeil(QFontMetricsF(font).horizontalAdvance(text));
}

constexpr int kSheetLineSide = 14;
constexpr int kSheetLineVertical = 10;
constexpr int kSheetLineSpacer = 12;
constexpr int kSheetLineGap = 8;

} // namespace

ClaudeSheetLine::ClaudeSheetLine(Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
{
    setFont(appBody(this));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ClaudeSheetLine::setLine(const QString &title, const QString &value, bool isHot)
{
    if (title == m_title && value == m_value && isHot == m_isHot)
        return;
    m_title = title;
    m_value = value;
    m_isHot = isHot;
    // Hot text is semibold, so a change of isHot alone can change the width too.
    updateGeometry();
    update();
}

QFont ClaudeSheetLine::valueFont() const
{
    QFont value = font();
    if (m_isHot)
        value.setWeight(QFont::DemiBold);
    return value;
}

int ClaudeSheetLine::chevronWidth() const
{
    if (m_kind != Kind::menu)
        return 0;
    // The symbol is a square as tall as the caption font's ascent; paintEvent takes off the same
    // side and gap.
    return kSheetLineGap + QFontMetrics(appCaption(this)).ascent();
}

QSize ClaudeSheetLine::sizeHint() const
{
    const QFontMetrics title(font());
    const QFontMetrics value(valueFont());
    // With a title of 40, a value of 60 and a caption ascent of 9, a menu row asks for 28 + 40 +
    // 12 + 60 + 17 = 157.
    const int width = 2 * kSheetLineSide + sheetLineTextWidth(font(), m_title) + kSheetLineSpacer
        + sheetLineTextWidth(valueFont(), m_value) + chevronWidth();
    return {width, std::max(title.height(), value.height()) + 2 * kSheetLineVertical};
}

// Leaves out the value, which may be cut down to nothing: the menu row that asks for 157 can
// shrink to 97.
QSize ClaudeSheetLine::minimumSizeHint() const
{
    return {2 * kSheetLineSide + sheetLineTextWidth(font(), m_title) + kSheetLineSpacer + chevronWidth(),
        sizeHint().height()};
}

void ClaudeSheetLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFontMetrics titleMetrics(font());
    const QFont valueFont = this->valueFont();
    const QFontMetrics valueMetrics(valueFont);
    const QRect inner = rect().adjusted(kSheetLineSide, 0, -kSheetLineSide, 0);

    const int titleWidth = std::min(sheetLineTextWidth(font(), m_title), inner.width());
    painter.setFont(font());
    painter.setPen(stoneColor(StoneColor::text, *this));
    painter.drawText(QRect(inner.left(), inner.top(), titleWidth, inner.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(m_title, Qt::ElideRight, titleWidth));

    // QRect::right is the last pixel inside, so one more gives the edge. In that row of 157 it is
    // 143, the chevron and gap bring it to 126, and the room is 126 - (14 + 40 + 12) = 60, exactly
    // the value.
    int right = inner.right() + 1;
    if (m_kind == Kind::menu) {
        const int side = QFontMetrics(appCaption(this)).ascent();
        right -= side;
        symbolIcon(u"chevron.up.chevron.down", stoneColor(StoneColor::textSecondary, *this))
            .paint(&painter, QRect(right, (height() - side) / 2, side, side));
        right -= kSheetLineGap;
    }
    const int room = std::max(0, right - (inner.left() + titleWidth + kSheetLineSpacer));
    const QString value = valueMetrics.elidedText(m_value, Qt::ElideRight, room);
    // Measured again after eliding, so a shortened text still ends at the right edge.
    const int valueWidth = sheetLineTextWidth(valueFont, value);
    painter.setFont(valueFont);
    painter.setPen(stoneColor(m_isHot ? StoneColor::error : StoneColor::textTertiary, *this));
    painter.drawText(QRect(right - valueWidth, 0, valueWidth, height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, value);
}

} // namespace quorell
