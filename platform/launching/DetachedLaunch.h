#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace quorell::launching {

// Starts the program (a path, or a name found on the PATH) as one of its
// own, the way a desktop opens an application: through a second fork in a
// session of its own without a terminal, input and output on /dev/null and
// no other descriptor of this process, in the user's home folder, and not
// as our child (it is nobody's to wait for here and outlives this process).
// False when it could not be started (missing, not executable). Qt's
// detached start would pass on every descriptor opened without
// close-on-exec. Main thread.
[[nodiscard]] bool startDetached(const QString &program, const QStringList &arguments = {});

} // namespace quorell::launching
