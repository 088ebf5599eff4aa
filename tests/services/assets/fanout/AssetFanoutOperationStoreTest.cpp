// The store of unfinished fan-out sends: the JSON form of one operation, the
// user-defaults value it lives in, and a send that outlives a relaunch.

#include "services/assets/fanout/AssetFanoutOperationStore.h"

#include "base/json/Document.h"
#include "tests/support/FakeUserDefaults.h"
#include "tests/support/FieldCheck.h"
#include "tests/support/TempSettings.h"
#include "tests/support/TestText.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace quorell;
using quorell::test::u8;

namespace {

// Returns the same fixed operation on each call, so a value read back can be compared with a fresh
// one. The thread and role ids are plain strings and keep their lower case; the other three become
// QUuid values, which drop the case of the text they came from.
AssetFanoutPendingOperation storedFanoutOperation()
{
    return AssetFanoutPendingOperation{
        .targetThreadId = u8("9b2f4c1e-5d3a-4e7f-8a6b-1c2d3e4f5a6b"),
        .roleIds = {u8("0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"), u8("1b2c3d4e-5f6a-4b7c-8d9e-0f1a2b3c4d5e")},
        .operationId = QUuid(u8("6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b")),
        .clientMessageId = QUuid(u8("7a2e3b4c-5d6e-4f70-8b1c-2d3e4f5a6b7c")),
        .traceId = QUuid(u8("8b3f4c5d-6e7f-4081-9c2d-3e4f5a6b7c8d")),
    };
}

// Reads the raw stored value past the store, so tests see what was really written. A missing value
// turns into empty bytes, which parse to an empty object, so an absent value and an empty map look
// alike here.
QJsonObject storedFanoutMap(const UserDefaults &defaults)
{
    return QJsonDocument::fromJson(defaults.data(AssetFanoutOperationStore::defaultsKey()).value_or(QByteArray()))
        .object();
}

} // namespace

TEST(AssetFanoutPendingOperation, WritesCamelCaseKeysAndUpperCaseUUIDs)
{
    // The whole object is compared, so an extra key fails as well as a missing one. The three
    // QUuid fields went in as lower case and come out upper case; the string ids come out as they
    // went in.
    EXPECT_EQ(storedFanoutOperation().toJson(), test::object(R"({
        "targetThreadId": "9b2f4c1e-5d3a-4e7f-8a6b-1c2d3e4f5a6b",
        "roleIds": ["0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "1b2c3d4e-5f6a-4b7c-8d9e-0f1a2b3c4d5e"],
        "operationId": "6F1D2A3B-4C5D-4E6F-8A9B-0C1D2E3F4A5B",
        "clientMessageId": "7A2E3B4C-5D6E-4F70-8B1C-2D3E4F5A6B7C",
        "traceId": "8B3F4C5D-6E7F-4081-9C2D-3E4F5A6B7C8D"})"));

    // Swapping the two role ids leaves the same roles in another order, so that entry is about
    // order alone.
    test::FieldCheck(storedFanoutOperation(), test::JSONRoundTrip::checked)
        .field("targetThreadId", &AssetFanoutPendingOperation::targetThreadId, u8("other"))
        .change("roleIds order", [](AssetFanoutPendingOperation &o) { std::swap(o.roleIds[0], o.roleIds[1]); })
        .field("operationId", &AssetFanoutPendingOperation::operationId, QUuid::createUuid())
        .field("clientMessageId", &AssetFanoutPendingOperation::clientMessageId, QUuid::createUuid())
        .field("traceId", &AssetFanoutPendingOperation::traceId, QUuid::createUuid());
}

TEST(AssetFanoutPendingOperation, ReadsEitherCaseAndIgnoresOtherKeys)
{
    // Two of the UUIDs are lower case and traceId is upper case, yet the result equals the fixture
    // because QUuid ignores letter case. The unknown instruction key must not make decoding fail.
    const AssetFanoutPendingOperation read = json::decode<AssetFanoutPendingOperation>(R"({
        "targetThreadId": "9b2f4c1e-5d3a-4e7f-8a6b-1c2d3e4f5a6b",
        "roleIds": ["0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d", "1b2c3d4e-5f6a-4b7c-8d9e-0f1a2b3c4d5e"],
        "operationId": "6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b",
        "clientMessageId": "7a2e3b4c-5d6e-4f70-8b1c-2d3e4f5a6b7c",
        "traceId": "8B3F4C5D-6E7F-4081-9C2D-3E4F5A6B7C8D",
        "instruction": "not kept"})");
    EXPECT_EQ(read, storedFanoutOperation());
}

