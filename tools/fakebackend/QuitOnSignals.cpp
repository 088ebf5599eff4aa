/*
 * Turns SIGINT and SIGTERM into a normal quit of the Qt event loop. The signal handler writes a
 * byte to one end of a socket pair, and a notifier on the other end calls quit() from the loop,
 * where Qt code may run.
 */
#include "tools/fakebackend/QuitOnSignals.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorell::fake {

namespace {

// Global because a signal handler gets no context pointer; -1 means that no instance is active.
int signalFds[2] = {-1, -1};

extern "C" void writeSignal(int signalNumber)
{
    const char byte = static_cast<char>(signalNumber);
    // write() may be called in a signal handler. A failed write to a full socket loses nothing, as
    // unread bytes already wake the notifier.
    [[maybe_unused]] const ssize_t written = ::write(signalFds[0], &byte, 1);
}

} // namespace

QuitOnSignals::QuitOnSignals(QObject *parent)
    : QObject(parent)
{
    // A second instance stops here without a notifier, which tells its destructor to leave the
    // first one's handlers and descriptors alone.
    if (signalFds[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalFds) != 0)
        return;
    ::fcntl(signalFds[0], F_SETFL, O_NONBLOCK);
    m_notifier = new QSocketNotifier(signalFds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignals::onSignal);

    struct sigaction action = {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals()
{
    // The default actions come back before the descriptors close, so that the handler cannot write
    // to a closed one.
    if (!m_notifier)
        return;
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
    ::close(signalFds[0]);
    ::close(signalFds[1]);
    signalFds[0] = signalFds[1] = -1;
}

void QuitOnSignals::onSignal()
{
    char byte = 0;
    [[maybe_unused]] const ssize_t read = ::read(signalFds[1], &byte, 1);
    QCoreApplication::quit();
}

} // namespace quorell::fake
