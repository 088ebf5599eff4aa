// The records of relayed Hermes runs in the secret store: read once, changed
// without a wait, written whole in order, and nothing of them anywhere else.

#include "localagent/hermes/HermesLocalRunRecords.h"

#include "base/json/Document.h"
#include "platform/secrets/SecretStoreError.h"
#include "tests/support/Async.h"
#include "tests/support/FakeSecretStore.h"

#include <gtest/gtest.h>

using namespace quorell;
using namespace Qt::StringLiterals;

namespace quorell::hermeslocalrunrecordstest {
namespace {

const QString recordsService(HermesLocalRunRecords::service);
const QString recordsAccount(HermesLocalRunRecords::account);

HermesLocalRunEndpoint endpointOf(const QString &runId)
{
    return HermesLocalRunEndpoint{.runId = runId, .baseUrl = u"http://127.0.0.1:8642"_s, .apiKey = u"key"_s};
}

HermesLocalRunEndpoints storedIn(const test::FakeSecretStore &secrets)
{
    const std::optional<QByteArray> secret = secrets.secret(recordsService, recordsAccount);
    return secret ? json::decode<HermesLocalRunEndpoints>(*secret) : HermesLocalRunEndpoints();
}

TEST(HermesLocalRunRecords, ChangesApplyAtOnceAndTheLastMapIsWhatIsStored)
{
    test::FakeSecretStore secrets;
    secrets.setSecret(recordsService, recordsAccount,
        json::encode(HermesLocalRunEndpoints{{u"t0"_s, endpointOf(u"run_0"_s)}}));
    HermesLocalRunRecords records(secrets);
    // Callers that load side by side join the one read.
    auto first = records.load();
    auto second = records.load();
    EXPECT_EQ(test::runTask(std::move(first)).keys(), QStringList{u"t0"_s});
    EXPECT_EQ(test::runTask(std::move(second)).keys(), QStringList{u"t0"_s});
    const int readsAndWrites = secrets.operationCount();
    EXPECT_EQ(readsAndWrites, 1);

    records.set(u"t1"_s, endpointOf(u"run_1"_s));
    records.set(u"t2"_s, endpointOf(u"run_2"_s));
    records.remove(u"t0"_s);
    EXPECT_EQ(records.endpoints().keys(), (QStringList{u"t1"_s, u"t2"_s}));
    test::runTask(records.written());
    EXPECT_EQ(storedIn(secrets), records.endpoints());
    EXPECT_EQ(test::runTask(records.load()), records.endpoints());

    records.persist({});
    test::runTask(records.written());
    EXPECT_FALSE(secrets.secret(recordsService, recordsAccount));
    EXPECT_TRUE(test::runTask(records.load()).isEmpty());
}

TEST(HermesLocalRunRecords, ARecordThatDoesNotReadCountsAsNone)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> stored;
    };
    const Case cases[] = {
        {"nothing stored", std::nullopt},
        {"not JSON", QByteArray("{")},
        {"a record without headers", QByteArray(R"({"t": {"runId": "run_1", "baseUrl": "x"}})")},
    };
    for (const Case &c : cases) {
        test::FakeSecretStore secrets;
        if (c.stored)
            secrets.setSecret(recordsService, recordsAccount, *c.stored);
        HermesLocalRunRecords records(secrets);
        EXPECT_TRUE(test::runTask(records.load()).isEmpty()) << c.name;
        EXPECT_TRUE(records.isLoaded()) << c.name;
    }
}

TEST(HermesLocalRunRecords, AStoreThatCannotBeReadKeepsItsRecordsAndGetsTheChangesOnceItReads)
{
    test::FakeSecretStore secrets;
    const HermesLocalRunEndpoints stored{{u"t0"_s, endpointOf(u"run_0"_s)}, {u"t2"_s, endpointOf(u"run_2"_s)}};
    secrets.setSecret(recordsService, recordsAccount, json::encode(stored));
    secrets.setFailure(SecretStoreError::Kind::accessDenied);
    HermesLocalRunRecords records(secrets);
    EXPECT_TRUE(test::runTask(records.load()).isEmpty());
    EXPECT_FALSE(records.isLoaded());

    records.set(u"t1"_s, endpointOf(u"run_1"_s));
    records.remove(u"t2"_s);
    test::runTask(records.written());
    EXPECT_EQ(test::runTask(records.load()).keys(), QStringList{u"t1"_s});
    EXPECT_FALSE(records.isLoaded());
    EXPECT_EQ(storedIn(secrets), stored);

    // The store is back: the next load reads it and lays the changes over it.
    secrets.setFailure(std::nullopt);
    const HermesLocalRunEndpoints expected{{u"t0"_s, endpointOf(u"run_0"_s)}, {u"t1"_s, endpointOf(u"run_1"_s)}};
    EXPECT_EQ(test::runTask(records.load()), expected);
    EXPECT_TRUE(records.isLoaded());
    test::runTask(records.written());
    EXPECT_EQ(storedIn(secrets), expected);
}

TEST(HermesLocalRunRecords, AMapReplacedWhileTheReadRunsWins)
{
    test::FakeSecretStore secrets;
    secrets.setSecret(recordsService, recordsAccount,
        json::encode(HermesLocalRunEndpoints{{u"old"_s, endpointOf(u"run_0"_s)}}));
    HermesLocalRunRecords records(secrets);
    auto loading = records.load();
    records.persist({});
    EXPECT_TRUE(test::runTask(std::move(loading)).isEmpty());
    test::runTask(records.written());
    EXPECT_FALSE(secrets.secret(recordsService, recordsAccount));
}

} // namespace
} // namespace quorell::hermeslocalrunrecordstest
