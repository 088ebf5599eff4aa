#include "tests/localagent/shell/CommandProcesses.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <unistd.h>

namespace quorell::test {

QList<qint64> processesWith(const QString &marker)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        if (!isProcess || pid == ::getpid())
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        QByteArray line = cmdline.readAll();
        line.replace('\0', ' ');
        if (QString::fromUtf8(line).contains(marker))
            found.append(pid);
    }
    return found;
}

QString sleepMarker(int tag)
{
    return QStringLiteral("3600.%1%2").arg(::getpid()).arg(tag);
}

} // namespace quorell::test
