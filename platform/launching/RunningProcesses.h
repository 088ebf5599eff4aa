#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

namespace quorell::launching {

// The ids of this user's running processes whose executable has the file
// name, in ascending order, as /proc shows them. Another user's process, and
// one that has ended but was not yet reaped, is not listed. Any thread.
QList<qint64> runningProcessesNamed(const QString &executableFileName);

} // namespace quorell::launching