TEST(AssetFanoutOperationStore, AnEntryWithAMissingOrMistypedKeyMakesTheWholeValueUnreadable)
{
    const QJsonObject good = storedFanoutOperation().toJson();
    // Each lambda runs at once on its own copy of the good entry and breaks one key, so a failing
    // case points at a single rule.
    const struct
    {
        const char *name;
        QJsonObject broken;
    } cases[] = {
        {"no traceId",
            [&] {
                QJsonObject o = good;
                o.remove(u8("traceId"));
                return o;
            }()},
        {"roleIds not strings",
            [&] {
                QJsonObject o = good;
                // Still an array, so a check of the container's type alone would let it pass.
                o[u8("roleIds")] = QJsonArray{1, 2};
                return o;
            }()},
        {"operationId no UUID",
            [&] {
                QJsonObject o = good;
                // The JSON type is right here and only the text is wrong. QUuid would turn it into
                // a null id without an error, so decoding has to reject it explicitly.
                o[u8("operationId")] = u8("op-1");
                return o;
            }()},
        {"targetThreadId a number",
            [&] {
                QJsonObject o = good;
                o[u8("targetThreadId")] = 7;
                return o;
            }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeUserDefaults defaults;
        defaults.setData(AssetFanoutOperationStore::defaultsKey(),
            QJsonDocument(QJsonObject{{u8("u1:a1"), good}, {u8("u1:a2"), c.broken}}).toJson());
        const AssetFanoutOperationStore store = AssetFanoutOperationStore::live(defaults);
        // Loads the intact entry, not the broken one: a bad u1:a2 costs u1:a1 too.
        EXPECT_EQ(store.load(u8("u1"), u8("a1")), std::nullopt);

        // The next write keeps only what it leaves.
        store.save(u8("u2"), u8("a9"), storedFanoutOperation());
        // The save started from an empty map, so the intact u1:a1 is gone together with u1:a2 and
        // only the new entry is left.
        EXPECT_EQ(storedFanoutMap(defaults).keys(), QStringList{u8("u2:a9")});
    }
}

TEST(AssetFanoutOperationStore, KeepsOneEntryPerAccountAndAssetUnderItsKey)
{
    test::FakeUserDefaults defaults;
    const AssetFanoutOperationStore store = AssetFanoutOperationStore::live(defaults);
    // Differs from the fixture in operationId only, which is enough to show if the two entries
    // were ever mixed up.
    AssetFanoutPendingOperation second = storedFanoutOperation();
    second.operationId = QUuid::createUuid();

    store.save(u8("u1"), u8("a1"), storedFanoutOperation());
    store.save(u8("u1"), u8("a2"), second);
    // The literal is pinned because entries already stored under this name would no longer be
    // found if it changed.
    EXPECT_EQ(AssetFanoutOperationStore::defaultsKey(), u8("assetFanoutPendingOperations"));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(storedFanoutMap(defaults),
        (QJsonObject{{u8("u1:a1"), storedFanoutOperation().toJson()}, {u8("u1:a2"), second.toJson()}}));
    EXPECT_EQ(store.load(u8("u1"), u8("a1")), storedFanoutOperation());
    // Asset a1 exists for u1 only, so the user id has to be part of the lookup.
    EXPECT_EQ(store.load(u8("u2"), u8("a1")), std::nullopt);

    store.remove(u8("u1"), u8("a1"));
    EXPECT_EQ(store.load(u8("u1"), u8("a2")), second);
    store.remove(u8("u1"), u8("a2"));
    // Removing the last entry deletes the value itself instead of leaving an empty map. The check
    // uses contains() because storedFanoutMap() would give an empty object either way.
    EXPECT_FALSE(defaults.contains(AssetFanoutOperationStore::defaultsKey()));
}

TEST(AssetFanoutOperationStore, APendingSendSurvivesARestart)
{
    // Declared outside the inner block so that the settings outlive both openings.
    const test::TempSettings settings;
    {
        // Destroyed at the end of the block, before the second opening, so the later load cannot
        // be served from this object's memory.
        const std::unique_ptr<SettingsUserDefaults> before = settings.open();
        AssetFanoutOperationStore::live(*before).save(u8("u1"), u8("a1"), storedFanoutOperation());
    }
    const std::unique_ptr<SettingsUserDefaults> after = settings.open();
    EXPECT_EQ(AssetFanoutOperationStore::live(*after).load(u8("u1"), u8("a1")), storedFanoutOperation());
}
