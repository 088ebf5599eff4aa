// Granting, keeping and reloading folders: refusals, duplicates, ids that
// survive a relaunch, places that went away, grants moved to the credential
// list, and stored values of the wrong kind.

#include "localagent/files/FileAccessManager.h"
#include "services/encryption/crypto/SHA256.h"
#include "tests/localagent/LocalToolsFolderTree.h"
#include "tests/support/FakeUserDefaults.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::fileaccessmanagertest {
namespace {

// Runs the folder grants against a tree of folders made for the test and a fake defaults store, so
// both what the manager answers and what it stores can be checked. Loading happens while a manager
// is built, so a test stores its starting values before calling makeManager(). The store, the tree
// and the warnings belong to the fixture and outlive a manager; a second manager built in the same
// test therefore plays the program's relaunch.
const QString bookmarksKey = u"quorell_allowed_folder_bookmarks"_s;
// Holds a JSON object: the key is the SHA-256 hex of a grant's bookmark bytes, the value its id as
// upper-case text without braces.
const QString idsKey = u"quorell_allowed_folder_ids"_s;
const QString credentialsKey = u"quorell_credential_folder_bookmarks"_s;

class FileAccessManagerTest : public ::testing::Test
{
protected:
    // Managers made in one test share the defaults, the home and the warnings list. A count of
    // warnings thus covers all managers made so far, and a manager must not outlive the fixture,
    // whose `this` its callback holds.
    std::unique_ptr<FileAccessManager> makeManager()
    {
        return std::make_unique<FileAccessManager>(defaults,
            FileAccessManager::Dependencies{
                .realHome = home,
                .printWarning = [this](const QString &line) { warnings.append(line); },
            });
    }

