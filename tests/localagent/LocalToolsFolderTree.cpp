/*
 * Builds real files, folders, links and FIFOs in a temporary directory for tests. Every item's
 * place is worked out by path() from one resolved root, and missing parents are made on the way. A
 * step that fails is reported as a test failure while the helper still returns the path, so the
 * test goes on.
 */
#include "tests/localagent/LocalToolsFolderTree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace quorell::test {

namespace {

// Makes the folder that will hold the item, not the item itself. A parent that already exists
// counts as success.
void makeParent(const QString &path)
{
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path())) << path.toStdString();
}

} // namespace

// The temporary path may run through a symbolic link, as /var does on macOS. Resolving it lets
// tests compare the root with paths that the code under test has resolved. m_directory is declared
// before m_root, so it exists by then.
LocalToolsFolderTree::LocalToolsFolderTree()
    : m_root(QFileInfo(m_directory.path()).canonicalFilePath())
{
    EXPECT_TRUE(m_directory.isValid());
}

QString LocalToolsFolderTree::path(const QString &relative) const
{
    // Empty text gives the root without a trailing slash; "a/b" gives the root followed by /a/b.
    return relative.isEmpty() ? m_root : m_root + u'/' + relative;
}

QString LocalToolsFolderTree::makeFolder(const QString &relative) const
{
    const QString folder = path(relative);
    EXPECT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    return folder;
}

QString LocalToolsFolderTree::makeFile(const QString &relative, const QByteArray &content) const
{
    const QString file = path(relative);
    makeParent(file);
    QFile out(file);
    // Making the same file again replaces its content.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.toStdString();
    // QFile may buffer the bytes; they are written out when the file closes as this function
    // returns.
    EXPECT_EQ(out.write(content), content.size());
    return file;
}

QString LocalToolsFolderTree::makeLink(const QString &relative, const QString &destination) const
{
    const QString link = path(relative);
    makeParent(link);
    // The destination isn't placed under the root. A relative one is resolved from the link's own
    // folder, and one that doesn't exist gives a dangling link. An existing item at the link's
    // path makes the call fail.
    EXPECT_EQ(::symlink(QFile::encodeName(destination).constData(), QFile::encodeName(link).constData()), 0)
        << link.toStdString();
    return link;
}

QString LocalToolsFolderTree::makeFifo(const QString &relative) const
{
    const QString fifo = path(relative);
    makeParent(fifo);
    // Only creates the FIFO. Opening it for reading would normally block until a writer appears.
    EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << fifo.toStdString();
    return fifo;
}

QByteArray LocalToolsFolderTree::read(const QString &relative) const
{
    QFile in(path(relative));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

} // namespace quorell::test
