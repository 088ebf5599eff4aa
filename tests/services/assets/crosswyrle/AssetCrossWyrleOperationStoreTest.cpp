// The unfinished cross-wyrle copies kept in user defaults: the record's JSON,
// entries per account and asset under one key, a stored value that does not
// read, the choice of the operation a send goes with, and a relaunch over a
// real settings file.

#include "services/assets/crosswyrle/AssetCrossWyrleOperationStore.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TempSettings.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

using namespace quorell;
using quorell::test::u8;

namespace {

// QUuid holds the value and not the letters' case, so the lower case here has no bearing on the
// upper case that the record writes.
const QUuid kOperationId = QUuid::fromString(QStringLiteral("6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b"));
const QUuid kClientMessageId = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));
const QUuid kTraceId = QUuid::fromString(QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"));

// A record as it is before the prepare reply when called without an argument, and as it is
// afterwards when given a transfer id. The rest is constant, so two records from here differ in
// that id alone.
AssetCrossWyrlePendingOperation pendingCopy(std::optional<QString> transferId = std::nullopt)
{
    return {.targetWyrleId = u8("wyrle-b"),
        .targetThreadId = u8("thread-1"),
        .roleId = u8("role-1"),
        .operationId = kOperationId,
        .clientMessageId = kClientMessageId,
        .traceId = kTraceId,
        .transferId = std::move(transferId)};
}

// Reads the raw value past the store, so the tests see what is really written. A missing value,
// like one that is not JSON, gives an empty object and no failure.
QJsonObject storedCopies(const UserDefaults &defaults)
{
    return QJsonDocument::fromJson(defaults.data(AssetCrossWyrleOperationStore::userDefaultsKey).value_or(QByteArray()))
        .object();
}

// A source of UUIDs that counts its calls: 00000000-0000-4000-8000-00000000000n.
struct CountingUUIDs
{
    int calls = 0;
    QUuid operator()()
    {
        // Counted before use, so the first id ends in 1. The number is padded with zeros to the 12
        // digits of the last UUID group: call 3 gives 000000000003.
        ++calls;
        return QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(calls, 12, 10, QLatin1Char('0')));
    }
};

} // namespace

// The JSON is a stored format, so names and letter case are pinned literally. A renamed field
// would make records from an earlier run unreadable.
TEST(AssetCrossWyrlePendingOperation, WritesTheFieldNamesWithUpperCaseUUIDs)
{
    const QJsonObject written = pendingCopy(u8("transfer-9")).toJson();
    EXPECT_EQ(written, test::object(R"({"targetWyrleId":"wyrle-b","targetThreadId":"thread-1","roleId":"role-1",
            "operationId":"6F1D2A3B-4C5D-4E6F-8A9B-0C1D2E3F4A5B",
            "clientMessageId":"11111111-2222-4333-8444-555555555555",
            "traceId":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE","transferId":"transfer-9"})"));
    // Without a transfer id the field is left out altogether, not written as null.
    EXPECT_FALSE(pendingCopy().toJson().contains(u8("transferId")));

    // Every field gets a value other than the one in pendingCopy; the UUID fields borrow each
    // other's constants, which would also reveal two fields being mixed up.
    test::FieldCheck(pendingCopy(u8("transfer-9")), test::JSONRoundTrip::checked)
        .field("targetWyrleId", &AssetCrossWyrlePendingOperation::targetWyrleId, u8("wyrle-c"))
        .field("targetThreadId", &AssetCrossWyrlePendingOperation::targetThreadId, u8("thread-2"))
        .field("roleId", &AssetCrossWyrlePendingOperation::roleId, u8("role-2"))
        .field("operationId", &AssetCrossWyrlePendingOperation::operationId, kTraceId)
        .field("clientMessageId", &AssetCrossWyrlePendingOperation::clientMessageId, kOperationId)
        .field("traceId", &AssetCrossWyrlePendingOperation::traceId, kClientMessageId)
        .field("transferId", &AssetCrossWyrlePendingOperation::transferId, std::nullopt);
}

// Reading is lenient about the case of a UUID and about a missing transfer id, and strict about
// the rest.
TEST(AssetCrossWyrlePendingOperation, ReadsLowerCaseUUIDsAndFailsWithoutAnIdOrWithAWrongType)
{
    const auto read = [](const char *text) { return json::decode<AssetCrossWyrlePendingOperation>(QByteArray(text)); };
    const AssetCrossWyrlePendingOperation lower = read(R"({"targetWyrleId":"wyrle-b","targetThreadId":"thread-1",
        "roleId":"role-1","operationId":"6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b",
        "clientMessageId":"11111111-2222-4333-8444-555555555555","traceId":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"})");
    // The text has no transferId, and the result equals a record without one, so absence is
    // accepted there.
    EXPECT_EQ(lower, pendingCopy());

    // One fault per text, in this order: no traceId, a number as roleId, an operationId that is no
    // UUID, and a number as transferId. The last shows that an optional field may be absent but
    // not of a wrong type.
    const char *unreadable[] = {
        R"({"targetWyrleId":"wyrle-b","targetThreadId":"thread-1","roleId":"role-1",
            "operationId":"6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b","clientMessageId":"11111111-2222-4333-8444-555555555555"})",
        R"({"targetWyrleId":"wyrle-b","targetThreadId":"thread-1","roleId":7,
            "operationId":"6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b","clientMessageId":"11111111-2222-4333-8444-555555555555",
            "traceId":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"})",
        R"({"targetWyrleId":"wyrle-b","targetThreadId":"thread-1","roleId":"role-1","operationId":"not-a-uuid",
            "clientMessageId":"11111111-2222-4333-8444-555555555555","traceId":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"})",
        R"({"targetWyrleId":"wyrle-b","targetThreadId":"thread-1","roleId":"role-1",
            "operationId":"6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b","clientMessageId":"11111111-2222-4333-8444-555555555555",
            "traceId":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","transferId":12})",
    };
    for (const char *text : unreadable) {
        // Names the failing text, since the assertion below is the same for all four.
        SCOPED_TRACE(text);
        EXPECT_THROW(read(text), json::JSONError);
    }
}

