// One delegation-history entry per tool call, written through the store.

#include "services/learning/CloudAwareLearningLayer.h"

#include "base/text/UUID.h"
#include "services/learning/LearningPersistenceController.h"
#include "tests/support/Async.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <vector>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace {

class CloudAwareLearningLayerTest : public ::testing::Test
{
protected:
    std::unique_ptr<LearningPersistenceController> openStore()
    {
        return std::make_unique<LearningPersistenceController>(
            LearningPersistenceController::Dependencies{.defaults = defaults, .storeFile = storeFile});
    }

    QTemporaryDir folder;
    const QString storeFile = LearningPersistenceController::defaultStoreFile(folder.path());
    test::FakeUserDefaults defaults;
    test::FakeClock clock;
    std::unique_ptr<LearningPersistenceController> store = openStore();
    CloudAwareLearningLayer layer{{.persistence = *store, .clock = clock}};
};

TEST_F(CloudAwareLearningLayerTest, anEntryGetsAFreshIdAndTheTimeAndNoProviderWhenThereIsNone)
{
    test::runTask(layer.recordDelegation(QStringLiteral("LocalMacAgent"), std::nullopt,
        QStringLiteral("shell.readFile"), false, 0.75, QStringLiteral("macOS")));

    ASSERT_EQ(store->records().delegationHistory.size(), 1);
    const DelegationHistory entry = store->records().delegationHistory.first();
    EXPECT_TRUE(text::isUuid(entry.id));
    EXPECT_EQ(entry.id, entry.id.toUpper());
    EXPECT_EQ(entry,
        (DelegationHistory{.id = entry.id,
            .timestamp = clock.now(),
            .fromAgent = u"LocalMacAgent"_s,
            .taskType = u"shell.readFile"_s,
            .success = false,
            .latencySeconds = 0.75,
            .devicePlatform = u"macOS"_s}));
    QFile file(storeFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject written =
        QJsonDocument::fromJson(file.readAll()).object().value(u"DelegationHistory"_s).toArray().first().toObject();
    EXPECT_FALSE(written.contains(u"toProvider"_s));
}

TEST_F(CloudAwareLearningLayerTest, entriesRecordedTogetherAreAllKeptInOrder)
{
    std::vector<QCoro::Task<void>> recording;
    for (const char *tool : {"shell.execute", "shell.writeFile", "llm.inference.stream"}) {
        recording.push_back(layer.recordDelegation(QStringLiteral("LocalMacAgent"), QStringLiteral("hermes"),
            QString::fromLatin1(tool), true, 1.0, QStringLiteral("macOS")));
    }
    for (QCoro::Task<void> &task : recording)
        test::runTask(std::move(task));

    const auto reopened = openStore();
    QStringList tools;
    for (const DelegationHistory &entry : reopened->records().delegationHistory)
        tools << entry.taskType + u' ' + entry.toProvider.value_or(QString());
    EXPECT_EQ(tools,
        (QStringList{u"shell.execute hermes"_s, u"shell.writeFile hermes"_s, u"llm.inference.stream hermes"_s}));
}

TEST_F(CloudAwareLearningLayerTest, anEntryTheStoreCannotTakeIsLostQuietly)
{
    QFile file(storeFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("damaged");
    file.close();
    const test::LogCapture log("quorell.learning");
    const auto damaged = openStore();
    CloudAwareLearningLayer recorder({.persistence = *damaged, .clock = clock});

    EXPECT_NO_THROW(test::runTask(recorder.recordDelegation(QStringLiteral("LocalMacAgent"), std::nullopt,
        QStringLiteral("shell.execute"), true, 0.1, QStringLiteral("macOS"))));
    EXPECT_TRUE(damaged->records().delegationHistory.isEmpty());
}

} // namespace
