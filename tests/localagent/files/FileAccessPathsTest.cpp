// Real paths through links, dangling links, missing tails and loops; tilde
// expansion; the small path helpers.

#include "localagent/files/FileAccessPaths.h"
#include "tests/localagent/LocalToolsFolderTree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::fileaccesspathstest {
namespace {

// Builds links in a folder tree and checks where resolveRealPath() says a path leads. The result
// carries the path and `linkLeft`, which is set when the allowed number of hops ran out with a
// link still unfollowed; resolvedRealPath() gives the path alone. The remaining tests cover tilde
// expansion, relative paths and the helpers that split, join and vet paths.
TEST(FileAccessPaths, RealPathsFollowLinksAndKeepMissingComponents)
{
    const test::LocalToolsFolderTree tree;
    tree.makeFolder(u"allowed/sub"_s);
    tree.makeFolder(u"outside"_s);
    tree.makeLink(u"allowed/up"_s, tree.path(u"outside"_s));
    tree.makeLink(u"allowed/relative"_s, u"sub"_s);
    tree.makeLink(u"allowed/dangling"_s, u"../outside/new/file.txt"_s);
    // Two hops: "chain" leads to "relative", which leads to "sub".
    tree.makeLink(u"allowed/chain"_s, u"relative"_s);

    struct Case
    {
        QString path;
        QString expected;
    };
    // In the ".." case "missing/.." cancels out first, then "allowed/..", which leaves "outside"
    // under the root. The dangling link's target is read from the link's own folder, so
    // "../outside/new/file.txt" climbs out of "allowed" even though "new" does not exist.
    const Case cases[] = {
        {tree.path(u"allowed/sub"_s), tree.path(u"allowed/sub"_s)},
        {tree.path(u"allowed//sub/./"_s), tree.path(u"allowed/sub"_s)},
        {tree.path(u"allowed/up/x"_s), tree.path(u"outside/x"_s)},
        {tree.path(u"allowed/relative/a/b"_s), tree.path(u"allowed/sub/a/b"_s)},
        {tree.path(u"allowed/chain"_s), tree.path(u"allowed/sub"_s)},
        // A dangling link is followed to where it would lead.
        {tree.path(u"allowed/dangling"_s), tree.path(u"outside/new/file.txt"_s)},
        // A missing tail is kept as text; ".." of the input collapses first.
        {tree.path(u"allowed/missing/deeper"_s), tree.path(u"allowed/missing/deeper"_s)},
        {tree.path(u"allowed/missing/../../outside"_s), tree.path(u"outside"_s)},
        {u"/"_s, u"/"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const fileaccess::RealPathResolution real = fileaccess::resolveRealPath(c.path);
        EXPECT_EQ(real.path, c.expected);
        // A missing tail or a dangling link is still a complete answer; only running out of hops
        // sets the flag.
        EXPECT_FALSE(real.linkLeft);
    }
}

TEST(FileAccessPaths, DotDotAfterALinkClimbsFromWhereTheLinkLed)
{
    const test::LocalToolsFolderTree tree;
    tree.makeFolder(u"allowed"_s);
    tree.makeFolder(u"outside/deep"_s);
    // The kernel reads "allowed/link/../x" as "outside/x": what the checks
    // see must be where the path really leads.
    tree.makeLink(u"allowed/link"_s, u"../outside/deep/../deep"_s);
    // The target itself ends in "..", so "hop" stands for "outside" and "hop/x" for "outside/x",
    // not for something in "outside/deep".
    tree.makeLink(u"allowed/hop"_s, tree.path(u"outside/deep"_s) + u"/.."_s);

    EXPECT_EQ(fileaccess::resolvedRealPath(tree.path(u"allowed/link"_s)), tree.path(u"outside/deep"_s));
    EXPECT_EQ(fileaccess::resolvedRealPath(tree.path(u"allowed/hop/x"_s)), tree.path(u"outside/x"_s));
}

TEST(FileAccessPaths, HopsRunOutOnLongChainsAndLoops)
{
    const test::LocalToolsFolderTree tree;
    tree.makeFile(u"end"_s);
    // link0 -> link1 -> ... -> link32 -> end: 33 hops.
    for (int index = 0; index <= 32; ++index) {
        // The last link, index 32, leads to the real file instead of a next link.
        const QString next = index == 32 ? u"end"_s : u"link%1"_s.arg(index + 1);
        tree.makeLink(u"link%1"_s.arg(index), next);
    }
    // Starting at link1 leaves the links 1 to 32, exactly the 32 hops that are followed.
    const fileaccess::RealPathResolution thirtyTwo = fileaccess::resolveRealPath(tree.path(u"link1"_s));
    EXPECT_EQ(thirtyTwo.path, tree.path(u"end"_s));
    EXPECT_FALSE(thirtyTwo.linkLeft);

    const fileaccess::RealPathResolution thirtyThree = fileaccess::resolveRealPath(tree.path(u"link0"_s));
    EXPECT_TRUE(thirtyThree.linkLeft);
    // From link0 the 32 hops are used up on arriving at link32, which stays in the path
    // unfollowed. Callers must look at `linkLeft` before they take such a path for a real one.
    EXPECT_EQ(thirtyThree.path, tree.path(u"link32"_s));

    tree.makeLink(u"loop-a"_s, u"loop-b"_s);
    tree.makeLink(u"loop-b"_s, u"loop-a"_s);
    // A loop has no end to find; the hop limit is what stops it, and the flag reports it.
    EXPECT_TRUE(fileaccess::resolveRealPath(tree.path(u"loop-a/x"_s)).linkLeft);
}

TEST(FileAccessPaths, TildeAndRelativePaths)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(fileaccess::expandingTilde(u"~"_s), home);
    EXPECT_EQ(fileaccess::expandingTilde(u"~/x"_s), home + u"/x"_s);
    // Another user's home comes from the user database, so this expects root's home to be "/root".
    EXPECT_EQ(fileaccess::expandingTilde(u"~root/x"_s), u"/root/x"_s);
    // An unknown user leaves the text as it was, and so does a tilde that is not at the start.
    EXPECT_EQ(fileaccess::expandingTilde(u"~no-such-user-here/x"_s), u"~no-such-user-here/x"_s);
    EXPECT_EQ(fileaccess::expandingTilde(u"a/~"_s), u"a/~"_s);

    const test::LocalToolsFolderTree tree;
    const QString previous = QDir::currentPath();
    // A relative path is read from the current folder. That folder belongs to the whole process,
    // so it is put back afterwards or later tests would run from here.
    ASSERT_TRUE(QDir::setCurrent(tree.root()));
    EXPECT_EQ(fileaccess::resolvedRealPath(u"a/../b"_s), tree.path(u"b"_s));
    QDir::setCurrent(previous);
}

TEST(FileAccessPaths, Helpers)
{
    EXPECT_EQ(fileaccess::lastPathComponent(u"/usr/bin/sudo"_s), u"sudo"_s);
    EXPECT_EQ(fileaccess::lastPathComponent(u"/tmp/"_s), u"tmp"_s);
    // The root has no name of its own and answers with itself; likewise the parent of "/a" is "/"
    // and not an empty text.
    EXPECT_EQ(fileaccess::lastPathComponent(u"/"_s), u"/"_s);
    EXPECT_EQ(fileaccess::lastPathComponent(u"name"_s), u"name"_s);
    EXPECT_EQ(fileaccess::parentFolder(u"/a/b"_s), u"/a"_s);
    EXPECT_EQ(fileaccess::parentFolder(u"/a"_s), u"/"_s);
    // Joining to the root must not double the slash.
    EXPECT_EQ(fileaccess::appendingPathComponent(u"/"_s, u"a"_s), u"/a"_s);
    EXPECT_EQ(fileaccess::appendingPathComponent(u"/a"_s, u"b/c"_s), u"/a/b/c"_s);

    EXPECT_TRUE(fileaccess::isUsablePath(u"/a/b"_s));
    // The literal keeps its inner NUL. System calls stop reading there and would see "/a/b", while
    // checks on the whole text would see "/a/c".
    EXPECT_FALSE(fileaccess::isUsablePath(u"/a/b\0/../c"_s));
    // Half of a surrogate pair has no UTF-8 form, so it cannot name a file exactly.
    EXPECT_FALSE(fileaccess::isUsablePath(u"/a/"_s + QChar(0xD800)));

    // Linux has no app containers; the home comes from the user database.
    EXPECT_FALSE(fileaccess::isSandboxed());
    EXPECT_FALSE(fileaccess::realHomeDirectory().isEmpty());
}

} // namespace
} // namespace quorell::fileaccesspathstest