    // Must stay declared before `home`, whose initialiser calls it: members are built in the order
    // of declaration.
    test::LocalToolsFolderTree tree;
    QString home = tree.makeFolder(u"home"_s);
    test::FakeUserDefaults defaults;
    QStringList warnings;
};

TEST_F(FileAccessManagerTest, GrantsAreKeptAsRealPathsOnceEachAndSurviveARelaunchWithTheirIds)
{
    const QString projects = tree.makeFolder(u"home/Projects"_s);
    tree.makeLink(u"home/shortcut"_s, projects);
    const QString notes = tree.makeFolder(u"notes"_s);
    auto manager = makeManager();
    QList<FileAccessManager::Field> changes;
    QObject::connect(manager.get(), &FileAccessManager::changed,
        [&](FileAccessManager::Field field) { changes.append(field); });

    // The folder is given through a link but comes back, and is kept, as its real path.
    EXPECT_EQ(manager->addFolder(tree.path(u"home/shortcut"_s)), projects);
    // The same place again still answers with its path, yet adds no entry and sends no signal.
    // Three calls therefore leave two grants and two changes.
    EXPECT_EQ(manager->addFolder(projects), projects);
    EXPECT_EQ(manager->addFolder(notes), notes);
    ASSERT_EQ(manager->allowedFolders().size(), 2);
    EXPECT_EQ(changes, (QList<FileAccessManager::Field>(2, FileAccessManager::Field::allowedFolders)));
    EXPECT_EQ(manager->allowedFolders().at(0).path, projects);
    // A bookmark here is just the path in UTF-8. These bytes, not the path as a QString, are what
    // gets hashed for the id map.
    EXPECT_EQ(manager->allowedFolders().at(0).bookmarkData, projects.toUtf8());
    EXPECT_EQ(defaults.stringList(bookmarksKey), (QStringList{projects, notes}));
    // Taken from the first manager and used further down on the second one, where it finds its
    // folder only if the id was stored and read back.
    const QUuid projectsId = manager->allowedFolders().at(0).id;
    const QJsonObject ids = defaults.json(idsKey)->object();
    EXPECT_EQ(ids.value(sha256Hex(projects.toUtf8())).toString(), projectsId.toString(QUuid::WithoutBraces).toUpper());

    // What the tools receive: the granted paths in the order they were granted, the home handed in
    // by the fixture rather than the process's own, and enforcement switched on.
    const AllowedFolderAccess access = manager->toolAccess();
    EXPECT_EQ(access.folderPaths, (QStringList{projects, notes}));
    EXPECT_EQ(access.homeDirectory, home);
    EXPECT_TRUE(access.enforceAllowedFolders);

    auto relaunched = makeManager();
    EXPECT_EQ(relaunched->allowedFolders(), manager->allowedFolders());
    EXPECT_TRUE(warnings.isEmpty());

    relaunched->removeAllowedFolder(projectsId);
    EXPECT_EQ(defaults.stringList(bookmarksKey), QStringList{notes});
    // Removing a grant also removes its entry from the id map, so the map holds no ids of folders
    // that are no longer granted.
    EXPECT_EQ(defaults.json(idsKey)->object().keys(), QStringList{sha256Hex(notes.toUtf8())});
}

TEST_F(FileAccessManagerTest, CredentialLocationsAndPlacesThatAreNoFolderAreNotGranted)
{
    const QString ssh = tree.makeFolder(u"home/.ssh"_s);
    const QString file = tree.makeFile(u"home/file.txt"_s);
    auto manager = makeManager();

    EXPECT_EQ(manager->addFolder(ssh), std::nullopt);
    // Unlike ".ssh" above, this folder was never made: the refusal goes by the place, not by what
    // exists there.
    EXPECT_EQ(manager->addFolder(tree.path(u"home/.aws"_s)), std::nullopt);
    // Folders that enclose credential locations, however they are named.
    tree.makeLink(u"home-link"_s, home);
    // Granting any of these would hand over the credential locations below it. A trailing slash, a
    // link to the home, the tree's root above it and "/" itself must not hide that; ".config" is
    // refused although it holds nothing yet.
    for (const QString &encloser :
        {home, home + u"/"_s, tree.path(u"home-link"_s), tree.makeFolder(u"home/.config"_s), tree.root(), u"/"_s}) {
        SCOPED_TRACE(encloser.toStdString());
        EXPECT_EQ(manager->addFolder(encloser), std::nullopt);
    }
    EXPECT_TRUE(warnings.isEmpty()); // a refusal is not logged
    // A plain file and a missing path are no credential places; they fail later, when the bookmark
    // is made, and that failure is logged. The check for no warnings has to come before these two
    // calls.
    EXPECT_EQ(manager->addFolder(file), std::nullopt);
    EXPECT_EQ(manager->addFolder(tree.path(u"missing"_s)), std::nullopt);
    EXPECT_TRUE(manager->allowedFolders().isEmpty());
    // Refused and failed grants do not even create the key in the store.
    EXPECT_FALSE(defaults.contains(bookmarksKey));
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings.at(0).startsWith(u"⚠️ [FileAccessManager] Failed to create bookmark for "_s + file));
    // The key file was never made either, so the answer rests on the path alone.
    EXPECT_TRUE(manager->isCredentialURL(ssh + u"/id_rsa"_s));
    EXPECT_FALSE(manager->isCredentialURL(file));
}

TEST_F(FileAccessManagerTest, AtLoadGoneFoldersAndFoldersReplacedByLinksAreDroppedAndTheListSaved)
{
    const QString kept = tree.makeFolder(u"kept"_s);
    const QString gone = tree.path(u"gone"_s);
    // Points at the folder that is kept. Were the link followed at load, "kept" would be found
    // twice instead of this entry being dropped.
    const QString nowLink = tree.makeLink(u"now-link"_s, kept);
    const QString nowFile = tree.makeFile(u"now-file"_s);
    // The order matters: the warnings come in the order of the list, so index 0 is the missing
    // folder and index 1 the link.
    defaults.setStringList(bookmarksKey, {gone, kept, nowLink, nowFile});
    const QString keptId = u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s;
    // Only the surviving folder has an id, which must be taken over rather than made anew.
    defaults.setJson(idsKey, QJsonDocument(QJsonObject{{sha256Hex(kept.toUtf8()), keptId}}));

    auto manager = makeManager();
    ASSERT_EQ(manager->allowedFolders().size(), 1);
    EXPECT_EQ(manager->allowedFolders().at(0).path, kept);
    EXPECT_EQ(manager->allowedFolders().at(0).id, QUuid::fromString(keptId));
    // The shortened list is written back while loading, so the three dropped entries are not tried
    // and logged again at the next start.
    EXPECT_EQ(defaults.stringList(bookmarksKey), QStringList{kept});
    ASSERT_EQ(warnings.size(), 3);
    EXPECT_EQ(warnings.at(0),
        u"⚠️ [FileAccessManager] Failed to resolve bookmark: "_s + gone + u": No such file or directory"_s);
    EXPECT_TRUE(warnings.at(1).contains(nowLink));
}

