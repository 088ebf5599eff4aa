// The switch "Sync across my devices" over the learning store: this desktop
// has no cloud account, and one that answers is scripted.

#include "services/learning/CloudSyncManager.h"

#include "base/async/SharedCompletion.h"
#include "base/json/JSONError.h"
#include "platform/cloud/CloudDatabase.h"
#include "platform/cloud/UnavailableCloudDatabase.h"
#include "services/learning/CloudSyncError.h"
#include "services/learning/LearningPersistenceController.h"
#include "tests/support/Async.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TaskOutcome.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <exception>
#include <memory>
#include <optional>

using namespace quorell;

namespace {

// Answers with the status the test holds, or fails.
class ScriptedCloudDatabase final : public CloudDatabase
{
public:
    QCoro::Task<CloudAccountStatus> accountStatus() override
    {
        const SharedCompletion<CloudAccountStatus> answer = status;
        co_return co_await answer.wait();
    }

    SharedCompletion<CloudAccountStatus> status;
};

const QString cloudSyncSwitch = QStringLiteral("quorell_icloud_sync_enabled");

class CloudSyncManagerTest : public ::testing::Test
{
protected:
    CloudSyncManagerTest()
    {
        EXPECT_TRUE(test::runTask(store->save([](LearningRecords &records) {
            records.delegationHistory.append(DelegationHistory{.id = QStringLiteral("kept"),
                .timestamp = QDateTime::currentDateTimeUtc(),
                .fromAgent = QStringLiteral("LocalMacAgent")});
        })));
    }

    std::unique_ptr<LearningPersistenceController> openStore()
    {
        return std::make_unique<LearningPersistenceController>(
            LearningPersistenceController::Dependencies{.defaults = defaults,
                .devSlot = 3,
                .storeFile = LearningPersistenceController::defaultStoreFile(folder.path())});
    }

    bool keepsTheRecord() const
    {
        return store->isLoaded() && store->records().delegationHistory.size() == 1
            && store->records().delegationHistory.first().id == QStringLiteral("kept");
    }

    QTemporaryDir folder;
    test::FakeUserDefaults defaults;
    std::unique_ptr<LearningPersistenceController> store = openStore();
    UnavailableCloudDatabase desktop;
    ScriptedCloudDatabase scripted;
    CloudSyncManager onThisDesktop{{.container = *store, .cloud = desktop, .defaults = defaults}};
    CloudSyncManager withScriptedCloud{{.container = *store, .cloud = scripted, .defaults = defaults}};
};

TEST_F(CloudSyncManagerTest, turningSyncOnWithoutACloudAccountFailsAndLeavesTheStoreAsItWas)
{
    EXPECT_EQ(test::runTask(onThisDesktop.checkAccountStatus()), CloudAccountStatus::noAccount);

    try {
        test::runTask(onThisDesktop.setCloudSyncEnabled(true));
        ADD_FAILURE() << "sync was turned on";
    } catch (const CloudSyncError &error) {
        EXPECT_EQ(error.typeName(), QStringLiteral("CloudSync"));
        EXPECT_EQ(error.errorCode(), 1);
        EXPECT_EQ(error.message(), QStringLiteral("Sync across devices isn't available on this computer."));
    }

    // The switch stays written: the caller that asked puts it back.
    EXPECT_EQ(defaults.boolean(cloudSyncSwitch), true);
    EXPECT_EQ(store->storeDescription().cloudContainerIdentifier, std::nullopt);
    EXPECT_TRUE(keepsTheRecord());
}

TEST_F(CloudSyncManagerTest, everyStatusButAvailableRefusesSync)
{
    for (const CloudAccountStatus status : {CloudAccountStatus::couldNotDetermine, CloudAccountStatus::restricted,
             CloudAccountStatus::noAccount, CloudAccountStatus::temporarilyUnavailable}) {
        ScriptedCloudDatabase cloud;
        cloud.status.finish(status);
        CloudSyncManager manager({.container = *store, .cloud = cloud, .defaults = defaults});
        EXPECT_THROW(test::runTask(manager.setCloudSyncEnabled(true)), CloudSyncError);
        EXPECT_EQ(store->storeDescription().cloudContainerIdentifier, std::nullopt);
    }
}

TEST_F(CloudSyncManagerTest, aCloudThatCannotBeAskedGivesAnUndeterminedStatus)
{
    scripted.status.fail(std::make_exception_ptr(test::SampleError()));
    const test::LogCapture log("quorell.learning.cloudsync");

    EXPECT_EQ(test::runTask(withScriptedCloud.checkAccountStatus()), CloudAccountStatus::couldNotDetermine);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Error checking the sync account's status: The sample failed.")});
    EXPECT_THROW(test::runTask(withScriptedCloud.setCloudSyncEnabled(true)), CloudSyncError);
}

TEST_F(CloudSyncManagerTest, syncOnAndOffReloadsTheStoreMirroredOrLocalWithItsRecords)
{
    scripted.status.finish(CloudAccountStatus::available);

    test::runTask(withScriptedCloud.setCloudSyncEnabled(true));
    EXPECT_EQ(defaults.boolean(cloudSyncSwitch), true);
    EXPECT_EQ(store->storeDescription().cloudContainerIdentifier, QStringLiteral("iCloud.com.quorell.learning.dev3"));
    EXPECT_TRUE(keepsTheRecord());

    test::runTask(withScriptedCloud.setCloudSyncEnabled(false));
    EXPECT_EQ(defaults.boolean(cloudSyncSwitch), false);
    EXPECT_EQ(store->storeDescription().cloudContainerIdentifier, std::nullopt);
    EXPECT_TRUE(keepsTheRecord());
}

TEST_F(CloudSyncManagerTest, switchesAskedTogetherRunInOrderSoTheLastOneDecides)
{
    test::TaskOutcome<void> on;
    test::TaskOutcome<void> off;
    test::collect(withScriptedCloud.setCloudSyncEnabled(true), on);
    test::collect(withScriptedCloud.setCloudSyncEnabled(false), off);
    test::pumpEvents();
    EXPECT_EQ(defaults.boolean(cloudSyncSwitch), true);
    EXPECT_FALSE(off.done);

    scripted.status.finish(CloudAccountStatus::available);
    ASSERT_TRUE(test::pumpUntil([&] { return off.done; }));

    EXPECT_TRUE(on.done && on.errorType.isEmpty());
    EXPECT_TRUE(off.errorType.isEmpty());
    EXPECT_EQ(defaults.boolean(cloudSyncSwitch), false);
    EXPECT_EQ(store->storeDescription().cloudContainerIdentifier, std::nullopt);
    EXPECT_TRUE(keepsTheRecord());
}

TEST_F(CloudSyncManagerTest, aStoreThatFailsToLoadAgainPassesTheFailureOn)
{
    QFile file(store->storeDescription().file);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("damaged");
    file.close();
    const test::LogCapture log("quorell.learning");

    EXPECT_THROW(test::runTask(onThisDesktop.setCloudSyncEnabled(false)), json::JSONError);
    EXPECT_FALSE(store->isLoaded());
}

} // namespace
