// When a path lies in a granted folder, and which places are credential
// locations.

#include "localagent/files/FileAccessRules.h"

#include "localagent/files/FileAccessPaths.h"
#include "tests/localagent/LocalToolsFolderTree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::fileaccessrulestest {
namespace {

// Checks the rules that decide whether a path may be used: whether it lies in a granted folder,
// and whether it is, holds or leads to a credential location. Both sides are judged by where they
// really lead, so most tests first set up links in a folder tree. The credential tests hand in a
// home of their own, so the answers do not depend on the user's real one except where "~" is
// tried.
TEST(FileAccessRules, ContainmentIsByWholeComponentsOfTheRealPath)
{
    const test::LocalToolsFolderTree tree;
    const QString projects = tree.makeFolder(u"Projects"_s);
    tree.makeFolder(u"Projects-old"_s);
    tree.makeFolder(u"elsewhere"_s);
    tree.makeLink(u"Projects/out"_s, tree.path(u"elsewhere"_s));
    // Leads back to "Projects" itself, so "Projects/in/x" is really "Projects/x" and stays inside.
    tree.makeLink(u"Projects/in"_s, u"."_s);
    const QStringList folders{projects};

    EXPECT_TRUE(fileaccess::isPathInFolders(projects, folders));
    EXPECT_TRUE(fileaccess::isPathInFolders(tree.path(u"Projects/new/file"_s), folders));
    EXPECT_TRUE(fileaccess::isPathInFolders(tree.path(u"Projects/in/x"_s), folders));
    // "Projects-old" starts with the same letters but is another component; comparing plain text
    // prefixes would let it in.
    EXPECT_FALSE(fileaccess::isPathInFolders(tree.path(u"Projects-old/x"_s), folders));
    // Inside by its text, outside by its real place, and the real place decides.
    EXPECT_FALSE(fileaccess::isPathInFolders(tree.path(u"Projects/out/x"_s), folders));
    EXPECT_FALSE(fileaccess::isPathInFolders(tree.path(u"Projects/../elsewhere"_s), folders));
    EXPECT_FALSE(fileaccess::isPathInFolders(projects, {}));

    // Without enforcement anything passes; with it, nothing passes without
    // folders.
    EXPECT_TRUE(fileaccess::isPathAllowed(tree.path(u"elsewhere"_s), folders, false));
    EXPECT_FALSE(fileaccess::isPathAllowed(tree.path(u"elsewhere"_s), folders, true));
    EXPECT_FALSE(fileaccess::isPathAllowed(projects, {}, true));

    const QString inner = tree.makeFolder(u"Projects/inner"_s);
    // The first folder in the list that holds the path wins, not the deepest: swapping the two
    // folders swaps the answer.
    EXPECT_EQ(fileaccess::allowedRoot(tree.path(u"Projects/inner/x"_s), {inner, projects}), inner);
    EXPECT_EQ(fileaccess::allowedRoot(tree.path(u"Projects/inner/x"_s), {projects, inner}), projects);
    EXPECT_EQ(fileaccess::allowedRoot(tree.path(u"elsewhere"_s), folders), std::nullopt);
    EXPECT_EQ(fileaccess::allowedRoot(projects, {}), std::nullopt);
}

TEST(FileAccessRules, AFolderHoldsItsRealPlaceButNotWhereALinkPutInItsPlaceLeads)
{
    const test::LocalToolsFolderTree tree;
    const QString real = tree.makeFolder(u"disk/Projects"_s);
    tree.makeFolder(u"elsewhere"_s);
    // Here the link is a parent of the granted folder; in "swapped" the granted folder itself is
    // the link. The first still holds its real place, the second holds nothing.
    tree.makeLink(u"via"_s, tree.path(u"disk"_s));
    tree.makeLink(u"swapped"_s, tree.path(u"elsewhere"_s));
    const QString keptThroughLink = tree.path(u"via/Projects"_s);

    // The path is real and the grant runs through the link, yet they match, and the answer is the
    // grant's text as given, not its real path.
    EXPECT_EQ(fileaccess::allowedRoot(real + u"/x"_s, {keptThroughLink}), keptThroughLink);
    EXPECT_TRUE(fileaccess::isPathInFolders(keptThroughLink + u"/new/file"_s, {keptThroughLink}));
    EXPECT_FALSE(fileaccess::isPathInFolders(tree.path(u"disk/Projects-old"_s), {keptThroughLink}));
    EXPECT_FALSE(fileaccess::isPathInFolders(tree.path(u"elsewhere/x"_s), {tree.path(u"swapped"_s)}));
    // Not even a path written through the swapped link counts, so replacing a granted folder by a
    // link cannot carry the grant to another place.
    EXPECT_FALSE(fileaccess::isPathInFolders(tree.path(u"swapped/x"_s), {tree.path(u"swapped"_s)}));
}

TEST(FileAccessRules, CredentialLocations)
{
    const test::LocalToolsFolderTree tree;
    const QString home = tree.makeFolder(u"home"_s);
    tree.makeFolder(u"home/.ssh"_s);
    tree.makeFolder(u"keys"_s);
    // A protected location that is itself a link: its real place counts too.
    tree.makeLink(u"home/.aws"_s, tree.path(u"keys"_s));

    struct Case
    {
        QString path;
        bool credential;
    };
    // The places under the home match by whole components and regardless of case: ".SSH" counts,
    // ".sshx" does not. Under "/work" names alone decide. A key ending must be the last one, so
    // "server.KEY" counts but "server.key.txt" does not. The ".env" family counts except for
    // example, sample and template. "secrets" counts as a folder anywhere in the path, while
    // "secretary" is a different word.
    const Case cases[] = {
        {home + u"/.ssh"_s, true},
        {home + u"/.SSH/config"_s, true},
        {home + u"/Library/Preferences/x.plist"_s, true},
        {home + u"/.Trash/anything"_s, true},
        {home + u"/.config/gcloud/credentials.db"_s, true},
        {home + u"/.gitconfig"_s, true},
        {tree.path(u"keys/config"_s), true},
        {home + u"/.sshx"_s, false},
        {home + u"/Projects/app/main.cpp"_s, false},
        {u"/work/.env"_s, true},
        {u"/work/.env.production"_s, true},
        {u"/work/.envrc"_s, true},
        {u"/work/.ENV"_s, true},
        {u"/work/.env.example"_s, false},
        {u"/work/.env.sample"_s, false},
        {u"/work/.env.template"_s, false},
        {u"/work/id_ed25519.pem"_s, true},
        {u"/work/cert.p12"_s, true},
        {u"/work/key.p8"_s, true},
        {u"/work/server.KEY"_s, true},
        {u"/work/key.md"_s, false},
        {u"/work/server.key.txt"_s, false},
        {u"/work/credentials"_s, true},
        {u"/work/secrets/readme.md"_s, true},
        {u"/work/Secret"_s, true},
        {u"/work/secretary/x"_s, false},
        {u"/work/notes.md"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Nothing here needs "/work" to exist. "keys/config" counts only because ".aws" in this
        // home leads to "keys".
        EXPECT_EQ(fileaccess::isCredentialPath(c.path, home), c.credential);
    }
}

TEST(FileAccessRules, AncestorsOfCredentialLocations)
{
    const test::LocalToolsFolderTree tree;
    const QString home = tree.makeFolder(u"home"_s);
    EXPECT_TRUE(fileaccess::containsCredentialLocation(home, home));
    EXPECT_TRUE(fileaccess::containsCredentialLocation(home + u"/"_s, home));
    EXPECT_TRUE(fileaccess::containsCredentialLocation(u"/"_s, home));
    // ".config" is no credential location but has one below it, "gcloud". The folder was not made,
    // so the answer comes from the list of locations and not from the disk.
    EXPECT_TRUE(fileaccess::containsCredentialLocation(home + u"/.config"_s, home));
    EXPECT_FALSE(fileaccess::containsCredentialLocation(home + u"/Projects"_s, home));

    EXPECT_TRUE(
        fileaccess::isUnderHomeLocations(home + u"/.aws/config"_s, home, fileaccess::credentialMigrationLocations()));
    // ".ssh" is protected but not among the locations whose old grants are moved; the two lists
    // must not be taken for one another.
    EXPECT_FALSE(fileaccess::isUnderHomeLocations(home + u"/.ssh"_s, home, fileaccess::credentialMigrationLocations()));
    // Pins the length of the list, so adding or dropping a location has to be done here as well.
    EXPECT_EQ(fileaccess::protectedHomeLocations().size(), 28);
}

TEST(FileAccessRules, RefusedLocationsWhereverThePathLeads)
{
    const test::LocalToolsFolderTree tree;
    const QString home = tree.makeFolder(u"home"_s);
    const QString project = tree.makeFolder(u"home/Projects/app"_s);
    tree.makeFolder(u"home/.ssh"_s);
    tree.makeLink(u"elsewhere"_s, home + u"/.ssh"_s);
    // A chain one link longer than the checks follow.
    for (int hop = 0; hop <= fileaccess::realPathHops; ++hop)
        tree.makeLink(u"chain%1"_s.arg(hop), tree.path(u"chain%1"_s.arg(hop + 1)));
    // The last link leads to an ordinary project. What gets the start of the chain refused is
    // therefore its length alone.
    tree.makeLink(u"chain%1"_s.arg(fileaccess::realPathHops + 1), project);

    EXPECT_FALSE(fileaccess::isRefusedLocation(project, home));
    // The name "elsewhere" gives nothing away; the path is refused for leading to ".ssh".
    EXPECT_TRUE(fileaccess::isRefusedLocation(tree.path(u"elsewhere"_s), home));
    EXPECT_TRUE(fileaccess::isRefusedLocation(tree.path(u"elsewhere/id_rsa"_s), home));
    EXPECT_TRUE(fileaccess::isRefusedLocation(project + u"/.env"_s, home));
    // When the hops run out the real place is unknown, and an unknown place is refused.
    EXPECT_TRUE(fileaccess::isRefusedLocation(tree.path(u"chain0"_s), home));
    // Two links further on exactly `realPathHops` links remain, the longest chain that still
    // resolves.
    EXPECT_FALSE(fileaccess::isRefusedLocation(tree.path(u"chain2"_s), home));
    // "~" is this process's home.
    EXPECT_TRUE(fileaccess::isRefusedLocation(u"~/.ssh/config"_s, QDir::homePath()));
    EXPECT_FALSE(fileaccess::isRefusedLocation(u"~/Projects"_s, QDir::homePath()));
}

} // namespace
} // namespace quorell::fileaccessrulestest
