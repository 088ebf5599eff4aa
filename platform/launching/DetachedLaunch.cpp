#include "platform/launching/DetachedLaunch.h"

#include "platform/launching/ChildDescriptors.h"
#include "platform/launching/ChildSignals.h"

#include <QtCore/QByteArrayList>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStandardPaths>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace quorell::launching {

namespace {

// What the program's process needs, all made before the fork.
struct DetachedPlan
{
    const char *program;
    char *const *argv;
    const char *directory;
    int nullDevice;
    // The writing end of the close-on-exec pipe that tells a failed exec.
    int report;
    int descriptorLimit;
};

[[noreturn]] void reportFailure(int report, int error) noexcept
{
    if (::write(report, &error, sizeof error) < 0) {
        // The parent then takes the start for a success it cannot tell apart.
    }
    ::_exit(127);
}

// The grandchild: default signal handling, the three streams on /dev/null,
// the home folder, nothing else of this process, then the program.
[[noreturn]] void becomeProgram(const DetachedPlan &plan) noexcept
{
    restoreDefaultSignals();
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream) {
        if (::dup2(plan.nullDevice, stream) < 0)
            reportFailure(plan.report, errno);
    }
    // A home that is gone leaves the program where this process is, as a
    // desktop would.
    if (::chdir(plan.directory) != 0) {
    }
    closeDescriptorsExcept(plan.report, plan.descriptorLimit);
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(plan.program, plan.argv);
    reportFailure(plan.report, errno);
}

// The child between the two forks: a session of its own, and a grandchild
// that nobody here waits for.
[[noreturn]] void startGrandchild(const DetachedPlan &plan) noexcept
{
    ::setsid();
    const pid_t pid = ::fork();
    if (pid == 0)
        becomeProgram(plan);
    if (pid < 0)
        reportFailure(plan.report, errno);
    ::_exit(0);
}

} // namespace

bool startDetached(const QString &program, const QStringList &arguments)
{
    const QString path = program.contains(u'/') ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    QByteArrayList texts{QFile::encodeName(path)};
    for (const QString &argument : arguments)
        texts.append(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    const QByteArray directory = QFile::encodeName(QDir::homePath());
    const int nullDevice = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    int report[2];
    if (nullDevice < 0)
        return false;
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ::close(nullDevice);
        return false;
    }
    rlimit descriptors{};
    ::getrlimit(RLIMIT_NOFILE, &descriptors);
    const DetachedPlan plan{
        .program = texts.first().constData(),
        .argv = argv.data(),
        .directory = directory.constData(),
        .nullDevice = nullDevice,
        .report = report[1],
        .descriptorLimit = int(std::min<rlim_t>(descriptors.rlim_cur, 65536)),
    };

    // No handler of this process runs in the children.
    sigset_t all;
    sigset_t previous;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = ::fork();
    if (child == 0)
        startGrandchild(plan);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(report[1]);
    ::close(nullDevice);
    if (child < 0) {
        ::close(report[0]);
        return false;
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    // The exec closed the pipe; a failure wrote its error first.
    int error = 0;
    ssize_t count = 0;
    do {
        count = ::read(report[0], &error, sizeof error);
    } while (count < 0 && errno == EINTR);
    ::close(report[0]);
    return count == 0;
}

} // namespace quorell::launching
