#pragma once

#include "models/common/AnyCodable.h"
#include "models/workspace/ClaudeUsageLimits.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// One AI connection of the signed-in user: an API key, cloud credential,
// sign-in or local server. Identified by `id`; it has no equality of its own.
struct ProviderAccount
{
    QString id{};
    std::optional<QString> userId{};
    // The provider's slug: "openai_compatible", "hermes", "openclaw", ...
    QString provider{};
    std::optional<QString> accountName{};
    QString displayName{};
    // The health status as the backend words it ("healthy", "unknown",
    // "invalid", or anything else, passed through).
    QString status{};
    QStringList scopes{};
    std::optional<QString> defaultModel{};
    std::optional<bool> isHealthy{};
    // Two keys the backend may send for the same moment; both kept as received.
    std::optional<QDateTime> lastHealthCheck{};
    std::optional<QDateTime> lastHealthCheckAt{};
    std::optional<QString> quotaHint{};
    std::optional<QDateTime> createdAt{};
    // Provider-specific settings; "base_url" holds a server's base URL.
    std::optional<QMap<QString, AnyCodable>> accountConfig{};
    std::optional<QStringList> usedIn{};
    std::optional<ClaudeUsageLimits> usageLimits{};
    // True while the account waits for the user to enter its key.
    std::optional<bool> needsKey{};

    static auto jsonFields(); // ProviderAccountFields.h
    static ProviderAccount fromJson(const json::Reader &r);
    QJsonObject toJson() const;
    friend bool operator==(const ProviderAccount &, const ProviderAccount &) = default;

    // The form every status, provider and scope is compared in: trimmed of
    // whitespace and line breaks, then lowercased.
    static QString normalized(QStringView text);
    // The fixed sets, their members already normalised.
    static const QSet<QString> &invalidStatuses();
    static const QSet<QString> &chatReadyStatuses();
    static const QSet<QString> &localProviders();

    bool hasChatScope() const;
    // On this machine (a local provider) or, for an OpenAI-compatible server,
    // at a base URL on the local network.
    bool runsLocally() const;
    // Has a key, may chat, and is healthy enough: a local account's status is
    // not consulted.
    bool isReadyForChat() const;
    // "<provider>|<configuration as JSON text with sorted keys>": equal for
    // equal configurations, whatever the order their keys arrived in.
    QString configurationKey() const;
};

} // namespace quorell
