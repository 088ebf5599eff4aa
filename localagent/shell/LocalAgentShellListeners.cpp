#include "localagent/shell/LocalAgentShellListeners.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QList>

#include <unistd.h>

#include <optional>

namespace quorell::LocalAgentShellHelper {

namespace {

constexpr char listenState[] = "0A";

// The socket inodes of this user's listeners at the port in one of the
// kernel's tables ("/proc/net/tcp": "sl local remote st ... uid timeout
// inode"). A command runs as this user: another's is none of its.
void addListeners(const char *table, quint16 port, QList<QByteArray> &inodes)
{
    QFile file(QString::fromLatin1(table));
    if (!file.open(QIODevice::ReadOnly))
        return;
    file.readLine(); // the heading
    const QByteArray wantedPort = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    const QByteArray ownUser = QByteArray::number(::geteuid());
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.size() < 10 || fields[3] != listenState || !fields[1].endsWith(':' + wantedPort))
            continue;
        if (fields[7] == ownUser)
            inodes.append(fields[9]);
    }
}

// The parent of a process, from /proc/pid/stat (the name may hold any byte).
std::optional<qint64> parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
    bool ok = false;
    const qint64 parent = after.size() > 1 ? after[1].toLongLong(&ok) : 0;
    return ok ? std::optional(parent) : std::nullopt;
}

bool isSupervisor(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == supervisorName;
}

// The process descends from a supervisor this process started.
bool descendsFromSupervisor(qint64 pid)
{
    const qint64 self = ::getpid();
    for (std::optional<qint64> at = pid; at && *at > 1 && *at != self;) {
        const std::optional<qint64> parent = parentOf(*at);
        if (parent == self && isSupervisor(*at))
            return true;
        at = parent;
    }
    return false;
}

// The processes of this user holding one of the sockets, and whether every
// socket was found.
QList<qint64> holders(const QList<QByteArray> &inodes, bool &allFound)
{
    QList<QByteArray> missing = inodes;
    QList<qint64> found;
    const uint ownUser = ::geteuid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        const qint64 pid = entry.toLongLong(&isProcess);
        if (!isProcess || QFileInfo(QStringLiteral("/proc/") + entry).ownerId() != ownUser)
            continue;
        const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
        const QStringList descriptors = QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &descriptor : descriptors) {
            char target[64];
            const QByteArray link = QFile::encodeName(fds + u'/' + descriptor);
            const ssize_t size = ::readlink(link.constData(), target, sizeof target);
            if (size <= 0)
                continue;
            const QByteArrayView held(target, size);
            for (const QByteArray &inode : inodes) {
                if (held == "socket:[" + inode + ']') {
                    found.append(pid);
                    missing.removeAll(inode);
                }
            }
        }
    }
    allFound = missing.isEmpty();
    return found;
}

} // namespace

bool commandMayListenAt(quint16 port)
{
    QList<QByteArray> inodes;
    addListeners("/proc/net/tcp", port, inodes);
    addListeners("/proc/net/tcp6", port, inodes);
    if (inodes.isEmpty())
        return false;
    bool allFound = false;
    const QList<qint64> pids = holders(inodes, allFound);
    if (!allFound)
        return true;
    for (const qint64 pid : pids) {
        if (descendsFromSupervisor(pid))
            return true;
    }
    return false;
}

} // namespace quorell::LocalAgentShellHelper
