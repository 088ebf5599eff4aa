#pragma once

#include "models/navigation/PlaceState.h"

#include <QtCore/QJsonObject>
#include <QtCore/QMap>

#include <functional>
#include <optional>

namespace quorell {

class UserDefaults;
namespace json {
class Reader;
}

// The place that earlier versions kept in this device's user defaults: read
// once so the place store can hand it to the server, then removed. Neither
// entry is ever written here.
struct DeviceKeptPlace
{
    // "lastVisits": camelCase keys, all required; times are seconds since
    // 2001-01-01T00:00:00Z, fractions allowed.
    struct VisitRecord
    {
        QString accountId{};
        QMap<QString, QDateTime> wyrles{};
        QMap<QString, QDateTime> threads{};
        QMap<QString, QString> lastThreadIds{};

        static VisitRecord fromJson(const json::Reader &r);
        QJsonObject toJson() const;
    };

    // Carries no stamp.
    std::optional<QStringList> wyrleOrder{};
    PlaceState visits{};
    // Deletes the entries that were read: "wyrleOrder." + user id when a user
    // id was given, "lastVisits" when it held this account's record.
    std::function<void()> remove{};

    // Nothing when the device keeps neither an order nor a visit record of accountId.
    static std::optional<DeviceKeptPlace> read(const QString &accountId, const std::optional<QString> &backendUserId,
        UserDefaults &defaults);
    // Removes "lastVisits" only when it holds a record of accountId.
    static void removeVisitRecord(const QString &accountId, UserDefaults &defaults);
};

} // namespace quorell
