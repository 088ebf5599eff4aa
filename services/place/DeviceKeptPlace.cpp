/*
 * Reads two entries from the user defaults, a wyrle order and a JSON visit record, and turns them
 * into place state together with a function that deletes them. read gathers both and gives a
 * result when at least one is there. Reading changes nothing in the defaults: the entries go only
 * when the caller runs remove, so it can first make sure the data has arrived elsewhere. Times are
 * converted between seconds since the 2001 reference date and QDateTime in one pair of helpers.
 */
#include "services/place/DeviceKeptPlace.h"

#include "base/json/Document.h"
#include "base/json/JSONError.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "platform/defaults/UserDefaults.h"

#include <QtCore/QPointer>

#include <cmath>

namespace quorell {

namespace {

// This key is shared by all accounts, so the accountId inside the record decides whose it is. The
// order's key carries the user id in its name instead.
const QString lastVisitsKey = QStringLiteral("lastVisits");
const QString wyrleOrderKeyPrefix = QStringLiteral("wyrleOrder.");
constexpr qint64 referenceDateMSecs = 978'307'200'000; // 2001-01-01T00:00:00Z

// Beyond this a number is no time any device stored, and its milliseconds
// would overflow.
constexpr double referenceSecondsLimit = 1e12;

// Adds the reference date in milliseconds: a stored 0.5 becomes 978307200500 ms since 1970. One
// value out of range fails the whole record, and the error names its key.
QMap<QString, QDateTime> referenceDates(const json::Reader &r, QAnyStringView key)
{
    const auto seconds = r.required<QMap<QString, double>>(key);
    QMap<QString, QDateTime> dates;
    for (auto it = seconds.cbegin(); it != seconds.cend(); ++it) {
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused too. At the limit the product is 1e15 ms, well within qint64.
        if (!(std::abs(it.value()) <= referenceSecondsLimit))
            throw json::JSONError::invalidValue(r.pathOf(key) + QLatin1Char('.') + it.key(),
                QStringLiteral("a time out of range"));
        dates.insert(it.key(),
            QDateTime::fromMSecsSinceEpoch(referenceDateMSecs + std::llround(it.value() * 1000), Qt::UTC));
    }
    return dates;
}

// The inverse of referenceDates: 978307200500 ms becomes 0.5 again, as the division is done in
// double.
QMap<QString, double> referenceSeconds(const QMap<QString, QDateTime> &dates)
{
    QMap<QString, double> seconds;
    for (auto it = dates.cbegin(); it != dates.cend(); ++it)
        seconds.insert(it.key(), double(it.value().toMSecsSinceEpoch() - referenceDateMSecs) / 1000);
    return seconds;
}

// The stored record when it decodes and belongs to accountId.
std::optional<DeviceKeptPlace::VisitRecord> visitRecordOf(const QString &accountId, const UserDefaults &defaults)
{
    const std::optional<QByteArray> data = defaults.data(lastVisitsKey);
    if (!data)
        return std::nullopt;
    // A record that does not decode counts as absent, so old or damaged data cannot stop the order
    // from being read.
    try {
        auto record = json::decode<DeviceKeptPlace::VisitRecord>(*data);
        if (record.accountId == accountId)
            return record;
    } catch (const json::JSONError &) {
    }
    return std::nullopt;
}

PlaceState visitsOf(const DeviceKeptPlace::VisitRecord &record)
{
    PlaceState visits;
    for (auto it = record.wyrles.cbegin(); it != record.wyrles.cend(); ++it)
        visits.wyrles[it.key()].lastVisitAt = it.value();
    for (auto it = record.threads.cbegin(); it != record.threads.cend(); ++it)
        visits.threadVisits.insert(it.key(), it.value());
    // The record holds no time for a wyrle's last thread, so one is derived. With t1 as the last
    // thread of w1, t1 visited at 10:00 and w1 at 10:05, the time is 10:00; without a visit of t1
    // it is 10:05; with neither the thread is dropped.
    for (auto it = record.lastThreadIds.cbegin(); it != record.lastThreadIds.cend(); ++it) {
        std::optional<QDateTime> at;
        if (const auto thread = record.threads.constFind(it.value()); thread != record.threads.cend())
            at = *thread;
        else if (const auto wyrle = record.wyrles.constFind(it.key()); wyrle != record.wyrles.cend())
            at = *wyrle;
        if (!at)
            continue;
        // Extends the entry made by the first loop, keeping its lastVisitAt, or creates one when
        // only the thread had a visit.
        PlaceState::Wyrle &entry = visits.wyrles[it.key()];
        entry.lastThreadId = it.value();
        entry.lastThreadAt = at;
    }
    return visits;
}

} // namespace

DeviceKeptPlace::VisitRecord DeviceKeptPlace::VisitRecord::fromJson(const json::Reader &r)
{
    return {.accountId = r.required<QString>("accountId"),
        .wyrles = referenceDates(r, "wyrles"),
        .threads = referenceDates(r, "threads"),
        .lastThreadIds = r.required<QMap<QString, QString>>("lastThreadIds")};
}

QJsonObject DeviceKeptPlace::VisitRecord::toJson() const
{
    json::Writer w;
    w.always("accountId", accountId);
    w.always("wyrles", referenceSeconds(wyrles));
    w.always("threads", referenceSeconds(threads));
    w.always("lastThreadIds", lastThreadIds);
    return w.object();
}

std::optional<DeviceKeptPlace> DeviceKeptPlace::read(const QString &accountId,
    const std::optional<QString> &backendUserId, UserDefaults &defaults)
{
    // The order belongs to the backend user and the visits to accountId, so without a backend user
    // id only the visits can be found.
    const std::optional<QString> orderKey =
        backendUserId ? std::optional(wyrleOrderKeyPrefix + *backendUserId) : std::nullopt;
    std::optional<QStringList> order = orderKey ? defaults.stringList(*orderKey) : std::nullopt;
    const std::optional<VisitRecord> record = visitRecordOf(accountId, defaults);
    if (!order && !record)
        return std::nullopt;

    const bool removesVisits = record.has_value();
    DeviceKeptPlace kept;
    kept.wyrleOrder = std::move(order);
    kept.visits = record ? visitsOf(*record) : PlaceState{};
    // May run long after read returned: it owns its key and does nothing once the defaults are
    // gone. When no record of this account was read, removesVisits is false and another account's
    // record stays.
    kept.remove = [defaults = QPointer(&defaults), orderKey, removesVisits] {
        if (!defaults)
            return;
        if (orderKey)
            defaults->remove(*orderKey);
        if (removesVisits)
            defaults->remove(lastVisitsKey);
    };
    return kept;
}

void DeviceKeptPlace::removeVisitRecord(const QString &accountId, UserDefaults &defaults)
{
    if (visitRecordOf(accountId, defaults))
        defaults.remove(lastVisitsKey);
}

} // namespace quorell
