// The learning store's file: what a change writes, what a relaunch reads,
// and a file that does not read.

#include "services/learning/LearningPersistenceController.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "base/time/Iso8601.h"
#include "tests/support/Async.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>

#include <memory>

#include <sys/stat.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace {

// Reads the mode with lstat, which does not follow a symbolic link, so the answer is about the
// entry at the path itself. The mask keeps the rwx bits plus setuid, setgid and sticky; comparing
// with 0600 therefore also demands that those three are clear. A path that cannot be examined
// gives -1, which no masked mode can equal.
int learningStoreFileMode(const QString &path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Dereferences the parsed optional unchecked, so the text must be a valid ISO 8601 literal.
QDateTime learningStoreDate(const char *text)
{
    return *iso8601::parse(QString::fromLatin1(text));
}

AgentSkill sampleAgentSkill()
{
    return AgentSkill{
        .id = QStringLiteral("6F1C2C3A-5B1E-4C55-9E0B-6B7F0A3D2E11"),
        .isEnabled = true,
        .sourceURI = QStringLiteral("https://raw.example/o/r/main/pdf/SKILL.md"),
        .ownerId = QStringLiteral("user-1"),
        .title = QStringLiteral("PDF Tools"),
        .content = QStringLiteral("c2VhbGVk"),
        .roleId = QStringLiteral("role-7"),
        .lastSynced = learningStoreDate("2024-01-02T03:04:05.006Z"),
    };
}

// 1.25 has an exact binary form, so latencySeconds can be compared for equality after its trip
// through JSON text.
DelegationHistory sampleDelegation()
{
    return DelegationHistory{
        .id = QStringLiteral("0D3B7E0C-2F0A-4B8E-8D6A-1C2B3A4D5E6F"),
        .timestamp = learningStoreDate("2024-01-02T03:04:06.250Z"),
        .fromAgent = QStringLiteral("LocalMacAgent"),
        .taskType = QStringLiteral("shell.execute"),
        .success = true,
        .latencySeconds = 1.25,
        .devicePlatform = QStringLiteral("macOS"),
    };
}

class LearningPersistenceControllerTest : public ::testing::Test
{
protected:
    // Builds a new controller on the same file and defaults each time, so a second open() within a
    // test plays the next launch, even while the first store is alive.
    std::unique_ptr<LearningPersistenceController> open(std::optional<int> devSlot = std::nullopt)
    {
        return std::make_unique<LearningPersistenceController>(
            LearningPersistenceController::Dependencies{.defaults = defaults,
                .devSlot = devSlot,
                .storeFile = storeFile});
    }

    // Goes around the controller, and WriteOnly truncates, so nothing of the earlier content
    // remains. A failed ASSERT in here leaves only this helper; the calling test runs on.
    void writeStoreFile(const QByteArray &bytes) const
    {
        QFile file(storeFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file that cannot be opened and an empty one both give an empty array.
    QByteArray storeFileBytes() const
    {
        QFile file(storeFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Must stay declared before storeFile, whose initializer reads folder.path(): members are
    // initialized in declaration order.
    QTemporaryDir folder;
    const QString storeFile = LearningPersistenceController::defaultStoreFile(folder.path());
    test::FakeUserDefaults defaults;
};

TEST_F(LearningPersistenceControllerTest, aFirstLaunchLoadsAnEmptyPurelyLocalStore)
{
    const auto store = open(3);

    EXPECT_TRUE(store->isLoaded());
    EXPECT_EQ(store->records(), LearningRecords{});
    // The slot alone turns no mirroring on: with the switch unset, the expected description holds
    // a file and no container.
    EXPECT_EQ(store->storeDescription(),
        (LearningStoreDescription{.file = folder.filePath(u"QuorellLearningData.json"_s)}));
    // Loading creates nothing on disk; the file first appears with a save.
    EXPECT_FALSE(QFileInfo::exists(storeFile));
}

TEST_F(LearningPersistenceControllerTest, theSwitchLeftOnLoadsTheStoreMirroredToTheSlotsContainer)
{
    defaults.setBoolean(QStringLiteral("quorell_icloud_sync_enabled"), true);

    // Both stores see the same switch, so only the slot makes the difference: 3 adds ".dev3", no
    // slot leaves the bare identifier.
    EXPECT_EQ(open(3)->storeDescription().cloudContainerIdentifier, QStringLiteral("iCloud.com.quorell.learning.dev3"));
    EXPECT_EQ(open()->storeDescription().cloudContainerIdentifier, QStringLiteral("iCloud.com.quorell.learning"));
}

TEST_F(LearningPersistenceControllerTest, aChangeIsWrittenToAPrivateFileThatTheNextLaunchReads)
{
    const auto store = open();
    int changes = 0;
    QObject::connect(store.get(), &LearningPersistenceController::changed, [&] { ++changes; });
    const LearningRecords expected{.agentSkills = {sampleAgentSkill()}, .delegationHistory = {sampleDelegation()}};

    EXPECT_TRUE(test::runTask(store->save([&](LearningRecords &records) { records = expected; })));

    EXPECT_EQ(store->records(), expected);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(learningStoreFileMode(storeFile), 0600);
    // Replaced in one step: no temporary file is left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("QuorellLearningData.json")});
    // A fresh controller has only the file to go by, so this compares what was written and read
    // back, not what the first store holds in memory.
    EXPECT_EQ(open()->records(), expected);
}

TEST_F(LearningPersistenceControllerTest, theFileNamesEveryAttributeAndLeavesOutAnAbsentOne)
{
    const auto store = open();
    AgentSkill forEveryAgent = sampleAgentSkill();
    forEveryAgent.roleId.reset();

    ASSERT_TRUE(test::runTask(store->save([&](LearningRecords &records) {
        records.agentSkills = {forEveryAgent};
        records.delegationHistory = {sampleDelegation()};
    })));

    // Parsed with Qt's own reader instead of a second store: a wrong attribute name used alike in
    // writing and reading would pass a round trip, but not this.
    const QJsonObject document = QJsonDocument::fromJson(storeFileBytes()).object();
    EXPECT_EQ(document.value(u"version"_s), 1);
    // Whole objects are compared, so a surplus key fails too. roleId was reset above and must be
    // missing altogether; a null entry under that name would not match.
    EXPECT_EQ(document.value(u"AgentSkill"_s).toArray().first().toObject(),
        (QJsonObject{{u"id"_s, forEveryAgent.id}, {u"isEnabled"_s, true}, {u"sourceURI"_s, forEveryAgent.sourceURI},
            {u"ownerId"_s, u"user-1"_s}, {u"title"_s, u"PDF Tools"_s}, {u"content"_s, u"c2VhbGVk"_s},
            {u"lastSynced"_s, u"2024-01-02T03:04:05.006Z"_s}}));
    EXPECT_EQ(document.value(u"DelegationHistory"_s).toArray().first().toObject(),
        (QJsonObject{{u"id"_s, sampleDelegation().id}, {u"timestamp"_s, u"2024-01-02T03:04:06.250Z"_s},
            {u"fromAgent"_s, u"LocalMacAgent"_s}, {u"taskType"_s, u"shell.execute"_s}, {u"success"_s, true},
            {u"latencySeconds"_s, 1.25}, {u"devicePlatform"_s, u"macOS"_s}}));
}

TEST_F(LearningPersistenceControllerTest, aChangeThatCannotBeWrittenLeavesTheRecordsAsTheyWere)
{
    const auto store = open();
    int changes = 0;
    QObject::connect(store.get(), &LearningPersistenceController::changed, [&] { ++changes; });
    // Made after open(), so the load still found no file and succeeded, and only the write is put
    // to the test.
    ASSERT_TRUE(QDir().mkdir(storeFile)); // a folder where the file belongs: the replace fails
    const test::LogCapture log("quorell.learning");

    // The failure comes back as false, not as an exception, and the appended record must not show
    // in records() afterwards.
    EXPECT_FALSE(test::runTask(
        store->save([](LearningRecords &records) { records.delegationHistory.append(sampleDelegation()); })));

    EXPECT_EQ(store->records(), LearningRecords{});
    EXPECT_EQ(changes, 0);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(
        log.lines().first().startsWith(QStringLiteral("Could not write the learning store (ProtectedFileError")));
}

TEST_F(LearningPersistenceControllerTest, aFileThatDoesNotReadLeavesTheStoreUnloadedAndTheFileUntouched)
{
    // Valid JSON of the right version. roleId is missing as well, but that one may be absent, so
    // title is what the record lacks.
    const QByteArray skillWithoutTitle = QByteArrayLiteral(
        R"({"version":1,"AgentSkill":[{"id":"x","isEnabled":true,"sourceURI":"s","ownerId":"o","content":"c","lastSynced":"2024-01-02T03:04:05Z"}]})");
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", QByteArrayLiteral("{\"version\":1,\"AgentSkill\":[")},
        {"not an object", QByteArrayLiteral("[]")},
        {"another version", QByteArrayLiteral(R"({"version":2,"AgentSkill":[]})")},
        {"a record without a required attribute", skillWithoutTitle},
    };
    for (const auto &damaged : cases) {
        SCOPED_TRACE(damaged.what);
        writeStoreFile(damaged.bytes);
        // Has to be in place before open(), because the load, and with it the logged line, happens
        // during construction.
        const test::LogCapture log("quorell.learning");

        const auto store = open();

        EXPECT_FALSE(store->isLoaded());
        EXPECT_EQ(store->records(), LearningRecords{});
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Failed to load Core Data for Learning Layer: ")));
        // A store that did not load must refuse to save: writing now would replace the unread file
        // with just this one record.
        EXPECT_FALSE(test::runTask(
            store->save([](LearningRecords &records) { records.delegationHistory.append(sampleDelegation()); })));
        EXPECT_EQ(storeFileBytes(), damaged.bytes);
    }
}

TEST_F(LearningPersistenceControllerTest, changesAskedTogetherAreWrittenOneAfterTheOtherInOrder)
{
    const auto store = open();
    DelegationHistory second = sampleDelegation();
    second.id = QStringLiteral("A0000000-0000-4000-8000-000000000002");

    // Neither task is awaited until both saves have been asked for, so the second request is made
    // without waiting for the first one's result.
    QCoro::Task<bool> first =
        store->save([](LearningRecords &records) { records.delegationHistory.append(sampleDelegation()); });
    QCoro::Task<bool> next =
        store->save([&second](LearningRecords &records) { records.delegationHistory.append(second); });
    // The later save is awaited first on purpose: the order in the file must follow the order of
    // asking, not of awaiting.
    EXPECT_TRUE(test::runTask(std::move(next)));
    EXPECT_TRUE(test::runTask(std::move(first)));

    const QList<DelegationHistory> expected{sampleDelegation(), second};
    EXPECT_EQ(store->records().delegationHistory, expected);
    EXPECT_EQ(open()->records().delegationHistory, expected);
}

TEST_F(LearningPersistenceControllerTest, aReloadReadsTheFileAgainWithTheMirroringAsked)
{
    const auto store = open(3);
    ASSERT_TRUE(
        test::runTask(store->save([](LearningRecords &records) { records.agentSkills.append(sampleAgentSkill()); })));

    // The switch is off in this test, yet cloudContainerIdentifier() still names the slot's
    // container; passing it is what turns the mirroring on.
    test::runTask(store->reloadStore(store->cloudContainerIdentifier()));

    EXPECT_TRUE(store->isLoaded());
    EXPECT_EQ(store->storeDescription().cloudContainerIdentifier, QStringLiteral("iCloud.com.quorell.learning.dev3"));
    EXPECT_EQ(store->records().agentSkills, QList<AgentSkill>{sampleAgentSkill()});

    writeStoreFile(QByteArrayLiteral("damaged"));
    const test::LogCapture log("quorell.learning");
    // Unlike opening, which logs a bad file and carries on unloaded, a reload hands the error to
    // its caller.
    EXPECT_THROW(test::runTask(store->reloadStore(std::nullopt)), json::JSONError);
    EXPECT_FALSE(store->isLoaded());
    // The description already follows the reload that failed: the container is gone, although the
    // file could not be read.
    EXPECT_EQ(store->storeDescription().cloudContainerIdentifier, std::nullopt);
}

} // namespace
