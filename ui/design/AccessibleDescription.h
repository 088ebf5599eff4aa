#pragma once

#include <QtCore/QStringList>

namespace quorell {

// Qt's AT-SPI bridge carries an element's name and description, and a value
// only as a number: a state or caption a person reads beside the name (a
// value text such as "Unread" or "Not met") reaches a screen reader only in
// the description. These parts are joined in the order a person reads them,
// the empty ones left out.
QString accessibleDescriptionOf(QStringList parts);

} // namespace quorell