TEST_F(FileAccessManagerTest, AnAllowedFolderUnderACloudConfigurationMovesToTheCredentialGrants)
{
    const QString aws = tree.makeFolder(u"home/.aws"_s);
    const QString projects = tree.makeFolder(u"home/Projects"_s);
    // Both start in the ordinary list. Loading has to take ".aws" out of it and leave the project
    // where it is.
    defaults.setStringList(bookmarksKey, {aws, projects});

    auto manager = makeManager();
    ASSERT_EQ(manager->allowedFolders().size(), 1);
    EXPECT_EQ(manager->allowedFolders().at(0).path, projects);
    ASSERT_EQ(manager->credentialFolders().size(), 1);
    EXPECT_EQ(manager->credentialFolders().at(0).path, aws);
    // The bookmark bytes move along unchanged.
    EXPECT_EQ(manager->credentialFolders().at(0).bookmarkData, aws.toUtf8());
    // Both lists are saved after the move; otherwise the next start would find ".aws" in the old
    // place again.
    EXPECT_EQ(defaults.stringList(bookmarksKey), QStringList{projects});
    EXPECT_EQ(defaults.stringList(credentialsKey), QStringList{aws});

    // The grant that holds a path: the credential one first.
    EXPECT_EQ(manager->folderContaining(aws + u"/credentials"_s)->path, aws);
    EXPECT_EQ(manager->folderContaining(projects + u"/x"_s)->path, projects);
    // The home lies above both grants but in neither: containment goes downwards only.
    EXPECT_EQ(manager->folderContaining(home), std::nullopt);
    EXPECT_TRUE(manager->isPathAllowed(projects + u"/x"_s));
    // A credential grant can hold a path without making it allowed: folderContaining() finds
    // ".aws", isPathAllowed() still says no.
    EXPECT_FALSE(manager->isPathAllowed(aws));
}

TEST_F(FileAccessManagerTest, AGrantKeptUnderAPathThatBecameALinkStillHoldsItsRealPlace)
{
    // An earlier grant, kept under a path whose parent is now a link.
    const QString realHome = tree.makeFolder(u"disk/me"_s);
    const QString config = tree.makeFile(u"disk/me/.aws/config"_s);
    tree.makeLink(u"home/me"_s, realHome);
    const QString keptAws = tree.path(u"home/me/.aws"_s);
    // The kept text runs through the link "home/me", while the file really lies under "disk/me".
    defaults.setStringList(credentialsKey, {keptAws});

    auto manager = makeManager();
    // The file is asked for by its real path, and the grant is returned with its text as kept.
    // value_or() turns a missing grant into an empty path, so the assertion fails cleanly instead
    // of reading an empty optional.
    ASSERT_EQ(manager->folderContaining(config).value_or(FileAccessManager::AllowedFolder{}).path, keptAws);
    EXPECT_EQ(manager->folderContaining(keptAws + u"/config"_s)->path, keptAws);
    // A neighbour of ".aws" in the same real home: the grant must not widen to the folder that the
    // link leads to.
    EXPECT_EQ(manager->folderContaining(tree.path(u"disk/me/other"_s)), std::nullopt);
}

