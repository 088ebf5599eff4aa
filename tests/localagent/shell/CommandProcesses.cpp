/*
 * Helpers that look at the computer from outside a command under test, through /proc and loopback
 * sockets, and one object that keeps a listening command running. ListeningCommand runs the shell
 * on its own thread, and its constructor blocks until the listener reports in through a FIFO or
 * can no longer do so. The shell then loops until a file named "released" appears in its folder;
 * release() makes that file and joins the thread.
 */
#include "tests/localagent/shell/CommandProcesses.h"

#include "localagent/shell/LocalAgentShellEnvironment.h"
#include "localagent/shell/LocalAgentShellProcess.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace quorell::test {

QList<qint64> processesWith(const QString &marker)
{
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isProcess = false;
        // Entries such as "self" or "meminfo" are no numbers and are skipped. So is this process,
        // whose own arguments might hold the marker.
        const qint64 pid = entry.toLongLong(&isProcess);
        if (!isProcess || pid == ::getpid())
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // A process can end between the listing and this open; it then counts as gone.
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        QByteArray line = cmdline.readAll();
        // The kernel separates arguments with NULs; as spaces, a marker may span several
        // arguments. A zombie's command line is empty, so it doesn't match.
        line.replace('\0', ' ');
        if (QString::fromUtf8(line).contains(marker))
            found.append(pid);
    }
    return found;
}

QString sleepMarker(int tag)
{
    // Process 4321 with tag 7 gives "3600.43217", a little over an hour for sleep.
    return QStringLiteral("3600.%1%2").arg(::getpid()).arg(tag);
}

using namespace std::chrono_literals;

ListeningCommand::ListeningCommand(quint16 port)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        return;
    const QString folder = m_tree.makeFolder(QStringLiteral("work"));
    const QString temporary = m_tree.makeFolder(QStringLiteral("tmp"));
    // The listener goes to the background in a session of its own and writes to the FIFO "ready".
    // The shell itself stays in the until loop, which keeps the run from ending while the listener
    // is needed.
    const QString command =
        QStringLiteral("setsid /usr/bin/python3 -I -c 'import socket, time\n"
                       "s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
                       "s.bind((\"127.0.0.1\", %1)); s.listen(); print(\"listening\", flush=True); time.sleep(3600)' "
                       "> ready &\n"
                       "until [ -e released ]; do sleep 0.05; done")
            .arg(port);
    // The command says it listens through a FIFO, so the wait below follows
    // its words; opened without waiting for the writer to come.
    const QByteArray readyPath = QFile::encodeName(folder + QStringLiteral("/ready"));
    // Nothing is ever written to this pipe. The thread closes the write end when the run returns,
    // and the hang-up wakes the poll below; without it, a run that failed before opening the FIFO
    // would leave the constructor waiting forever.
    int ended[2];
    if (::mkfifo(readyPath.constData(), 0600) != 0 || ::pipe2(ended, O_CLOEXEC) != 0)
        return;
    const int ready = ::open(readyPath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Everything is captured by value, since the thread outlives the constructor's locals.
    m_run = std::thread([command, folder, temporary, endedWriter = ended[1]] {
        LocalAgentShellHelper::runShellCommand(command,
            LocalAgentShellHelper::ShellPlaces{.workingDirectory = folder, .temporaryParent = temporary},
            LocalAgentShellHelper::shellEnvironment({}), 60s);
        ::close(endedWriter);
    });
    // Until it says so, closes its end without, or its run ends without.
    QByteArray said;
    pollfd watched[2] = {{ready, POLLIN, 0}, {ended[0], POLLIN, 0}};
    while (ready >= 0 && !said.contains('\n') && ::poll(watched, 2, -1) > 0) {
        char chunk[64];
        // Reads only when the FIFO has something to say; 0 stands both for end of file and for no
        // read at all, which the POLLHUP test below tells apart.
        const ssize_t got = (watched[0].revents & (POLLIN | POLLHUP)) ? ::read(ready, chunk, sizeof chunk) : 0;
        if (got > 0)
            said.append(chunk, got);
        else if (got == 0 && watched[0].revents & POLLHUP)
            break;
        // The end of the run counts only once there is nothing left to read, so words written just
        // before it are still collected.
        if (got <= 0 && watched[1].revents)
            break;
    }
    // The whole line and nothing else: a listener that died at bind, say on a port in use, leaves
    // this false.
    m_listening = said == "listening\n";
    if (ready >= 0)
        ::close(ready);
    ::close(ended[0]);
}

ListeningCommand::~ListeningCommand()
{
    release();
}

void ListeningCommand::release()
{
    // Covers a second call and a constructor that returned before starting the thread.
    if (!m_run.joinable())
        return;
    // The file has to exist before the join, or the shell would go on looping while this waits for
    // it.
    m_tree.makeFile(QStringLiteral("work/released"));
    m_run.join();
}

quint16 freeLoopbackPort()
{
    // Binding with port 0 makes the kernel choose a free port, which getsockname reads back. The
    // socket is closed again, so the port is not reserved and should be used soon.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(fd, reinterpret_cast<const sockaddr *>(&address), size);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

int loopbackConnectError(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // errno is taken in the same expression, before close can overwrite it. With no listener the
    // result is typically ECONNREFUSED.
    const int error = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace quorell::test
