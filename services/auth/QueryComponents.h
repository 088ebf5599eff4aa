#pragma once

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell {

// "key=value" for each pair, in the given order: the value percent-encoded
// with the URL query's allowed characters (so "&", "=", "+", "/" and "?" stay
// as they are), the key as given. A value that is not valid UTF-16 cannot be
// encoded and goes in raw.
QStringList authQueryComponents(const QList<QPair<QString, QString>> &pairs);

} // namespace quorell
