/*
 * A plain-text label that asks for the width of its unwrapped text and the height that goes with
 * it, and sets its text colour through the colour scheme follower.
 */
#include "ui/message/RichMessageBubbleLabel.h"

#include "ui/design/ColorSchemeFollower.h"

#include <QtGui/QFontMetrics>

namespace quorell {

RichMessageBubbleLabel::RichMessageBubbleLabel(const QFont &font, StoneColor ink, QWidget *parent)
    : QLabel(parent)
{
    // Names and lines from other people: never read as markup.
    setTextFormat(Qt::PlainText);
    // Wrapping makes the height depend on the width, so a narrower label can grow taller.
    setWordWrap(true);
    setFont(font);
    followColorScheme(*this, [this, ink](ColorScheme scheme) {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, stoneColor(ink, scheme));
        setPalette(colours);
    });
}

QSize RichMessageBubbleLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Measured without wrapping, so with line breaks the widest line counts. A text 80 wide with
    // side margins of 2 each asks for 85.
    const int width = QFontMetrics(font()).size(0, text()).width() + 1 + margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

} // namespace quorell
