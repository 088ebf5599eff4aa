/*
 * Draws text and symbols in a palette colour that follows the appearance. The label stores its
 * colour in its palette and must renew it on a palette change, while the symbol looks its colour
 * up at each paint and keeps nothing.
 */
#include "ui/signin/AuthText.h"

#include "ui/design/Symbols.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>

#include <algorithm>

namespace quorell {

AuthText::AuthText(const QString &text, const QFont &font, StoneColor ink, QWidget *parent)
    : QLabel(parent)
    , m_ink(ink)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setText(text);
    applyInk();
}

void AuthText::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyInk();
}

void AuthText::applyInk()
{
    const QColor ink = stoneColor(m_ink, *this);
    // setPalette sends another PaletteChange, which leads back here; the second pass finds the
    // colour in place and stops.
    if (palette().color(QPalette::WindowText) == ink)
        return;
    QPalette inked = palette();
    inked.setColor(QPalette::WindowText, ink);
    setPalette(inked);
}

AuthSymbol::AuthSymbol(Kind kind, const QString &name, StoneColor ink, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_name(name)
    , m_ink(ink)
{
}

void AuthSymbol::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = stoneColor(m_ink, *this);
    const QIcon icon = m_kind == Kind::symbol ? symbolIcon(m_name, ink) : providerLogoIcon(m_name, ink);
    // The largest square that fits, centred: in a 40 by 24 widget the side is 24, starting at x 8
    // and y 0.
    const qreal side = std::min(width(), height());
    paintIconSharp(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), icon);
}

} // namespace quorell
