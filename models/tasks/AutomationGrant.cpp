#include "models/tasks/AutomationGrant.h"

#include "base/json/Reader.h"
#include "base/json/Writer.h"
#include "models/common/ValueHash.h"

namespace quorell {

namespace {

template<typename Lists>
const QList<GrantItem> &grantItemsOfKind(const Lists &lists, GrantItemKind kind)
{
    switch (kind) {
    case GrantItemKind::providerAccount:
        return lists.providerAccounts;
    case GrantItemKind::connectedApp:
        return lists.connectedApps;
    case GrantItemKind::mcpServer:
        break;
    }
    return lists.mcpServers;
}

} // namespace

GrantItem GrantItem::fromJson(const json::Reader &r)
{
    return GrantItem{
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
        .provider = r.optional<QString>("provider"),
        .tools = r.optional<QStringList>("tools"),
    };
}

QJsonObject GrantItem::toJson() const
{
    json::Writer w;
    w.always("id", id);
    w.always("name", name);
    w.whenPresent("provider", provider);
    w.whenPresent("tools", tools);
    return w.object();
}

size_t qHash(const GrantItem &item, size_t seed)
{
    return hashing::hashFields(seed, item.id, item.name, item.provider, item.tools);
}

GrantHoldings::Removed GrantHoldings::Removed::fromJson(const json::Reader &r)
{
    return Removed{
        .providerAccounts = r.required<QList<GrantItem>>("provider_accounts"),
        .connectedApps = r.required<QList<GrantItem>>("connected_apps"),
        .mcpServers = r.required<QList<GrantItem>>("mcp_servers"),
    };
}

QJsonObject GrantHoldings::Removed::toJson() const
{
    json::Writer w;
    w.always("provider_accounts", providerAccounts);
    w.always("connected_apps", connectedApps);
    w.always("mcp_servers", mcpServers);
    return w.object();
}

const QList<GrantItem> &GrantHoldings::Removed::items(GrantItemKind kind) const
{
    return grantItemsOfKind(*this, kind);
}

size_t qHash(const GrantHoldings::Removed &removed, size_t seed)
{
    return hashing::hashFields(seed, removed.providerAccounts, removed.connectedApps, removed.mcpServers);
}

GrantHoldings GrantHoldings::fromJson(const json::Reader &r)
{
    return GrantHoldings{
        .providerAccounts = r.required<QList<GrantItem>>("provider_accounts"),
        .connectedApps = r.required<QList<GrantItem>>("connected_apps"),
        .mcpServers = r.required<QList<GrantItem>>("mcp_servers"),
        .tools = r.required<QStringList>("tools"),
        .removed = r.required<Removed>("removed"),
    };
}

QJsonObject GrantHoldings::toJson() const
{
    json::Writer w;
    w.always("provider_accounts", providerAccounts);
    w.always("connected_apps", connectedApps);
    w.always("mcp_servers", mcpServers);
    w.always("tools", tools);
    w.always("removed", removed);
    return w.object();
}

const QList<GrantItem> &GrantHoldings::items(GrantItemKind kind) const
{
    return grantItemsOfKind(*this, kind);
}

size_t qHash(const GrantHoldings &holdings, size_t seed)
{
    return hashing::hashFields(seed, holdings.providerAccounts, holdings.connectedApps, holdings.mcpServers,
                               holdings.tools, holdings.removed);
}

AutomationInfo AutomationInfo::fromJson(const json::Reader &r)
{
    return AutomationInfo{
        .status = r.required<QString>("status"),
        .expiresAt = r.optional<QString>("expires_at"),
        .keyId = r.optional<QString>("key_id"),
        .holds = r.optional<GrantHoldings>("holds"),
    };
}

QJsonObject AutomationInfo::toJson() const
{
    json::Writer w;
    w.always("status", status);
    w.whenPresent("expires_at", expiresAt);
    w.whenPresent("key_id", keyId);
    w.whenPresent("holds", holds);
    return w.object();
}

size_t qHash(const AutomationInfo &info, size_t seed)
{
    return hashing::hashFields(seed, info.status, info.expiresAt, info.keyId, info.holds);
}

} // namespace quorell
