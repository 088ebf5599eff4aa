/*
 * Reads, writes and hashes an automation's grant and the holdings inside it. JSON goes both ways
 * through the jsonFields() lists, while the hashes name their fields by hand. The current and the
 * removed holdings have the same three item lists, so one helper picks the list of a kind for
 * both.
 */
#include "models/tasks/AutomationGrant.h"

#include "base/json/DescribedRecord.h"
#include "models/tasks/AutomationGrantFields.h"
#include "models/common/ValueHash.h"

namespace quorell {

namespace {

// Works for any type with these three list members. It returns a reference into lists, so the
// result lives no longer than the object passed in.
template <typename Lists>
const QList<GrantItem> &grantItemsOfKind(const Lists &lists, GrantItemKind kind)
{
    switch (kind) {
    case GrantItemKind::providerAccount:
        return lists.providerAccounts;
    case GrantItemKind::connectedApp:
        return lists.connectedApps;
    // Leaves the switch for the shared return below, so every path returns a list, even for a
    // value outside the enum.
    case GrantItemKind::mcpServer:
        break;
    }
    return lists.mcpServers;
}

} // namespace

GrantItem GrantItem::fromJson(const json::Reader &r)
{
    return json::readFields<GrantItem>(r);
}
QJsonObject GrantItem::toJson() const
{
    return json::writeFields(*this);
}

// Covers the same four fields as the defaulted operator==. A field left out of the comparison must
// not be hashed, or equal items could get different hashes.
size_t qHash(const GrantItem &item, size_t seed)
{
    return hashing::hashFields(seed, item.id, item.name, item.provider, item.tools);
}

GrantHoldings::Removed GrantHoldings::Removed::fromJson(const json::Reader &r)
{
    return json::readFields<Removed>(r);
}
QJsonObject GrantHoldings::Removed::toJson() const
{
    return json::writeFields(*this);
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
    return json::readFields<GrantHoldings>(r);
}
QJsonObject GrantHoldings::toJson() const
{
    return json::writeFields(*this);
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
    return json::readFields<AutomationInfo>(r);
}
QJsonObject AutomationInfo::toJson() const
{
    return json::writeFields(*this);
}

size_t qHash(const AutomationInfo &info, size_t seed)
{
    return hashing::hashFields(seed, info.status, info.expiresAt, info.keyId, info.holds);
}

} // namespace quorell
