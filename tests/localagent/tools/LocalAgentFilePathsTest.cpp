// Where a file tool's path leads: absolute and relative paths, working
// directories inside and outside the grants, links out of a granted folder,
// credential locations and names that could reach two files.

#include "localagent/tools/LocalAgentFilePaths.h"
#include "tests/localagent/LocalToolsFolderTree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>

using namespace quorell;
using namespace Qt::StringLiterals;
namespace tools = quorell::LocalAgentFileTools;

namespace quorell::localagentfilepathstest {
namespace {

class LocalAgentFilePathsTest : public ::testing::Test
{
protected:
    AllowedFolderAccess access(bool enforce = true) const
    {
        return AllowedFolderAccess{{allowed, second}, home, enforce};
    }

    test::LocalToolsFolderTree tree;
    QString home = tree.makeFolder(u"home"_s);
    QString allowed = tree.makeFolder(u"allowed"_s);
    QString second = tree.makeFolder(u"second"_s);
    QString outside = tree.makeFolder(u"outside"_s);
};

TEST_F(LocalAgentFilePathsTest, AbsolutePathsMustLieInAGrantedFolderWhichBoundsThem)
{
    tree.makeLink(u"allowed/out"_s, outside);
    tree.makeLink(u"allowed/to-second"_s, second);

    const auto inAllowed = tools::resolveFileToolPath(allowed + u"/a/b.txt"_s, std::nullopt, access());
    ASSERT_TRUE(inAllowed);
    EXPECT_EQ(inAllowed->target, allowed + u"/a/b.txt"_s);
    EXPECT_EQ(inAllowed->root, allowed);

    // A link into another granted folder is bounded by that folder.
    const auto throughLink = tools::resolveFileToolPath(allowed + u"/to-second/x"_s, std::nullopt, access());
    ASSERT_TRUE(throughLink);
    EXPECT_EQ(throughLink->target, second + u"/x"_s);
    EXPECT_EQ(throughLink->root, second);

    const QString refused[] = {
        outside + u"/x"_s,
        allowed + u"/out/x"_s,
        allowed + u"/../outside/x"_s,
        allowed + u"/.env"_s,
        allowed + u"/keys/id_rsa.pem"_s,
        allowed + u"/x\0/../../outside"_s,
        u"~/anything"_s,
    };
    for (const QString &path : refused) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(tools::resolveFileToolPath(path, std::nullopt, access()), std::nullopt);
        // Enforcement or not, an absolute path needs a grant.
        EXPECT_EQ(tools::resolveFileToolPath(path, std::nullopt, access(false)), std::nullopt);
    }
    EXPECT_EQ(tools::resolveFileToolPath(allowed + u"/x"_s, std::nullopt, AllowedFolderAccess{{}, home, true}),
        std::nullopt);
}

TEST_F(LocalAgentFilePathsTest, RelativePathsAreTakenInTheWorkingDirectory)
{
    const auto inFirst = tools::resolveFileToolPath(u"notes/a.txt"_s, std::nullopt, access());
    ASSERT_TRUE(inFirst);
    EXPECT_EQ(inFirst->target, allowed + u"/notes/a.txt"_s);
    EXPECT_EQ(inFirst->root, allowed);

    const QString sub = tree.makeFolder(u"second/sub"_s);
    const auto inGiven = tools::resolveFileToolPath(u"a.txt"_s, sub, access());
    ASSERT_TRUE(inGiven);
    EXPECT_EQ(inGiven->target, sub + u"/a.txt"_s);
    EXPECT_EQ(inGiven->root, sub);

    // ".." may leave the working directory while staying in a grant: the
    // tools then answer with their escape error.
    const auto climbed = tools::resolveFileToolPath(u"../a.txt"_s, sub, access());
    ASSERT_TRUE(climbed);
    EXPECT_EQ(climbed->target, second + u"/a.txt"_s);
    EXPECT_FALSE(tools::isPathWithin(climbed->target, climbed->root));

    EXPECT_EQ(tools::resolveFileToolPath(u"../../outside/a.txt"_s, sub, access()), std::nullopt);
    EXPECT_EQ(tools::resolveFileToolPath(u".env"_s, sub, access()), std::nullopt);
    EXPECT_EQ(tools::resolveFileToolPath(u"a.txt"_s, std::nullopt, AllowedFolderAccess{{}, home, true}), std::nullopt);

    // A working directory outside the grants is refused while they are
    // enforced, and served when they are not.
    EXPECT_EQ(tools::resolveFileToolPath(u"a.txt"_s, outside, access()), std::nullopt);
    const auto unenforced = tools::resolveFileToolPath(u"a.txt"_s, outside, access(false));
    ASSERT_TRUE(unenforced);
    EXPECT_EQ(unenforced->target, outside + u"/a.txt"_s);
    // ... but never one at a credential location.
    const QString ssh = tree.makeFolder(u"home/.ssh"_s);
    EXPECT_EQ(tools::resolveFileToolPath(u"config"_s, ssh, access(false)), std::nullopt);
}

TEST_F(LocalAgentFilePathsTest, WithinAndDisplayPathsCompareRealPaths)
{
    tree.makeFolder(u"allowed/sub"_s);
    tree.makeLink(u"allowed/alias"_s, u"sub"_s);
    tree.makeLink(u"allowed/away"_s, outside);

    EXPECT_TRUE(tools::isPathWithin(allowed, allowed));
    EXPECT_TRUE(tools::isPathWithin(allowed + u"/alias/x"_s, allowed));
    EXPECT_FALSE(tools::isPathWithin(allowed + u"/away"_s, allowed));
    EXPECT_FALSE(tools::isPathWithin(tree.path(u"allowed-old"_s), allowed));

    EXPECT_EQ(tools::relativeDisplayPath(allowed, allowed + u"/sub/file"_s), u"sub/file"_s);
    EXPECT_EQ(tools::relativeDisplayPath(allowed, allowed + u"/alias"_s), u"sub"_s);
    EXPECT_EQ(tools::relativeDisplayPath(allowed, allowed + u"/away"_s), u"away"_s);
    // The root itself is shown by its name.
    EXPECT_EQ(tools::relativeDisplayPath(allowed, allowed), u"allowed"_s);

    EXPECT_EQ(tools::resolvedWorkingDirectory(u"~/x"_s, {allowed}), QDir::homePath() + u"/x"_s);
    EXPECT_EQ(tools::resolvedWorkingDirectory(u""_s, {allowed, second}), allowed);
    EXPECT_EQ(tools::resolvedWorkingDirectory(std::nullopt, {}), std::nullopt);
}

} // namespace
} // namespace quorell::localagentfilepathstest
