#pragma once

#include "base/json/RawValue.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <optional>

namespace quorell {

namespace json {
class Reader;
}

// Which list of a grant an item belongs to; the raw value names the kind in
// the path of the hold operation.
enum class GrantItemKind { providerAccount, connectedApp, mcpServer };

constexpr auto rawValues(GrantItemKind)
{
    return std::to_array<json::RawValue<GrantItemKind>>({{GrantItemKind::providerAccount, "provider_account"},
        {GrantItemKind::connectedApp, "connected_app"}, {GrantItemKind::mcpServer, "mcp_server"}});
}

// A provider account, connected app or MCP server a grant covers. Identified
// by id.
struct GrantItem
{
    QString id{};
    QString name{};
    std::optional<QString> provider{};
    std::optional<QStringList> tools{};

    static auto jsonFields(); // AutomationGrantFields.h
    static GrantItem fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const GrantItem &) const = default;
};

size_t qHash(const GrantItem &item, size_t seed = 0);

// What an automation's runs may use: what the wyrle turned on, minus what the
// user took out, which stays out until added back. Every list is required.
struct GrantHoldings
{
    struct Removed
    {
        QList<GrantItem> providerAccounts{};
        QList<GrantItem> connectedApps{};
        QList<GrantItem> mcpServers{};

        static auto jsonFields(); // AutomationGrantFields.h
        static Removed fromJson(const json::Reader &r);
        QJsonObject toJson() const;

        const QList<GrantItem> &items(GrantItemKind kind) const;

        bool operator==(const Removed &) const = default;
    };

    QList<GrantItem> providerAccounts{};
    QList<GrantItem> connectedApps{};
    QList<GrantItem> mcpServers{};
    // Built-in tool names; they have no removed list.
    QStringList tools{};
    Removed removed{};

    static auto jsonFields(); // AutomationGrantFields.h
    static GrantHoldings fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    const QList<GrantItem> &items(GrantItemKind kind) const;

    bool operator==(const GrantHoldings &) const = default;
};

size_t qHash(const GrantHoldings::Removed &removed, size_t seed = 0);
size_t qHash(const GrantHoldings &holdings, size_t seed = 0);

// An automation's grant. status is "active", "none", "expired" or "revoked"
// as the views know them; other words are kept as sent.
struct AutomationInfo
{
    QString status{};
    std::optional<QString> expiresAt{};
    std::optional<QString> keyId{};
    std::optional<GrantHoldings> holds{};

    static auto jsonFields(); // AutomationGrantFields.h
    static AutomationInfo fromJson(const json::Reader &r);
    QJsonObject toJson() const;

    bool operator==(const AutomationInfo &) const = default;
};

size_t qHash(const AutomationInfo &info, size_t seed = 0);

} // namespace quorell
