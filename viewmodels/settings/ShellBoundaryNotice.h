#pragma once

#include "localagent/shell/LocalAgentShellBoundary.h"

#include <QtCore/QString>

#include <optional>

namespace quorell {

// The line the This Computer pane shows where the kernel cannot confine the
// commands agents run here (no Landlock): they run with the vetting alone.
// None where it can.
std::optional<QString> shellBoundaryNotice(const LocalAgentShellHelper::ShellBoundaryStatus &status);

} // namespace quorell
