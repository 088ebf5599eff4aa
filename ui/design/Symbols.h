#pragma once

#include <QtGui/QIcon>
#include <QtCore/QStringView>

class QColor;

namespace quorell {

// The symbols views name ("xmark", "gearshape", "sidebar.leading" ...),
// drawn in one ink. An unknown name gives an empty icon.
QIcon symbolIcon(QStringView name, const QColor &ink);
bool hasSymbol(QStringView name);

// The bundled provider logos by asset name ("provider_openai" ...), drawn
// like the symbols; an unknown name gives an empty icon.
QIcon providerLogoIcon(QStringView assetName, const QColor &ink);

} // namespace quorell
