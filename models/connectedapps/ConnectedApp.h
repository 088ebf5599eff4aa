#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One account of the person at an outside app, as the backend reports it.
// Identified by `id`. The "metadata" object exists only on the wire: a
// malformed one never fails the record, it just leaves both flags false.
struct ConnectedApp
{
    QString id{};
    // The app's slug ("slack", "google_drive" ...).
    QString provider{};
    QString displayName{};
    // Free text; only "connected" marks an account agents can use.
    QString status{};
    QStringList scopes{};
    std::optional<QDateTime> lastSyncAt{};
    std::optional<QString> externalLogin{};
    // Ids of the wyrles whose agents use the account.
    QStringList usedIn{};
    bool taskReminders = false;
    // Connected with a personal access token rather than a sign-in, so a
    // broken account needs a new token.
    bool connectedWithToken = false;

    static ConnectedApp fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // The account's line in account lists: a non-empty external login, else
    // the display name, " · " and the last four characters of the id.
    QString accountLabel() const;
    // Whether agents can use the account: its status is "connected" exactly.
    bool isConnected() const { return status == QLatin1String("connected"); }

    bool operator==(const ConnectedApp &) const = default;
};

} // namespace quorell
