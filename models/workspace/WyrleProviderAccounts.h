#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One of the user's AI connections as a wyrle sees it: on or off here, and
// the wyrle's agents that run on it. Identified by `id`, the provider
// account's id.
struct WyrleProviderAccount
{
    QString id{};
    QString provider{};
    QString displayName{};
    // The account's health status word, as ProviderAccount words it.
    QString status{};
    bool on = false;
    QStringList agents{};
    std::optional<bool> needsKey{};

    static auto jsonFields(); // WyrleProviderAccountsFields.h
    static WyrleProviderAccount fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    // Whether to warn about the key: the provider turned it down (status
    // "invalid" in any case and spacing), or it must be entered again.
    bool keyRejected() const;

    bool operator==(const WyrleProviderAccount &) const = default;
};

// The AI connections of one wyrle. `keptFromBefore` marks a list carried
// over from the connections the wyrle already used rather than chosen on its
// connections page.
struct WyrleProviderAccounts
{
    QList<WyrleProviderAccount> accounts{};
    bool keptFromBefore = false;

    static auto jsonFields(); // WyrleProviderAccountsFields.h
    static WyrleProviderAccounts fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const WyrleProviderAccounts &) const = default;
};

} // namespace quorell
