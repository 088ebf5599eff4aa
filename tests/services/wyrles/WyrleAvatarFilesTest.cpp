/*
 * Exercises the on-disk store of wyrle pictures by calling its static functions with a temporary
 * application data folder, then looking at the disk directly. The picture folder lies below that
 * folder and does not exist until the first save makes it. The file name is built from the wyrle
 * id and the version, and the tests compare it with names written out by hand. Nothing is read
 * from a result of save or of the removals, so their failures are judged by what is left in the
 * folder.
 */
#include "services/wyrles/WyrleAvatarFiles.h"

#include "tests/support/TestText.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace quorell {
namespace {

using test::u8;

class WyrleAvatarFilesTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works on a temporary
    // folder that could not be made.
    void SetUp() override { ASSERT_TRUE(appData.isValid()); }

    QString folder() const { return WyrleAvatarFiles::folderURL(appData.path()); }
    QStringList stored() const
    {
        // Hidden entries are listed too, so a leftover dot file would show up in a comparison.
        // Sorting by name gives the lists a fixed order, and a missing folder gives an empty list.
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QByteArray storedBytes(const QString &name) const
    {
        QFile file(folder() + u'/' + name);
        // A file that cannot be opened looks the same as an empty one, so tests compare with bytes
        // that are not empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir appData;
};

TEST_F(WyrleAvatarFilesTest, SaveCreatesTheFolderAndOnePrivateFileWithSlashesReplaced)
{
    EXPECT_EQ(folder(), appData.path() + u8("/Quorell/wyrle-avatars"));
    // Working out the path must not make the folder; only a save does.
    EXPECT_FALSE(QFileInfo::exists(folder()));

    // The hex escape ends at the P, which is no hex digit, so the first byte is 0x89. That byte is
    // not valid UTF-8 on its own, and a save that went through text would alter it.
    WyrleAvatarFiles::save("\x89PNG bytes", u8("w/1"), u8("v/17"), appData.path());
    EXPECT_EQ(stored(), QStringList{u8("w_1-v_17.avatar")});
    EXPECT_EQ(storedBytes(u8("w_1-v_17.avatar")), "\x89PNG bytes");
    EXPECT_EQ(WyrleAvatarFiles::fileURL(appData.path(), u8("w/1"), u8("v/17")), folder() + u8("/w_1-v_17.avatar"));
    // The mask 0x0077 covers read, write and execute for the group (0x0070) and for others
    // (0x0007); none of those bits may be set.
    EXPECT_EQ(QFileInfo(folder() + u8("/w_1-v_17.avatar")).permissions() & 0x0077, QFileDevice::Permissions())
        << "readable by the user alone";
}

TEST_F(WyrleAvatarFilesTest, SavingAVersionDropsTheWyrlesOtherVersionsOnly)
{
    WyrleAvatarFiles::save("one", u8("w1"), u8("1"), appData.path());
    WyrleAvatarFiles::save("other", u8("w2"), u8("1"), appData.path());
    // Looks like a version 0 of w1 except for the leading dot. It must survive, as only names that
    // begin with the wyrle's own prefix are dropped.
    QFile hidden(folder() + u8("/.w1-0.avatar"));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    hidden.close();

    // Of the three files there, only w1-1.avatar goes: the hidden file and w2's file stay, and
    // w1-2.avatar is added.
    WyrleAvatarFiles::save("two", u8("w1"), u8("2"), appData.path());
    EXPECT_EQ(stored(), (QStringList{u8(".w1-0.avatar"), u8("w1-2.avatar"), u8("w2-1.avatar")}));

    // Saving a version that is already there replaces its bytes and leaves the count at three.
    WyrleAvatarFiles::save("two again", u8("w1"), u8("2"), appData.path());
    EXPECT_EQ(storedBytes(u8("w1-2.avatar")), "two again");
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(WyrleAvatarFilesTest, ReadGivesTheSavedBytesOfThatVersionElseNothing)
{
    EXPECT_EQ(WyrleAvatarFiles::read(appData.path(), u8("w/1"), u8("v1")), std::nullopt) << "no folder yet";
    WyrleAvatarFiles::save("\x89PNG one", u8("w/1"), u8("v1"), appData.path());
    EXPECT_EQ(WyrleAvatarFiles::read(appData.path(), u8("w/1"), u8("v1")), QByteArray("\x89PNG one"));
    EXPECT_EQ(WyrleAvatarFiles::read(appData.path(), u8("w/1"), u8("v2")), std::nullopt) << "another version";
    EXPECT_EQ(WyrleAvatarFiles::read(appData.path(), u8("w/1"), QString(u8("v1")) + QChar(u'\0')), std::nullopt)
        << "a name that cannot be a file in the folder";
    // A planted link is never followed.
    QFile::remove(WyrleAvatarFiles::fileURL(appData.path(), u8("w/1"), u8("v1")));
    // The link takes the place of the stored picture. Its target is written afterwards with
    // readable bytes, so a read that followed the link would return them instead of nothing.
    ASSERT_TRUE(
        QFile::link(appData.path() + u8("/elsewhere"), WyrleAvatarFiles::fileURL(appData.path(), u8("w/1"), u8("v1"))));
    QFile elsewhere(appData.path() + u8("/elsewhere"));
    ASSERT_TRUE(elsewhere.open(QIODevice::WriteOnly));
    elsewhere.write("not a picture of ours");
    elsewhere.close();
    EXPECT_EQ(WyrleAvatarFiles::read(appData.path(), u8("w/1"), u8("v1")), std::nullopt);
}

TEST_F(WyrleAvatarFilesTest, FailuresAreSwallowedAndRemoveAllEmptiesEverything)
{
    WyrleAvatarFiles::removeAll(appData.path()); // no folder yet
    WyrleAvatarFiles::save("one", u8("w1"), u8("1"), appData.path());

    // A name that cannot be a file in the folder is not written; the
    // wyrle's other versions still go.
    WyrleAvatarFiles::save("bad", u8("w1"), QString(u8("2")) + QChar(u'\0'), appData.path());
    // The good version 1 went although version 2 could not be written, so a failed save can leave
    // the wyrle with no picture.
    EXPECT_TRUE(stored().isEmpty());

    WyrleAvatarFiles::save("one", u8("w1"), u8("1"), appData.path());
    WyrleAvatarFiles::removeAll(appData.path());
    EXPECT_FALSE(QFileInfo::exists(folder()));
    // Only the picture folder is removed; its parent stays.
    EXPECT_TRUE(QFileInfo::exists(appData.path() + u8("/Quorell")));

    // A file where the folder belongs: nothing written, nothing thrown.
    ASSERT_TRUE(QDir(appData.path()).mkpath(u8("Quorell")));
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    WyrleAvatarFiles::save("one", u8("w1"), u8("1"), appData.path());
    WyrleAvatarFiles::removeOtherVersions(u8("w1"), u8("1"), appData.path());
    // The plain file still stands, so neither call deleted it to make room for a folder.
    EXPECT_TRUE(QFileInfo(folder()).isFile());
}

} // namespace
} // namespace quorell
