#pragma once

#include <QtCore/QList>

class QAccessibleInterface;
class QObject;

namespace quorell::test {

// What a screen reader's client walks below the object: the interfaces it
// reaches through child(), depth first in the order given, the object's own
// left out. Hidden ones are listed too (their state says so).
QList<QAccessibleInterface *> accessibleDescendants(QObject &object);

// A client walking down from root reaches the object.
bool reachesAccessibly(QObject &root, const QObject &object);

} // namespace quorell::test
