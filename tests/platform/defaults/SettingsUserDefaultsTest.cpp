#include "platform/defaults/SettingsUserDefaults.h"
#include "tests/support/Async.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/TempSettings.h"
#include "tests/platform/FileMode.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLockFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace quorell;
using namespace quorell::test;

namespace {

const QByteArray binary("\x00\x01\xff\n=,\"", 7);
const QString awkwardText = QStringLiteral("h\u00e9llo, \"world\" = [x]");
const QDateTime someDate = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);

void writeEveryKind(UserDefaults &defaults)
{
    defaults.setString(QStringLiteral("text"), awkwardText);
    defaults.setString(QStringLiteral("text.empty"), QString());
    defaults.setString(QStringLiteral("text.true"), QStringLiteral("true"));
    defaults.setBoolean(QStringLiteral("flag.on"), true);
    defaults.setBoolean(QStringLiteral("flag.off"), false);
    defaults.setInteger(QStringLiteral("count.big"), qint64(1) << 40);
    defaults.setInteger(QStringLiteral("count.negative"), -7);
    defaults.setReal(QStringLiteral("ratio"), 0.1);
    defaults.setStringList(QStringLiteral("list.empty"), {});
    defaults.setStringList(QStringLiteral("list.one"), {QStringLiteral("a,b")});
    defaults.setStringList(QStringLiteral("list.many"), {QStringLiteral("a"), QString(), QStringLiteral("c, d")});
    defaults.setData(QStringLiteral("data"), binary);
    defaults.setDate(QStringLiteral("date"), someDate);
    defaults.setJson(QStringLiteral("json"), QJsonDocument(QJsonObject{{QStringLiteral("cursor"), 12}}));
}

