#include "platform/launching/RunningProcesses.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace quorell::launching {

namespace {

// What the kernel shows for an executable replaced on disk since it started
// (an upgraded program still running).
constexpr QLatin1StringView replacedExecutableMark{" (deleted)"};

bool isProcessOfThisUser(const QString &processFolder)
{
    struct stat info
    {};
    return ::stat(QFile::encodeName(processFolder).constData(), &info) == 0 && info.st_uid == ::geteuid();
}

QString processExecutableName(const QString &processFolder)
{
    // Empty for a process that has ended: its executable is gone from /proc.
    QString executable = QFileInfo(processFolder + QStringLiteral("/exe")).symLinkTarget();
    if (executable.endsWith(replacedExecutableMark))
        executable.chop(replacedExecutableMark.size());
    return QFileInfo(executable).fileName();
}

} // namespace

QList<qint64> runningProcessesNamed(const QString &executableFileName)
{
    QList<qint64> pids;
    if (executableFileName.isEmpty())
        return pids;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 pid = entry.toLongLong(&isNumber);
        if (!isNumber || pid <= 0)
            continue;
        const QString folder = proc.filePath(entry);
        if (isProcessOfThisUser(folder) && processExecutableName(folder) == executableFileName)
            pids.append(pid);
    }
    std::sort(pids.begin(), pids.end());
    return pids;
}

} // namespace quorell::launching
