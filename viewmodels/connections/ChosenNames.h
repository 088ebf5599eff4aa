#pragma once

#include <QtCore/QSet>
#include <QtCore/QStringList>

namespace quorell {

// The names in the order a person reads a sorted list in their language,
// case aside ("apple" before "Banana").
QStringList sortedChosenNames(const QSet<QString> &names);

} // namespace quorell
