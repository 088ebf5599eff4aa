#include "ui/design/Symbols.h"

#include <QtGui/QColor>

namespace quorell {

// Provisional until the symbols are bundled.
QIcon symbolIcon(QStringView, const QColor &)
{
    return {};
}

bool hasSymbol(QStringView)
{
    return false;
}

} // namespace quorell
