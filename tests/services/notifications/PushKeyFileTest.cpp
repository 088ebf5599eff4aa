/*
 * Tests where the private push key is stored, how it is created and which files are refused. A
 * load looks for the key file in a folder of the development slot, returns the public key of what
 * it finds, and makes and stores a key only if no file is there. The fixture gives each test its
 * own temporary folder, in which plant and stored write and read the key file directly, behind the
 * back of PushKeyFile. The tests replace the key generator to know the key that is made, or to
 * count how often one is made.
 */
#include "services/notifications/PushKeyFile.h"

#include "tests/support/WorkGrowth.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace quorell;

namespace {

// RFC 7748, section 6.1: Alice's private key and her public key.
const QByteArray rfcAlicePrivate =
    QByteArray::fromHex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
const QByteArray rfcAlicePublic =
    QByteArray::fromHex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");

class PushKeyFileTest : public ::testing::Test
{
protected:
    // An empty newKey leaves the making of a key to PushKeyFile itself. A test passes a function
    // where it needs a known key or wants to notice that one was made.
    PushKeyFile::Location location(std::function<QByteArray()> newKey = {}) const
    {
        return {.appDataFolder = appData.path(), .devSlot = std::nullopt, .newPrivateKey = std::move(newKey)};
    }
    // The optional can be dereferenced because location always names an app data folder.
    QString keyPath() const { return *PushKeyFile::path(location()); }
    // Creates the folder too, so a file can be planted before PushKeyFile has ever run. The file
    // is closed on return, so its bytes are on disk for the next reader.
    void plant(const QByteArray &bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(keyPath()).path()));
        QFile file(keyPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing file and an empty one both read as empty bytes.
    QByteArray stored() const
    {
        QFile file(keyPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir appData;
};

} // namespace

TEST(PushPublicKey, DerivesTheX25519PublicKeyOfRawPrivateBytes)
{
    const std::optional<PushPublicKey> alice = PushPublicKey::ofPrivateKey(rfcAlicePrivate);
    ASSERT_TRUE(alice);
    EXPECT_EQ(alice->raw(), rfcAlicePublic);
    EXPECT_EQ(alice->base64(), QString::fromLatin1(rfcAlicePublic.toBase64()));
    // 32 bytes make 11 groups of up to three, and each group takes four characters: 44 with
    // padding.
    EXPECT_EQ(alice->base64().size(), 44);
    // No bytes at all, one too few and one too many: only exactly 32 bytes are a key.
    for (const qsizetype size : {0, 31, 33})
        EXPECT_FALSE(PushPublicKey::ofPrivateKey(QByteArray(size, 'k'))) << size;
}

TEST(PushKeyFile, LivesInTheAppGroupFolderOfTheDevelopmentSlot)
{
    EXPECT_EQ(PushKeyFile::groupIdentifier(std::nullopt), QStringLiteral("group.com.quorell.app"));
    EXPECT_EQ(PushKeyFile::groupIdentifier(2), QStringLiteral("group.com.quorell.app.dev2"));
    // The slot number becomes part of the folder name, so builds of different slots do not share a
    // key.
    EXPECT_EQ(PushKeyFile::path({.appDataFolder = QStringLiteral("/data"), .devSlot = 2}),
        QStringLiteral("/data/group.com.quorell.app.dev2/push-key-x25519-v1"));
    // Without an app data folder there is no path, and without a path no key is made either.
    EXPECT_FALSE(PushKeyFile::path({}));
    EXPECT_FALSE(PushKeyFile::loadOrCreate({}));
}

TEST_F(PushKeyFileTest, CreatesOnePrivateKeyAndLoadsItAfterwards)
{
    const std::optional<PushPublicKey> created = PushKeyFile::loadOrCreate(location([] { return rfcAlicePrivate; }));
    ASSERT_TRUE(created);
    EXPECT_EQ(created->raw(), rfcAlicePublic);
    EXPECT_EQ(stored(), rfcAlicePrivate) << "the raw 32 bytes, nothing else";

    // The word struct is needed because the function stat hides the type of the same name.
    struct stat file
    {};
    struct stat folder
    {};
    ASSERT_EQ(::stat(QFile::encodeName(keyPath()).constData(), &file), 0);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(keyPath()).path()).constData(), &folder), 0);
    // The key may be read and written by its owner alone, and the folder may be entered by its
    // owner alone.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // The second load offers a different key and counts the request for it. A count of zero proves
    // that the stored key was used and no new one was made and thrown away.
    int generated = 0;
    const auto again = PushKeyFile::loadOrCreate(location([&] {
        ++generated;
        return QByteArray(32, 'x');
    }));
    EXPECT_EQ(again, created);
    EXPECT_EQ(generated, 0);

    // Slot 5 has its own folder and no generator is passed, so a key is made that differs from the
    // first. Loading once more returns the same key, which shows that it was stored.
    const auto random = PushKeyFile::loadOrCreate({.appDataFolder = appData.path(), .devSlot = 5});
    ASSERT_TRUE(random);
    EXPECT_NE(random, created);
    EXPECT_EQ(PushKeyFile::loadOrCreate({.appDataFolder = appData.path(), .devSlot = 5}), random);
}

