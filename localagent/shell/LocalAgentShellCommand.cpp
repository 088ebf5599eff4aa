/*
 * Parses a text by running a scanner built for that one call.
 */
#include "localagent/shell/LocalAgentShellCommand.h"

#include "localagent/shell/LocalAgentShellScanner.h"

namespace quorell::LocalAgentShellCommand {

Parse parse(QStringView text)
{
    return detail::Scanner(text, 0).run();
}

} // namespace quorell::LocalAgentShellCommand