// All records share one defaults value, a map keyed "account:asset". Each save or remove must
// therefore carry the other entries over, and the test follows two accounts and two assets through
// both.
TEST(AssetCrossWyrleOperationStore, KeepsOneEntryPerAccountAndAssetUnderOneKey)
{
    test::FakeUserDefaults defaults;
    const AssetCrossWyrleOperationStore store = AssetCrossWyrleOperationStore::live(defaults);
    AssetCrossWyrlePendingOperation otherAsset = pendingCopy();
    otherAsset.roleId = u8("role-2");
    AssetCrossWyrlePendingOperation otherAccount = pendingCopy(u8("transfer-2"));

    store.save(u8("uid-1"), u8("asset-1"), pendingCopy());
    // The key is spelled out here instead of using the constant: changing the constant would
    // orphan the copies already stored, and this line would then fail.
    EXPECT_TRUE(defaults.contains(u8("assetCrossWyrlePendingOperations")));
    store.save(u8("uid-1"), u8("asset-2"), otherAsset);
    store.save(u8("uid-2"), u8("asset-1"), otherAccount);
    // QJsonObject lists its keys sorted, so the expected order does not depend on the order of the
    // saves.
    EXPECT_EQ(storedCopies(defaults).keys(),
        (QStringList{u8("uid-1:asset-1"), u8("uid-1:asset-2"), u8("uid-2:asset-1")}));
    EXPECT_EQ(store.load(u8("uid-1"), u8("asset-1")), pendingCopy());
    EXPECT_EQ(store.load(u8("uid-1"), u8("asset-2")), otherAsset);
    EXPECT_EQ(store.load(u8("uid-2"), u8("asset-1")), otherAccount);
    // Account and asset both occur in the map, but not as this pair. Matching on one part alone
    // would find a wrong entry.
    EXPECT_EQ(store.load(u8("uid-2"), u8("asset-2")), std::nullopt);

    // A new operation of a key replaces its entry only.
    store.save(u8("uid-1"), u8("asset-1"), pendingCopy(u8("transfer-1")));
    EXPECT_EQ(store.load(u8("uid-1"), u8("asset-1")), pendingCopy(u8("transfer-1")));
    EXPECT_EQ(store.load(u8("uid-2"), u8("asset-1")), otherAccount);

    store.remove(u8("uid-1"), u8("asset-1"));
    store.remove(u8("uid-1"), u8("asset-2"));
    EXPECT_EQ(store.load(u8("uid-2"), u8("asset-1")), otherAccount);
    store.remove(u8("uid-2"), u8("asset-1"));
    // Removing the last entry removes the defaults key as well, so no empty map stays behind.
    EXPECT_FALSE(defaults.contains(u8("assetCrossWyrlePendingOperations")));
}

// The map is read as a whole or not at all. The second record here is complete, and it is still
// not found, because the first one cannot be decoded.
TEST(AssetCrossWyrleOperationStore, AStoredValueThatDoesNotReadIsEmptyUntilTheNextWrite)
{
    // A record without "traceId" spoils the whole map.
    const QByteArray withoutTrace = R"({"uid-1:asset-1":{"targetWyrleId":"wyrle-b","targetThreadId":"thread-1",
        "roleId":"role-1","operationId":"6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b",
        "clientMessageId":"11111111-2222-4333-8444-555555555555"},
        "uid-1:asset-2":{"targetWyrleId":"wyrle-b","targetThreadId":"thread-1","roleId":"role-1",
        "operationId":"6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b","clientMessageId":"11111111-2222-4333-8444-555555555555",
        "traceId":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"}})";
    test::FakeUserDefaults defaults;
    defaults.setData(AssetCrossWyrleOperationStore::userDefaultsKey, withoutTrace);
    const AssetCrossWyrleOperationStore store = AssetCrossWyrleOperationStore::live(defaults);
    EXPECT_EQ(store.load(u8("uid-1"), u8("asset-2")), std::nullopt);
    // Loading must not write. The unreadable bytes stay as they are until a save or remove
    // replaces them.
    EXPECT_EQ(defaults.data(AssetCrossWyrleOperationStore::userDefaultsKey), withoutTrace) << "read, not repaired";

    store.save(u8("uid-9"), u8("asset-9"), pendingCopy());
    // The save started from an empty map, so both old entries are gone, the readable one included.
    EXPECT_EQ(storedCopies(defaults).keys(), QStringList{u8("uid-9:asset-9")});

    defaults.setData(AssetCrossWyrleOperationStore::userDefaultsKey, "not json");
    store.remove(u8("uid-1"), u8("asset-1"));
    // Even a remove that finds nothing writes its result: the text reads as an empty map, and an
    // empty map is stored as no key.
    EXPECT_FALSE(defaults.contains(AssetCrossWyrleOperationStore::userDefaultsKey));
}

