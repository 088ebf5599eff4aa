#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell::launching {

// Starts the program as one of its own, the way a desktop opens an
// application: in a session of its own without a terminal, input and output
// on /dev/null, in the user's home folder, and not as our child (it is
// nobody's to wait for here and outlives this process). False when it could
// not be started (missing, not executable). Main thread.
[[nodiscard]] bool startDetached(const QString &program, const QStringList &arguments = {});

} // namespace quorell::launching
