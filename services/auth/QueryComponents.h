#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell {

// "key=value" for each item, in the map's order: the value percent-encoded
// with the URL query's allowed characters (so "&", "=", "+", "/" and "?" stay
// as they are), the key as given. A value that is not valid UTF-16 cannot be
// encoded and goes in raw.
QStringList authQueryComponents(const QMap<QString, QString> &items);

} // namespace quorell
