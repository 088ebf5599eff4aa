#pragma once

#include <QtGui/QIcon>
#include <QtCore/QStringView>

class QColor;

namespace quorell {

// The symbols views name ("xmark", "gearshape", "sidebar.leading" ...),
// drawn in one ink. An unknown name gives an empty icon.
QIcon symbolIcon(QStringView name, const QColor &ink);
bool hasSymbol(QStringView name);

} // namespace quorell