void expectEveryKind(const UserDefaults &defaults)
{
    EXPECT_EQ(defaults.string(QStringLiteral("text")), awkwardText);
    EXPECT_EQ(defaults.string(QStringLiteral("text.empty")), QString());
    EXPECT_EQ(defaults.string(QStringLiteral("text.true")), QStringLiteral("true"));
    EXPECT_EQ(defaults.boolean(QStringLiteral("flag.on")), true);
    EXPECT_EQ(defaults.boolean(QStringLiteral("flag.off")), false);
    EXPECT_EQ(defaults.integer(QStringLiteral("count.big")), qint64(1) << 40);
    EXPECT_EQ(defaults.integer(QStringLiteral("count.negative")), -7);
    EXPECT_EQ(defaults.real(QStringLiteral("ratio")), 0.1);
    EXPECT_EQ(defaults.stringList(QStringLiteral("list.empty")), QStringList());
    EXPECT_EQ(defaults.stringList(QStringLiteral("list.one")), QStringList{QStringLiteral("a,b")});
    EXPECT_EQ(defaults.stringList(QStringLiteral("list.many")),
        (QStringList{QStringLiteral("a"), QString(), QStringLiteral("c, d")}));
    EXPECT_EQ(defaults.data(QStringLiteral("data")), binary);
    EXPECT_EQ(defaults.date(QStringLiteral("date")), someDate);
    const auto json = defaults.json(QStringLiteral("json"));
    ASSERT_TRUE(json);
    EXPECT_EQ(json->object().value(QStringLiteral("cursor")).toInt(), 12);

    // Absent keys and values of another kind read as nothing.
    EXPECT_FALSE(defaults.contains(QStringLiteral("missing")));
    EXPECT_EQ(defaults.string(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(defaults.boolean(QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(defaults.integer(QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(defaults.real(QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(defaults.data(QStringLiteral("count.big")), std::nullopt);
    EXPECT_EQ(defaults.json(QStringLiteral("data")), std::nullopt);
    EXPECT_EQ(defaults.date(QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(defaults.date(QStringLiteral("count.big")), std::nullopt);
}

// Which file the path names: a write of the settings puts a new file there.
ino_t fileAt(const QString &path)
{
    struct stat status = {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Counts valueChanged and remembers the keys.
struct ChangeRecorder
{
    explicit ChangeRecorder(UserDefaults &defaults)
    {
        QObject::connect(&defaults, &UserDefaults::valueChanged, [this](const QString &key) { keys << key; });
    }
    QStringList keys;
};

} // namespace

TEST(SettingsUserDefaults, InMemoryStoreKeepsEveryKind)
{
    FakeUserDefaults defaults;
    writeEveryKind(defaults);
    expectEveryKind(defaults);
}

TEST(SettingsUserDefaults, SettingsFileKeepsEveryKindThroughDisk)
{
    TempSettings settings;
    {
        const auto defaults = settings.open();
        writeEveryKind(*defaults);
        expectEveryKind(*defaults);
    }
    // QSettings shares parsed files within a process; a copy is parsed from
    // the text on disk, where INI keeps no types.
    const QString copy = settings.filePath() + QStringLiteral(".copy");
    ASSERT_TRUE(QFile::copy(settings.filePath(), copy));
    const SettingsUserDefaults reopened(copy);
    expectEveryKind(reopened);
}

TEST(SettingsUserDefaults, SignalsOncePerRealChange)
{
    FakeUserDefaults defaults;
    const ChangeRecorder changes(defaults);
    const QString key = QStringLiteral("quorell_room_appearance");

    defaults.setString(key, QStringLiteral("dark"));
    defaults.setString(key, QStringLiteral("dark"));
    defaults.setString(key, QStringLiteral("light"));
    defaults.setInteger(key, 1);
    defaults.remove(key);
    defaults.remove(key);

    EXPECT_EQ(changes.keys, (QStringList{key, key, key, key}));
}

TEST(SettingsUserDefaults, ValuesReadBackAsTextCountAsUnchanged)
{
    TempSettings settings;
    settings.open()->setBoolean(QStringLiteral("flag"), true);
    settings.open()->setReal(QStringLiteral("ratio"), 0.1);
    settings.open()->setStringList(QStringLiteral("list.one"), {QStringLiteral("a")});
    settings.open()->setInteger(QStringLiteral("count"), 42);
    const QString copy = settings.filePath() + QStringLiteral(".copy");
    ASSERT_TRUE(QFile::copy(settings.filePath(), copy));

    SettingsUserDefaults reopened(copy);
    const ChangeRecorder changes(reopened);
    reopened.setBoolean(QStringLiteral("flag"), true);
    reopened.setReal(QStringLiteral("ratio"), 0.1);
    reopened.setStringList(QStringLiteral("list.one"), {QStringLiteral("a")});
    reopened.setInteger(QStringLiteral("count"), 42);
    EXPECT_TRUE(changes.keys.isEmpty()) << changes.keys.join(QLatin1Char(' ')).toStdString();
    reopened.setBoolean(QStringLiteral("flag"), false);
    EXPECT_EQ(changes.keys, QStringList{QStringLiteral("flag")});
}

TEST(SettingsUserDefaults, SettingsFolderIsPrivate)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("config/Quorell"));
    SettingsUserDefaults defaults(folder + QStringLiteral("/Quorell.conf"));
    defaults.setString(QStringLiteral("k"), QStringLiteral("v"));
    defaults.sync();

    EXPECT_EQ(fileMode(folder), 0700);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Quorell.conf")));
}

// A start sets keys over several passes of the event loop: the file is
// written once, a while after the first change, with every change, and a
// value the file spells already is no change to write.
TEST(SettingsUserDefaults, ChangesGoToTheFileTogetherAWhileAfterTheFirst)
{
    using namespace std::chrono_literals;
    TempSettings settings;
    SettingsUserDefaults defaults(settings.filePath(), 200ms);
    defaults.setString(QStringLiteral("place"), QStringLiteral("overview"));
    pumpEvents();
    defaults.setBoolean(QStringLiteral("launched"), true);
    pumpEvents();
    EXPECT_FALSE(QFileInfo::exists(settings.filePath()));

    ASSERT_TRUE(pumpUntil([&] { return QFileInfo::exists(settings.filePath()); }));
    QFile file(settings.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("place=overview")) << text.toStdString();
    EXPECT_TRUE(text.contains("launched=true")) << text.toStdString();

    // Read back from its text, as the next start reads it (QSettings shares
    // what it parsed within a process: a copy is read afresh), the same
    // values set again leave the file as it is.
    const QString copy = settings.filePath() + QStringLiteral(".copy");
    ASSERT_TRUE(QFile::copy(settings.filePath(), copy));
    SettingsUserDefaults reopened(copy, 200ms);
    const ino_t copied = fileAt(copy);
    reopened.setString(QStringLiteral("place"), QStringLiteral("overview"));
    reopened.setBoolean(QStringLiteral("launched"), true);
    // Three times the delay: a write would have come by then.
    QEventLoop waited;
    QTimer::singleShot(600ms, &waited, &QEventLoop::quit);
    waited.exec();
    EXPECT_EQ(fileAt(copy), copied);
}

// A write waits for the file's lock, held here by another writer until the
// main thread has gone on beating while the change waits: the change is then
// written once the lock is free. A main thread that waited for the file
// itself would beat no more, and the holder lets go only at its deadline.
TEST(SettingsUserDefaults, TheFileIsWrittenOffTheMainThread)
{
    using namespace std::chrono_literals;
    TempSettings settings;
    SettingsUserDefaults defaults(settings.filePath(), 10ms);
    QLockFile lock(settings.filePath() + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.tryLock(0));
    std::mutex released;
    std::condition_variable toRelease;
    bool mayRelease = false;
    std::thread holder([&] {
        std::unique_lock held(released);
        toRelease.wait_for(held, 5s, [&] { return mayRelease; });
        lock.unlock();
    });

    QElapsedTimer clock;
    clock.start();
    qint64 lastBeat = 0;
    qint64 longestGap = 0;
    int beatsWhileWaiting = 0;
    bool writtenBeforeRelease = false;
    QTimer beat;
    beat.setInterval(5ms);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - std::exchange(lastBeat, now));
        if (++beatsWhileWaiting == 20) {
            writtenBeforeRelease = fileText(settings.filePath()).contains("place=overview");
            const std::lock_guard held(released);
            mayRelease = true;
            toRelease.notify_one();
        }
    });
    beat.start();
    defaults.setString(QStringLiteral("place"), QStringLiteral("overview"));
    const bool written = pumpUntil([&] { return fileText(settings.filePath()).contains("place=overview"); });
    // A wait that ended in the pass that saw the file had no beat after it.
    longestGap = std::max(longestGap, clock.elapsed() - lastBeat);
    holder.join();

    EXPECT_TRUE(written);
    EXPECT_FALSE(writtenBeforeRelease) << "written before the lock was free";
    EXPECT_LT(longestGap, 500) << "the main thread waited for the file";
}
