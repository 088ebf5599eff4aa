// The unfinished sends kept in one user-defaults value: entries by account and
// asset, the key gone with the last entry, and a stored value that does not
// read as a map taken as empty and replaced by the next write.

#include "services/assets/AssetPendingOperationMap.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "tests/support/FakeUserDefaults.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// Drives the map from outside through a small value type that can go to and from JSON, then checks
// both what load gives back and what bytes lie under the one key. A fake defaults store is made
// afresh for each map, so nothing carries over between tests or cases. Writes go through save and
// remove, while storedObject reads the store directly, which lets a test tell an absent entry from
// an absent key. Values that do not parse are put straight into the store before the map is asked
// for anything.
struct PendingSend
{
    QString threadId{};
    QUuid operationId{};

    // Both fields are required here: an entry that lacks one, or holds a number where text
    // belongs, makes the whole stored map count as unreadable rather than just that entry.
    static PendingSend fromJson(const json::Reader &r)
    {
        return PendingSend{.threadId = r.required<QString>("threadId"),
            .operationId = r.required<QUuid>("operationId")};
    }
    QJsonObject toJson() const
    {
        json::Writer w;
        w.always("threadId", threadId);
        w.always("operationId", operationId);
        return w.object();
    }
    bool operator==(const PendingSend &) const = default;
};

const QString kKey = QStringLiteral("pendingSends");

// The fresh random id makes two sends unequal even with the same thread, so an equality check
// proves that exactly this entry came back.
PendingSend send(const char *threadId)
{
    return PendingSend{.threadId = QString::fromUtf8(threadId), .operationId = QUuid::createUuid()};
}

// Goes past the map to the raw bytes. An absent key becomes empty bytes, and those, like a JSON
// array, end as an empty object, so use contains when the key itself matters.
QJsonObject storedObject(const test::FakeUserDefaults &defaults)
{
    return QJsonDocument::fromJson(defaults.data(kKey).value_or(QByteArray())).object();
}

} // namespace

TEST(AssetPendingOperationMap, EntriesAreKeptPerAccountAndAsset)
{
    test::FakeUserDefaults defaults;
    AssetPendingOperationMap<PendingSend> map(defaults, kKey);
    const PendingSend first = send("t1");
    const PendingSend second = send("t2");
    const PendingSend other = send("t3");

    map.save(QStringLiteral("u1"), QStringLiteral("a1"), first);
    map.save(QStringLiteral("u1"), QStringLiteral("a2"), second);
    map.save(QStringLiteral("u2"), QStringLiteral("a1"), other);

    EXPECT_EQ(map.load(QStringLiteral("u1"), QStringLiteral("a1")), first);
    EXPECT_EQ(map.load(QStringLiteral("u1"), QStringLiteral("a2")), second);
    EXPECT_EQ(map.load(QStringLiteral("u2"), QStringLiteral("a1")), other);
    // Both u2 and a2 occur in stored entries, just not together, so a lookup that matched only one
    // half of the pair would be caught here.
    EXPECT_EQ(map.load(QStringLiteral("u2"), QStringLiteral("a2")), std::nullopt);
    // The ids are joined as given, nothing escaped.
    EXPECT_EQ(storedObject(defaults).keys(),
        (QStringList{QStringLiteral("u1:a1"), QStringLiteral("u1:a2"), QStringLiteral("u2:a1")}));

    const PendingSend replacement = send("t4");
    map.save(QStringLiteral("u1"), QStringLiteral("a1"), replacement);
    EXPECT_EQ(map.load(QStringLiteral("u1"), QStringLiteral("a1")), replacement);
    // The size stays at three because saving under u1:a1 again overwrites that entry instead of
    // adding a fourth.
    EXPECT_EQ(storedObject(defaults).size(), 3);
}

TEST(AssetPendingOperationMap, TheLastRemovalRemovesTheKey)
{
    test::FakeUserDefaults defaults;
    AssetPendingOperationMap<PendingSend> map(defaults, kKey);
    map.save(QStringLiteral("u1"), QStringLiteral("a1"), send("t1"));
    map.save(QStringLiteral("u1"), QStringLiteral("a2"), send("t2"));

    map.remove(QStringLiteral("u1"), QStringLiteral("a1"));
    EXPECT_TRUE(defaults.contains(kKey));
    EXPECT_EQ(map.load(QStringLiteral("u1"), QStringLiteral("a1")), std::nullopt);
    // Removing an unknown asset must leave the remaining a2 entry and the key alone; only the
    // removal of a2 below empties the map.
    map.remove(QStringLiteral("u1"), QStringLiteral("missing"));
    EXPECT_TRUE(defaults.contains(kKey));
    map.remove(QStringLiteral("u1"), QStringLiteral("a2"));
    EXPECT_FALSE(defaults.contains(kKey));
}

TEST(AssetPendingOperationMap, AValueThatDoesNotReadCountsAsEmptyAndIsReplaced)
{
    const QByteArray uuid = "6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b";
    // In the third case a1 lacks its operationId while a2 is complete. The load of a2 below still
    // finds nothing, so one bad entry costs the whole map.
    const struct
    {
        const char *name;
        QByteArray stored;
    } cases[] = {
        {"not JSON", "{\"u1:a1\":"},
        {"an array", "[]"},
        {"an entry without a key",
            "{\"u1:a1\":{\"threadId\":\"t\"},\"u1:a2\":{\"threadId\":\"t\",\"operationId\":\"" + uuid + "\"}}"},
        {"a key of the wrong type", "{\"u1:a1\":{\"threadId\":1,\"operationId\":\"" + uuid + "\"}}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::FakeUserDefaults defaults;
        defaults.setData(kKey, c.stored);
        AssetPendingOperationMap<PendingSend> map(defaults, kKey);
        EXPECT_EQ(map.load(QStringLiteral("u1"), QStringLiteral("a2")), std::nullopt);

        const PendingSend saved = send("t9");
        map.save(QStringLiteral("u9"), QStringLiteral("a9"), saved);
        // Only the new entry is left: the save starts from an empty map and keeps nothing of the
        // old value, not even entries that were complete.
        EXPECT_EQ(storedObject(defaults).keys(), QStringList{QStringLiteral("u9:a9")});
        EXPECT_EQ(map.load(QStringLiteral("u9"), QStringLiteral("a9")), saved);
    }

    test::FakeUserDefaults defaults;
    defaults.setData(kKey, "nonsense");
    AssetPendingOperationMap<PendingSend> map(defaults, kKey);
    // There is no entry to remove, yet the unreadable value counts as an empty map, and an empty
    // map keeps no key.
    map.remove(QStringLiteral("u1"), QStringLiteral("a1"));
    EXPECT_FALSE(defaults.contains(kKey));
}

TEST(AssetPendingOperationMap, ExtraKeysAreIgnoredAndLowerCaseIdsRead)
{
    test::FakeUserDefaults defaults;
    defaults.setData(kKey,
        "{\"u1:a1\":{\"threadId\":\"t\",\"operationId\":\"6f1d2a3b-4c5d-4e6f-8a9b-0c1d2e3f4a5b\","
        "\"note\":true}}");
    AssetPendingOperationMap<PendingSend> map(defaults, kKey);
    const auto loaded = map.load(QStringLiteral("u1"), QStringLiteral("a1"));
    ASSERT_TRUE(loaded);
    // QUuid compares the value and not the spelling, so the lower-case stored id equals the
    // upper-case one given here.
    EXPECT_EQ(loaded->operationId, QUuid::fromString(QStringLiteral("6F1D2A3B-4C5D-4E6F-8A9B-0C1D2E3F4A5B")));
}