// Without the transfer id after a restart, a copy that was under way could not be cancelled by its
// id.
TEST(AssetCrossWyrleOperationStore, ATransferIdSurvivesARelaunch)
{
    const test::TempSettings settings;
    {
        // The block destroys the first defaults object before the second one opens, so the value
        // has to come through the settings file and not from memory.
        const std::unique_ptr<SettingsUserDefaults> defaults = settings.open();
        AssetCrossWyrleOperationStore::live(*defaults).save(u8("uid-1"), u8("asset-1"), pendingCopy(u8("transfer-9")));
    }
    const std::unique_ptr<SettingsUserDefaults> relaunched = settings.open();
    EXPECT_EQ(AssetCrossWyrleOperationStore::live(*relaunched).load(u8("uid-1"), u8("asset-1")),
        pendingCopy(u8("transfer-9")));
}

// A stored operation is reused only when wyrle, thread and agent all match the selection. Reuse
// keeps the ids, so the backend sees the same request; any difference has to give new ids, or the
// old transfer would be resumed for another destination.
TEST(AssetCrossWyrleOperationStore, ASendReusesOnlyTheOperationOfTheSameDestination)
{
    test::FakeUserDefaults defaults;
    const AssetCrossWyrleOperationStore store = AssetCrossWyrleOperationStore::live(defaults);
    store.save(u8("uid-1"), u8("asset-1"), pendingCopy(u8("transfer-9")));
    CountingUUIDs uuids;
    // std::function copies what it is given. Without std::ref the copy would do the counting,
    // uuids.calls would stay 0 and resetting it in the loop would have no effect.
    const std::function<QUuid()> makeUUID = std::ref(uuids);

    const AssetCrossWyrleSelection same{.wyrleId = u8("wyrle-b"), .threadId = u8("thread-1"), .roleId = u8("role-1")};
    EXPECT_EQ(operationForSend(same, u8("uid-1"), u8("asset-1"), store, makeUUID), pendingCopy(u8("transfer-9")));
    // Reuse draws no id at all, so nothing of the stored operation is replaced.
    EXPECT_EQ(uuids.calls, 0);

    // Each row differs from the stored operation in a single part. "Thread-1" differs by case
    // alone and still counts as another thread. The last row keeps the selection and changes the
    // account, under which nothing is stored.
    const struct
    {
        const char *name;
        AssetCrossWyrleSelection selection;
        QString account;
    } fresh[] = {
        {"another thread", {u8("wyrle-b"), u8("thread-2"), u8("role-1")}, u8("uid-1")},
        {"another agent", {u8("wyrle-b"), u8("thread-1"), u8("role-2")}, u8("uid-1")},
        {"another wyrle", {u8("wyrle-c"), u8("thread-1"), u8("role-1")}, u8("uid-1")},
        {"ids compared exactly", {u8("wyrle-b"), u8("Thread-1"), u8("role-1")}, u8("uid-1")},
        {"another account", same, u8("uid-2")},
    };
    for (const auto &c : fresh) {
        SCOPED_TRACE(c.name);
        // Restarts the numbering, so that every row expects the ids 1 to 3.
        uuids.calls = 0;
        const AssetCrossWyrlePendingOperation made =
            operationForSend(c.selection, c.account, u8("asset-1"), store, makeUUID);
        EXPECT_EQ(made.targetWyrleId, c.selection.wyrleId);
        EXPECT_EQ(made.targetThreadId, c.selection.threadId);
        EXPECT_EQ(made.roleId, c.selection.roleId);
        // The ids are drawn in the order operation, message, trace. The coordinator's tests count
        // on the same order when they name the ids of a send.
        EXPECT_EQ(made.operationId, QUuid::fromString(u8("00000000-0000-4000-8000-000000000001")));
        EXPECT_EQ(made.clientMessageId, QUuid::fromString(u8("00000000-0000-4000-8000-000000000002")));
        EXPECT_EQ(made.traceId, QUuid::fromString(u8("00000000-0000-4000-8000-000000000003")));
        EXPECT_EQ(made.transferId, std::nullopt);
    }
    // Five new operations were made and the stored one is untouched. Saving is left to the caller,
    // so merely choosing an operation cannot lose the record of an unfinished copy.
    EXPECT_EQ(store.load(u8("uid-1"), u8("asset-1")), pendingCopy(u8("transfer-9"))) << "a new operation is not stored";
}
