#include "platform/launching/DetachedLaunch.h"

#include <QtCore/QDir>
#include <QtCore/QProcess>

namespace quorell::launching {

bool startDetached(const QString &program, const QStringList &arguments)
{
    // Qt starts a detached program through a second fork in a new session and
    // tells whether the exec succeeded.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(QDir::homePath());
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

} // namespace quorell::launching
