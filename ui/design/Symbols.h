#pragma once

#include <QtGui/QIcon>
#include <QtCore/QStringView>

class QColor;
class QPainter;
class QRectF;

namespace quorell {

// The symbols views name ("xmark", "gearshape", "sidebar.leading" ...),
// drawn in one ink. An unknown name gives an empty icon.
QIcon symbolIcon(QStringView name, const QColor &ink);
bool hasSymbol(QStringView name);

// The bundled provider logos by asset name ("provider_openai" ...), drawn
// like the symbols; an unknown name gives an empty icon.
QIcon providerLogoIcon(QStringView assetName, const QColor &ink);

// Draws the icon over the square area from a pixmap at the device's pixel
// size, so a fractional side stays sharp.
void paintIconSharp(QPainter &painter, const QRectF &area, const QIcon &icon);

} // namespace quorell
