/*
 * Pairs a square icon with a text and keeps the icon matched to the text's font and to the colour
 * scheme. Changes of symbol and of scheme both end in paintSymbol(), which draws the icon again
 * from the stored symbol and ink.
 */
#include "ui/assets/handoff/AssetHandoffLabelRow.h"

#include "ui/design/ColorSchemeFollower.h"
#include "ui/design/Symbols.h"
#include "ui/signin/ScreenLabel.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

namespace quorell {

AssetHandoffLabelRow::AssetHandoffLabelRow(const QString &symbol, const QString &text, const QFont &font,
    StoneColor ink, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_ink(ink)
    , m_icon(new QLabel(this))
    , m_text(screenLabel(text, font, ink, Qt::AlignLeft | Qt::AlignVCenter, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_icon->setAccessibleName(QString());
    // Top alignment keeps the icon beside the first line when the text wraps.
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    setAccessibleName(text);
    followColorScheme(*this, [this](ColorScheme) { paintSymbol(); });
    paintSymbol();
}

QString AssetHandoffLabelRow::text() const
{
    return m_text->text();
}

void AssetHandoffLabelRow::setText(const QString &text)
{
    m_text->setText(text);
    // Replaces whatever accessible name the row has, including one its owner set after
    // construction.
    setAccessibleName(text);
}

void AssetHandoffLabelRow::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    paintSymbol();
}

void AssetHandoffLabelRow::paintSymbol()
{
    // The icon is as tall as one line of the text: a font 17 pixels high gives a 17 by 17 icon.
    const int side = QFontMetrics(m_text->font()).height();
    m_icon->setFixedSize(side, side);
    m_icon->setPixmap(symbolIcon(m_symbol, stoneColor(m_ink, *this)).pixmap(side, side));
}

} // namespace quorell
