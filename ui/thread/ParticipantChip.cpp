/*
 * Paints the capsule behind a row of items and builds the labels and symbol buttons that can go
 * into such a row. Colours are looked up when something is drawn or when the colour scheme is
 * applied, so none is fixed when a label is made.
 */
#include "ui/thread/ParticipantChip.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/PlainSymbolButton.h"
#include "ui/design/RoundedShapes.h"
#include "ui/design/StonePalette.h"
#include "ui/design/Symbols.h"
#include "ui/design/Typography.h"

#include <QtGui/QFontInfo>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace quorell {

ParticipantChip::ParticipantChip(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(12, 4, 12, 4);
    m_row->setSpacing(4);
    // Fixed both ways, so a layout gives the chip the size its items need and does not stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ParticipantChip::addItem(QWidget *item)
{
    m_row->addWidget(item, 0, Qt::AlignVCenter);
}

void ParticipantChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Takes in the padding too: a chip 24 high gets a corner radius of 12.
    const QRectF bounds = rect();
    // A corner radius past half the height draws a capsule.
    painter.fillPath(roundedShape(bounds, bounds.height() / 2), stoneColor(StoneColor::surface, *this));
}

QLabel *captionLabel(const QString &text, StoneColor ink, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Names come from other people: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(appCaption(parent));
    label->setWordWrap(false);
    followColorScheme(*label, [label, ink](ColorScheme scheme) {
        QPalette colours = label->palette();
        colours.setColor(QPalette::WindowText, stoneColor(ink, scheme));
        label->setPalette(colours);
    });
    return label;
}

int symbolSide(const QWidget *context, TextStyle style)
{
    // QFontInfo gives the size of the font really used. QFont::pixelSize() would return -1 for a
    // font set in points.
    return QFontInfo(appFont(context, style, FontWeight::regular)).pixelSize();
}

QLabel *symbolLabel(QStringView symbol, TextStyle style, StoneColor ink, QWidget *parent)
{
    return symbolLabel(symbol, symbolSide(parent, style), ink, parent);
}

QLabel *symbolLabel(QStringView symbol, int side, StoneColor ink, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(side, side);
    // A pixmap has its colour baked in, so it is drawn again for each scheme applied. The name is
    // copied because the string behind the view may be gone by then. On a screen with a pixel
    // ratio of 2, a side of 12 asks for 24 device pixels.
    followColorScheme(*label, [label, name = symbol.toString(), side, ink](ColorScheme scheme) {
        label->setPixmap(
            symbolIcon(name, stoneColor(ink, scheme)).pixmap(QSize(side, side), label->devicePixelRatioF()));
    });
    return label;
}

QToolButton *plainSymbolButton(QStringView symbol, int side, StoneColor ink, const QString &label, QWidget *parent)
{
    return new PlainSymbolButton(symbol.toString(), side, ink, label, parent);
}

} // namespace quorell
