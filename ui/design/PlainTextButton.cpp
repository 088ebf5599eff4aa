/*
 * Measures and paints a text button from one look. labelWidth and shownText feed both the size
 * hints and paintEvent, so the space asked for matches what is drawn. A wrapping look also answers
 * heightForWidth, which the layout asks because the size policy says so.
 */
#include "ui/design/PlainTextButton.h"

#include "ui/design/FocusRing.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/Symbols.h"

#include <QtGui/QPainter>

#include <algorithm>

namespace quorell {

PlainTextButton::PlainTextButton(const QString &text, PlainTextButtonLook look, QWidget *parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
{
    // Named by its text, as Qt reads a button's: a name set here would stay
    // when the text changes.
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Without wrapping the hint is binding in both directions; a wrapping button may be made
    // narrower and gets its height from its width.
    const QSizePolicy::Policy policyBoth = m_look.wraps ? QSizePolicy::Preferred : QSizePolicy::Fixed;
    QSizePolicy policy(policyBoth, policyBoth);
    policy.setHeightForWidth(m_look.wraps);
    setSizePolicy(policy);
}

int PlainTextButton::labelWidth() const
{
    // One spare pixel, so that rounding does not cut text given exactly its own width.
    const int textWidth = fontMetrics().horizontalAdvance(shownText()) + 1;
    return m_look.symbol.isEmpty() ? textWidth : textWidth + m_look.spacing + m_look.symbolSide;
}

QString PlainTextButton::shownText() const
{
    const QString &marked = text();
    QString shown;
    shown.reserve(marked.size());
    for (qsizetype i = 0; i < marked.size(); ++i) {
        // Skips the mark and takes the character after it: "a&&b" gives "a&b" and "&Go" gives
        // "Go". An ampersand at the very end has nothing to mark and stays.
        if (marked[i] == u'&' && i + 1 < marked.size())
            ++i;
        shown.append(marked[i]);
    }
    return shown;
}

QSize PlainTextButton::sizeHint() const
{
    const int height = std::max(fontMetrics().height(), m_look.symbol.isEmpty() ? 0 : m_look.symbolSide);
    return {labelWidth() + m_look.padding.left() + m_look.padding.right(),
        height + m_look.padding.top() + m_look.padding.bottom()};
}

QSize PlainTextButton::minimumSizeHint() const
{
    if (!m_look.wraps)
        return sizeHint();
    // A wrapping button gives up width for lines.
    const QSize ideal = sizeHint();
    // At least about eight average characters wide, or the full width when the label is shorter
    // than that.
    return {std::min(ideal.width(), 8 * fontMetrics().averageCharWidth()), ideal.height()};
}

int PlainTextButton::heightForWidth(int width) const
{
    const int symbol = m_look.symbol.isEmpty() ? 0 : m_look.symbolSide + m_look.spacing;
    // Takes off the same padding, symbol and spacing as paintEvent does; at least 1, so a very
    // narrow width still gives a valid rectangle to wrap in.
    const int textWidth = std::max(1, width - m_look.padding.left() - m_look.padding.right() - symbol);
    const int lines =
        fontMetrics().boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::TextWordWrap, shownText()).height();
    return std::max(lines, m_look.symbol.isEmpty() ? 0 : m_look.symbolSide) + m_look.padding.top()
        + m_look.padding.bottom();
}

void PlainTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() ? 0.6 : isEnabled() ? 1.0 : 0.4);
    if (m_look.fill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(stoneColor(*m_look.fill, *this));
        painter.drawPath(roundedShape(QRectF(rect()), m_look.cornerRadius));
    }
    const QRect inside = rect().marginsRemoved(m_look.padding);
    const int width = std::min(labelWidth(), inside.width());
    // A filled button centres the label: 100 pixels inside and a label of 60 leave 20 on each
    // side.
    const int left = m_look.fill ? inside.left() + (inside.width() - width) / 2 : inside.left();
    QRect textArea(left, inside.top(), width, inside.height());
    const QColor ink = stoneColor(m_look.ink, *this);
    if (!m_look.symbol.isEmpty()) {
        const int side = m_look.symbolSide;
        // QRect::right() is left + width - 1, hence the ones here and below. A label 60 wide from
        // 0, with a side of 12 and spacing of 4, puts a trailing symbol at 48 and ends the text at
        // 43; a leading symbol starts the text at 16. Both leave 44 pixels of text.
        const int symbolLeft = m_look.symbolTrailing ? textArea.right() + 1 - side : textArea.left();
        const QRect symbolArea(symbolLeft, inside.top() + (inside.height() - side) / 2, side, side);
        symbolIcon(m_look.symbol, ink).paint(&painter, symbolArea);
        if (m_look.symbolTrailing)
            textArea.setRight(symbolArea.left() - m_look.spacing - 1);
        else
            textArea.setLeft(symbolArea.right() + 1 + m_look.spacing);
    }
    painter.setPen(ink);
    if (m_look.wraps)
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shownText());
    else
        painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            fontMetrics().elidedText(shownText(), Qt::ElideRight, textArea.width() + 1));
    // Without a fill there is no corner radius to follow, so the ring takes 3.
    if (showsKeyboardFocus(*this))
        paintFocusRing(painter, QRectF(rect()), m_look.fill ? m_look.cornerRadius : 3, *this);
}

} // namespace quorell