TEST_F(PushKeyFileTest, AFileThatHoldsNoKeyIsLeftAloneForGood)
{
    // One byte too few and one too many. Such a file is neither used nor replaced, with a
    // generator or without, so whatever it holds is not lost.
    for (const qsizetype size : {31, 33}) {
        plant(QByteArray(size, 'k'));
        int generated = 0;
        EXPECT_FALSE(PushKeyFile::loadOrCreate(location([&] {
            ++generated;
            return rfcAlicePrivate;
        }))) << size;
        EXPECT_FALSE(PushKeyFile::loadOrCreate(location())) << size;
        EXPECT_EQ(stored(), QByteArray(size, 'k')) << size;
        EXPECT_EQ(generated, 0) << size;
        QFile::remove(keyPath());
    }
}

TEST_F(PushKeyFileTest, AHugeFileIsRefusedUnread)
{
    // Sparse files of 64 MiB to 512 MiB: refusing one costs the same whatever its size.
    const auto refuseFileOfSize = [this](int sixtyFourMiBs) {
        // Creates the empty file that resize then extends without writing data.
        plant({});
        // Shifting by 26 multiplies by 64 MiB, so 1 gives 64 MiB and 8 gives 512 MiB.
        ASSERT_TRUE(QFile::resize(keyPath(), qint64(sixtyFourMiBs) << 26));
        EXPECT_FALSE(PushKeyFile::loadOrCreate(location([] { return rfcAlicePrivate; })));
        EXPECT_EQ(QFileInfo(keyPath()).size(), qint64(sixtyFourMiBs) << 26) << "left as it is";
    };
    // Reading the whole file would cost about eight times as much for the larger one. The bound of
    // 3 lies well below that and leaves room for noise in the measurement.
    EXPECT_LT(test::cpuTimeGrowth(refuseFileOfSize, 1, 8), 3.0);
}

TEST_F(PushKeyFileTest, AKeyOthersCouldReadIsMadePrivateAndAnotherUsersIsRefused)
{
    plant(rfcAlicePrivate);
    // chmod sets the mode exactly, whereas the mode of a newly created file depends on the umask
    // of the process.
    ASSERT_EQ(::chmod(QFile::encodeName(keyPath()).constData(), 0644), 0);
    const std::optional<PushPublicKey> key = PushKeyFile::loadOrCreate(location());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->raw(), rfcAlicePublic);
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(keyPath()).constData(), &info), 0);
    // The mask 07777 also covers the set-id and sticky bits, so none of them may be set either.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // Nobody's key is ours.
    if (::chown(QFile::encodeName(keyPath()).constData(), 65534, 65534) != 0)
        GTEST_SKIP() << "a file of another user needs root to make";
    // The test gets here only when it may change owners, and such a process can read the file
    // whatever its mode. The refusal must therefore come from the owner and not from a failed
    // open.
    EXPECT_FALSE(PushKeyFile::loadOrCreate(location([] { return rfcAlicePrivate; })));
    EXPECT_EQ(stored(), rfcAlicePrivate);
}

TEST_F(PushKeyFileTest, APlantedLinkIsNeverReadNorWrittenThrough)
{
    // The target lies in another folder, so a write through the link would show up outside the
    // app's data.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(keyPath()).path()));

    // A dangling link: creating through it would write the target.
    ASSERT_TRUE(QFile::link(target, keyPath()));
    // A plain existence check follows the link and finds nothing, so this load must not take the
    // path for free.
    EXPECT_FALSE(PushKeyFile::loadOrCreate(location([] { return rfcAlicePrivate; })));
    EXPECT_FALSE(QFileInfo::exists(target));

    // A link to a valid key is not taken either.
    QFile planted(target);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write(rfcAlicePrivate);
    planted.close();
    EXPECT_FALSE(PushKeyFile::loadOrCreate(location()));
    // The link itself stays too: it is refused, not replaced by a key file.
    EXPECT_TRUE(QFileInfo(keyPath()).isSymLink());
}

TEST_F(PushKeyFileTest, AKeyWrittenMeanwhileByAnotherProcessWins)
{
    // The other writer stores Alice's key while this one makes its own.
    const auto mine = PushKeyFile::loadOrCreate(location([this] {
        // The generator runs after the load found no file and before it stores its own key, so
        // planting here puts the other writer exactly into that gap.
        plant(rfcAlicePrivate);
        return QByteArray(32, 'm');
    }));
    ASSERT_TRUE(mine);
    // The key now on disk is returned and the new one dropped, so both processes end up with the
    // same key.
    EXPECT_EQ(mine->raw(), rfcAlicePublic);
    EXPECT_EQ(stored(), rfcAlicePrivate);

    // Theirs holds no key: nothing, and it stays.
    QFile::remove(keyPath());
    EXPECT_FALSE(PushKeyFile::loadOrCreate(location([this] {
        // Four bytes are no key, so the load gives none, and it does not overwrite the other
        // writer's file with its own.
        plant("half");
        return QByteArray(32, 'm');
    })));
    EXPECT_EQ(stored(), QByteArray("half"));
}
