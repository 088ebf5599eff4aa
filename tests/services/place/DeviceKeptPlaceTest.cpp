// The place older versions kept in user defaults: read for one account,
// converted into visits, and removed only where it belongs to that account.

#include "services/place/DeviceKeptPlace.h"

#include "base/json/Document.h"
#include "tests/support/FakeUserDefaults.h"

#include <gtest/gtest.h>

using namespace quorell;

namespace {

// The account id sits inside the visits record, while the order is stored under a key ending in
// the backend user's id. The tests use "acct" and "u1" so that mixing up the two shows.
const QString keptAccount = QStringLiteral("acct");
const QString keptOrderKey = QStringLiteral("wyrleOrder.u1");

// Seconds since 2001-01-01T00:00:00Z.
QDateTime keptTime(double seconds)
{
    // Scaling happens before the cast, so fractions down to a millisecond survive: 100.5 becomes
    // 100500 ms after the 2001 start.
    return QDateTime::fromMSecsSinceEpoch(978'307'200'000 + qint64(seconds * 1000), Qt::UTC);
}

QByteArray visitsData(const QString &accountId)
{
    // Each wyrle covers one case: w1 has a visit and a thread with a time, w2 has a visit but its
    // thread has none, w3 has a thread and no time at all. The id goes in unescaped, so it must
    // not contain quotes or backslashes.
    return QByteArrayLiteral(R"({"accountId":")") + accountId.toUtf8() + QByteArrayLiteral(R"(",
        "wyrles":{"w1":100.5,"w2":200},
        "threads":{"t1":150},
        "lastThreadIds":{"w1":"t1","w2":"gone","w3":"lost"}})");
}

} // namespace

TEST(DeviceKeptPlace, ReadsTheAccountsVisitsAndOrderAndRemovesBoth)
{
    test::FakeUserDefaults defaults;
    defaults.setData(QStringLiteral("lastVisits"), visitsData(keptAccount));
    defaults.setStringList(keptOrderKey, {QStringLiteral("w2"), QStringLiteral("w1")});
    // Another user's order, there to show at the end that removal stays with u1's key.
    defaults.setStringList(QStringLiteral("wyrleOrder.u2"), {QStringLiteral("x")});

    const auto kept = DeviceKeptPlace::read(keptAccount, QStringLiteral("u1"), defaults);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->wyrleOrder, (QStringList{QStringLiteral("w2"), QStringLiteral("w1")}));
    PlaceState expected;
    // The thread's own time (150) and the wyrle's visit (100.5) stay apart; neither replaces the
    // other.
    expected.wyrles.insert(QStringLiteral("w1"), {QStringLiteral("t1"), keptTime(150), keptTime(100.5)});
    // The thread has no visit of its own: the wyrle's visit stamps it.
    expected.wyrles.insert(QStringLiteral("w2"), {QStringLiteral("gone"), keptTime(200), keptTime(200)});
    expected.threadVisits.insert(QStringLiteral("t1"), keptTime(150));
    EXPECT_EQ(kept->visits, expected); // "w3" had no time at all: no entry

    kept->remove();
    EXPECT_FALSE(defaults.contains(QStringLiteral("lastVisits")));
    EXPECT_FALSE(defaults.contains(keptOrderKey));
    EXPECT_TRUE(defaults.contains(QStringLiteral("wyrleOrder.u2")));
}

TEST(DeviceKeptPlace, AnotherAccountsOrUnreadableRecordIsLeftAlone)
{
    // In turn: another account's record, bytes that don't parse, a record without lastThreadIds,
    // and a time too large for a date.
    const QByteArray records[] = {visitsData(QStringLiteral("other")), QByteArrayLiteral("not json"),
        QByteArrayLiteral(R"({"accountId":"acct","wyrles":{},"threads":{}})"),
        QByteArrayLiteral(R"({"accountId":"acct","wyrles":{"w":1e300},"threads":{},"lastThreadIds":{}})")};
    for (const QByteArray &data : records) {
        test::FakeUserDefaults defaults;
        defaults.setData(QStringLiteral("lastVisits"), data);
        EXPECT_FALSE(DeviceKeptPlace::read(keptAccount, QStringLiteral("u1"), defaults)) << data.constData();

        // With an order present the read succeeds on that alone, and the unusable record counts as
        // empty visits.
        defaults.setStringList(keptOrderKey, {QStringLiteral("w1")});
        const auto kept = DeviceKeptPlace::read(keptAccount, QStringLiteral("u1"), defaults);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->visits, PlaceState{});
        kept->remove();
        // The last two records do name this account, so a matching id is not enough for removal:
        // the record must also be readable.
        DeviceKeptPlace::removeVisitRecord(keptAccount, defaults);
        EXPECT_FALSE(defaults.contains(keptOrderKey));
        EXPECT_EQ(defaults.data(QStringLiteral("lastVisits")), data);
    }
}

TEST(DeviceKeptPlace, WithoutUserIdNoOrderIsReadOrRemoved)
{
    test::FakeUserDefaults defaults;
    defaults.setStringList(keptOrderKey, {QStringLiteral("w1")});
    // The order is stored, but without a user id its key can't be formed, so there is nothing to
    // return.
    EXPECT_FALSE(DeviceKeptPlace::read(keptAccount, std::nullopt, defaults));

    defaults.setData(QStringLiteral("lastVisits"), visitsData(keptAccount));
    const auto kept = DeviceKeptPlace::read(keptAccount, std::nullopt, defaults);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->wyrleOrder);
    kept->remove();
    EXPECT_TRUE(defaults.contains(keptOrderKey));
    EXPECT_FALSE(defaults.contains(QStringLiteral("lastVisits")));
}

TEST(DeviceKeptPlace, RemoveVisitRecordOnlyForItsAccount)
{
    test::FakeUserDefaults defaults;
    defaults.setData(QStringLiteral("lastVisits"), visitsData(keptAccount));
    DeviceKeptPlace::removeVisitRecord(QStringLiteral("other"), defaults);
    EXPECT_TRUE(defaults.contains(QStringLiteral("lastVisits")));
    DeviceKeptPlace::removeVisitRecord(keptAccount, defaults);
    EXPECT_FALSE(defaults.contains(QStringLiteral("lastVisits")));
}

TEST(DeviceKeptPlace, VisitRecordRoundTripsFractionalTimes)
{
    // 1.25 must come back as 1250 ms, and -3 as three seconds before 2001, so neither fraction nor
    // sign may be lost.
    const DeviceKeptPlace::VisitRecord record{.accountId = keptAccount,
        .wyrles = {{QStringLiteral("w"), keptTime(1.25)}},
        .threads = {{QStringLiteral("t"), keptTime(-3)}},
        .lastThreadIds = {{QStringLiteral("w"), QStringLiteral("t")}}};
    const auto back = json::decode<DeviceKeptPlace::VisitRecord>(json::encode(record));
    EXPECT_EQ(back.accountId, record.accountId);
    EXPECT_EQ(back.wyrles, record.wyrles);
    EXPECT_EQ(back.threads, record.threads);
    EXPECT_EQ(back.lastThreadIds, record.lastThreadIds);
}
