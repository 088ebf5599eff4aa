// A program started detached gets the three streams and nothing else of this
// process.

#include "platform/launching/DetachedLaunch.h"

#include "tests/support/Async.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

using namespace quorell;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace quorell::detachedlaunchtest {
namespace {

TEST(DetachedLaunch, TheProgramHoldsNoDescriptorOfThisProcessButItsThreeStreams)
{
    const QTemporaryDir folder;
    const QString listing = folder.filePath(u"descriptors"_s);
    // One this process holds without close-on-exec, as libraries leave them.
    const QString held = folder.filePath(u"held-by-the-app"_s);
    const int leaked = ::open(QFile::encodeName(held).constData(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(leaked, 3);
    // Where each descriptor of the shell leads, then the list moved into
    // place once it is whole.
    ASSERT_TRUE(launching::startDetached(u"/bin/sh"_s,
        {u"-c"_s, u"exec > \"$1.part\"; for f in /proc/$$/fd/*; do readlink \"$f\"; done; mv \"$1.part\" \"$1\""_s,
            u"sh"_s, listing}));
    ::close(leaked);
    ASSERT_TRUE(test::pumpUntil([&] { return QFile::exists(listing); }, 10s));
    QFile file(listing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> targets = file.readAll().split('\n');
    EXPECT_FALSE(targets.contains(QFile::encodeName(held))) << targets.join(' ').toStdString();
    EXPECT_EQ(targets.value(1), QFile::encodeName(listing + u".part"_s)) << "standard output";
    EXPECT_EQ(targets.value(0), "/dev/null") << "standard input";
}

} // namespace
} // namespace quorell::detachedlaunchtest
