// Opening beneath a folder, with the kernel's openat2 and with the walk a
// component at a time that stands in where the kernel has none: what stays
// in the folder opens, a way out of it never does; and real paths that open
// only while no link is on their way.

#include "localagent/files/BeneathOpening.h"
#include "localagent/files/UniqueFileDescriptor.h"
#include "tests/localagent/LocalToolsFolderTree.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::beneathopeningtest {
namespace {

bool kernelHasOpenat2()
{
    open_how how{};
    how.flags = O_PATH | O_CLOEXEC;
    const long fd = ::syscall(SYS_openat2, AT_FDCWD, "/", &how, sizeof how);
    if (fd >= 0)
        ::close(int(fd));
    return fd >= 0;
}

// What opening relative in the folder gave: the file's first bytes, or the error.
QByteArray outcome(int fd)
{
    if (fd < 0)
        return "errno " + QByteArray::number(errno);
    const UniqueFileDescriptor file(fd);
    char buffer[16];
    const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
    return count < 0 ? "unreadable" : QByteArray(buffer, count);
}

TEST(BeneathOpening, OnlyWhatStaysInTheFolderOpens)
{
    test::LocalToolsFolderTree tree;
    tree.makeFile(u"grant/a/b/f"_s, "inside");
    tree.makeFile(u"outside/f"_s, "outside");
    tree.makeLink(u"grant/a/in"_s, u"b"_s);
    tree.makeLink(u"grant/a/to-file"_s, u"b/f"_s);
    tree.makeLink(u"grant/out"_s, tree.path(u"outside"_s));
    tree.makeLink(u"grant/up"_s, u"../outside"_s);
    tree.makeLink(u"grant/self"_s, u"/proc/self/cwd"_s);
    const UniqueFileDescriptor folder(
        ::open(QFile::encodeName(tree.path(u"grant"_s)).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(folder.isOpen());

    struct Case
    {
        const char *relative;
        QByteArray withOpenat2;
        // Links are never followed there, even those that stay inside.
        QByteArray stepwise;
    };
    const QByteArray exdev = "errno " + QByteArray::number(EXDEV);
    const QByteArray eloop = "errno " + QByteArray::number(ELOOP);
    const QByteArray enotdir = "errno " + QByteArray::number(ENOTDIR);
    const Case cases[] = {
        {"a/b/f", "inside", "inside"},
        {"a//b/./f", "inside", "inside"},
        {"a/in/f", "inside", enotdir},
        {"a/to-file", "inside", eloop},
        {"out/f", exdev, enotdir},
        {"up/f", exdev, enotdir},
        {"a/../../outside/f", exdev, exdev},
        {"self/f", exdev, enotdir},
        {"/etc/hostname", exdev, exdev},
    };
    const bool openat2 = kernelHasOpenat2();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.relative);
        if (openat2) {
            EXPECT_EQ(outcome(fileaccess::openBeneath(folder.get(), c.relative, O_RDONLY)), c.withOpenat2);
        }
        EXPECT_EQ(outcome(fileaccess::openBeneathStepwise(folder.get(), c.relative, O_RDONLY)), c.stepwise);
    }
    if (!openat2)
        GTEST_SKIP() << "this kernel has no openat2: the file tools open a component at a time";
}

TEST(BeneathOpening, ARealPathOpensOnlyWithNoLinkOnItsWay)
{
    test::LocalToolsFolderTree tree;
    tree.makeFile(u"a/b/f"_s, "inside");
    tree.makeLink(u"a/in"_s, u"b"_s);
    tree.makeLink(u"a/to-file"_s, u"b/f"_s);
    EXPECT_EQ(outcome(fileaccess::openRealPath(tree.path(u"a/b/f"_s), O_RDONLY)), "inside");
    EXPECT_EQ(outcome(fileaccess::openRealPath(tree.path(u"a/in/f"_s), O_RDONLY)).left(6), "errno ");
    EXPECT_EQ(outcome(fileaccess::openRealPath(tree.path(u"a/to-file"_s), O_RDONLY)).left(6), "errno ");
}

} // namespace
} // namespace quorell::beneathopeningtest