TEST_F(FileAccessManagerTest, ACredentialGrantOfTheSamePlaceReplacesTheOldOne)
{
    const QString credentials = tree.makeFile(u"home/.aws/credentials"_s);
    auto manager = makeManager();
    // A credential grant may be a single file, which addFolder() turns down.
    EXPECT_EQ(manager->addCredentialFolder(credentials), credentials);
    const QUuid first = manager->credentialFolders().at(0).id;
    EXPECT_EQ(manager->addCredentialFolder(credentials), credentials);
    ASSERT_EQ(manager->credentialFolders().size(), 1);
    // Unlike addFolder(), which keeps the first entry, a repeated credential grant replaces it:
    // still one entry, but with a new id. Ids taken earlier no longer name it.
    EXPECT_NE(manager->credentialFolders().at(0).id, first);
    EXPECT_EQ(manager->addCredentialFolder(tree.path(u"home/none"_s)), std::nullopt);
    EXPECT_EQ(warnings, QStringList{u"⚠️ [FileAccessManager] Failed to create credential bookmark"_s});

    auto relaunched = makeManager();
    ASSERT_EQ(relaunched->credentialFolders().size(), 1);
    EXPECT_EQ(relaunched->credentialFolders().at(0).path, credentials);
    // Uses the id the relaunched manager gives, not `first`, which the second grant made stale.
    relaunched->removeCredentialFolder(relaunched->credentialFolders().at(0).id);
    EXPECT_EQ(defaults.stringList(credentialsKey), QStringList{});
}

TEST_F(FileAccessManagerTest, StoredValuesOfAnotherKindLoadNothingAndAreLeftAsTheyAre)
{
    // An integer and raw bytes stand where lists of texts are expected. The manager must read them
    // as no grants and not overwrite them with an empty list.
    defaults.setInteger(bookmarksKey, 2);
    defaults.setData(credentialsKey, "bytes");
    auto manager = makeManager();
    EXPECT_TRUE(manager->allowedFolders().isEmpty());
    EXPECT_TRUE(manager->credentialFolders().isEmpty());
    EXPECT_EQ(defaults.integer(bookmarksKey), 2);
    EXPECT_EQ(defaults.data(credentialsKey), "bytes");

    // An id map holding anything but texts counts as empty: a fresh id.
    const QString folder = tree.makeFolder(u"folder"_s);
    defaults.setStringList(bookmarksKey, {folder});
    // The key is right but the value is the number 7 instead of a text.
    defaults.setJson(idsKey, QJsonDocument(QJsonObject{{sha256Hex(folder.toUtf8()), 7}}));
    auto reloaded = makeManager();
    ASSERT_EQ(reloaded->allowedFolders().size(), 1);
    EXPECT_FALSE(reloaded->allowedFolders().at(0).id.isNull());
    // The fresh id was saved over the number, so the next load will find a usable one.
    EXPECT_TRUE(defaults.json(idsKey)->object().value(sha256Hex(folder.toUtf8())).isString());
}

TEST(FileAccessManagerFolder, DisplayPathsWriteTheHomeAsTilde)
{
    const QString home = QDir::homePath();
    EXPECT_EQ((FileAccessManager::AllowedFolder{{}, home + u"/Projects"_s, {}}).displayPath(), u"~/Projects"_s);
    EXPECT_EQ((FileAccessManager::AllowedFolder{{}, home, {}}).displayPath(), u"~"_s);
    // The home's text is a prefix here but no whole component: with a home of "/home/me" this is
    // "/home/mex/y", which must not become "~x/y".
    EXPECT_EQ((FileAccessManager::AllowedFolder{{}, home + u"x/y"_s, {}}).displayPath(), home + u"x/y"_s);
    EXPECT_EQ((FileAccessManager::AllowedFolder{{}, u"/srv/data"_s, {}}).displayPath(), u"/srv/data"_s);
}

TEST(FileAccessManagerFolder, IdsComeFromTheMapByTheBookmarksHash)
{
    const QUuid id = QUuid::createUuid();
    // Same path and same bookmark under two different ids, so both want the same key in the map.
    const QList<FileAccessManager::AllowedFolder> folders{{id, u"/a"_s, "/a"}, {QUuid::createUuid(), u"/a"_s, "/a"}};
    const QHash<QString, QString> map = FileAccessManager::folderIdMap(folders);
    EXPECT_EQ(map.size(), 1); // the first of two identical bookmarks wins
    EXPECT_EQ(FileAccessManager::folderId("/a", map), id);
    // "/b" is not in the map and gets a newly made id, never a null one.
    EXPECT_NE(FileAccessManager::folderId("/b", map), id);
    EXPECT_FALSE(FileAccessManager::folderId("/b", map).isNull());
}

} // namespace
} // namespace quorell::fileaccessmanagertest
