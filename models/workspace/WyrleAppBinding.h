#pragma once

#include "models/workspace/WyrleAppAccessMode.h"
#include "models/workspace/WyrleAppResources.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One app bound to a wyrle, through one of the user's connected-app accounts.
struct WyrleAppBinding
{
    // "slack", "notion", "figma", "linear", "github", "google_drive", ...
    QString provider{};
    // The `id` of a ConnectedAccountChoice.
    QString connectedAccountId{};
    QString displayName{};
    std::optional<QString> externalLogin{};
    // "connected" when usable; anything else needs a new sign-in or a new
    // token, as the account choice's connectedWithToken says.
    QString accountStatus{};
    WyrleAppAccessMode accessMode{WyrleAppAccessMode::readOnly};
    WyrleAppResources resourceConfig{};

    static auto jsonFields(); // WyrleAppBindingFields.h
    static WyrleAppBinding fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const WyrleAppBinding &) const = default;
};

// One of the user's connected-app accounts that a binding may use.
// Identified by `id`.
struct ConnectedAccountChoice
{
    QString id{};
    QString provider{};
    QString displayName{};
    std::optional<QString> externalLogin{};
    // In the words of WyrleAppBinding::accountStatus.
    QString status{};
    // Connected with a personal access token rather than a sign-in. When the
    // reply leaves it out, true exactly for the provider "figma" (as written:
    // no trimming, no case folding). Always written.
    bool connectedWithToken{false};

    static ConnectedAccountChoice fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const ConnectedAccountChoice &) const = default;
};

// The body that binds an app or changes a binding. It always carries the
// whole resource set, never a part of it.
struct WyrleAppChoice
{
    QString connectedAccountId{};
    // The account the sender believes the binding uses; absent when the app
    // is not bound yet.
    std::optional<QString> expectedConnectedAccountId{};
    WyrleAppAccessMode accessMode{WyrleAppAccessMode::readOnly};
    WyrleAppResources resourceConfig{};

    QJsonObject toJson() const;
};

// A wyrle's app bindings, at most one per provider, and the accounts they may
// use.
struct WyrleConnectedApps
{
    QList<WyrleAppBinding> bindings{};
    QList<ConnectedAccountChoice> accounts{};
    // The bindings were carried over from what the wyrle already used, not
    // chosen on its connections page.
    bool keptFromBefore{false};
    std::optional<qint64> membersTotal{};
    // Provider slug to how many members have an account of that app; counts
    // only, never who.
    std::optional<QMap<QString, qint64>> membersWithAccount{};

    static auto jsonFields(); // WyrleAppBindingFields.h
    static WyrleConnectedApps fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // How many members have an account of provider; 0 when it is not counted.
    qint64 membersWithAccountOf(const QString &provider) const;

    bool operator==(const WyrleConnectedApps &) const = default;
};

} // namespace quorell
