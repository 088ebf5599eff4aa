/*
 * Measures and paints a chip's symbol, value and chevron as one centred group. setFace() stores
 * the three things that can change and asks for a new layout and a repaint; the size hints and
 * paintEvent() then work from the same helpers, so the room reserved and the room drawn agree.
 * Whatever changes a width in painting has to change it in those helpers too.
 */
#include "ui/composer/ClaudeChipFace.h"

#include "ui/design/AccessibilityHidden.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtCore/QtMath>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

#include <algorithm>

namespace quorell {

namespace {

constexpr int kClaudeChipFaceGap = 4;
// Characters a chip's value keeps before it is cut.
constexpr int kClaudeChipFaceShortest = 10;

} // namespace

ClaudeChipFace::ClaudeChipFace(int height, const QFont &font, QWidget *parent)
    : QWidget(parent)
    , m_height(height)
    , m_font(font)
{
    setObjectName(QStringLiteral("ClaudeChipFace"));
    hideFromAccessibility(*this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ClaudeChipFace::setFace(const QString &value, const std::optional<QString> &symbol, bool isHot)
{
    // An unchanged face costs neither a layout pass nor a repaint.
    if (value == m_value && symbol == m_symbol && isHot == m_isHot)
        return;
    m_value = value;
    m_symbol = symbol;
    m_isHot = isHot;
    // The value, the symbol and the heavier hot weight all change the width, so the layout has to
    // ask for the hints again.
    updateGeometry();
    update();
}

QFont ClaudeChipFace::textFont() const
{
    QFont font = m_font;
    if (m_isHot)
        font.setWeight(QFont::DemiBold);
    return font;
}

int ClaudeChipFace::symbolSide() const
{
    // Measured with the plain font, so the symbol keeps its size when the chip turns hot.
    return m_symbol ? QFontMetrics(m_font).ascent() : 0;
}

int ClaudeChipFace::chevronSide() const
{
    return QFontMetrics(appFont(this, TextStyle::caption2, FontWeight::regular)).ascent() * 3 / 4;
}

int ClaudeChipFace::fixedWidth() const
{
    const int symbol = m_symbol ? symbolSide() + kClaudeChipFaceGap : 0;
    // With a symbol of 12 and a chevron of 8 this is 12 + 4 + 4 + 8 = 28; without the symbol, 4 +
    // 8 = 12.
    return symbol + kClaudeChipFaceGap + chevronSide();
}

int ClaudeChipFace::textWidth() const
{
    // Rounded up, so that a fraction of a pixel doesn't cut a value given its full hint.
    return qCeil(QFontMetricsF(textFont()).horizontalAdvance(m_value));
}

QSize ClaudeChipFace::sizeHint() const
{
    return {fixedWidth() + textWidth(), std::max(m_height, QFontMetrics(textFont()).height())};
}

QSize ClaudeChipFace::minimumSizeHint() const
{
    // A short value is never cut; a long one may be, down to a few words.
    const QFontMetrics metrics(textFont());
    // With an average character of 7 the floor is 70: a value 40 wide keeps its 40, one 120 wide
    // may shrink to 70.
    const int shortest = std::min(textWidth(), kClaudeChipFaceShortest * metrics.averageCharWidth());
    return {fixedWidth() + shortest, std::max(m_height, metrics.height())};
}

void ClaudeChipFace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = textFont();
    const QFontMetrics metrics(font);
    const QColor ink = stoneColor(m_isHot ? StoneColor::error : StoneColor::textTertiary, *this);
    const int textRoom = std::max(0, width() - fixedWidth());
    const QString text = metrics.elidedText(m_value, Qt::ElideRight, textRoom);
    // Measured again after the cut, so the group is centred by the text actually drawn.
    const int textWidth = qCeil(QFontMetricsF(font).horizontalAdvance(text));
    const int middle = height() / 2;

    // At width 100, with 28 fixed and a text of 40, the group starts at (100 - 28 - 40) / 2 = 16.
    // A chip narrower than its fixed parts starts at 0 and loses its trailing end.
    int x = std::max(0, (width() - fixedWidth() - textWidth) / 2);
    if (m_symbol) {
        const int side = symbolSide();
        symbolIcon(*m_symbol, ink).paint(&painter, QRect(x, middle - side / 2, side, side));
        x += side + kClaudeChipFaceGap;
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRect(x, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    x += textWidth + kClaudeChipFaceGap;
    const int chevron = chevronSide();
    symbolIcon(u"chevron.down", stoneColor(StoneColor::textSecondary, *this))
        .paint(&painter, QRect(x, middle - chevron / 2, chevron, chevron));
}

} // namespace quorell
