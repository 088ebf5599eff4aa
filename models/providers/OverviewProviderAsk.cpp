/*
 * Decides which AI-connection prompt an overview shows. resolve picks the wyrle's lead agent, asks
 * for the key of that agent's account if it is missing, and otherwise asks for a connection only
 * when hasUsableAccount finds none.
 */
#include "models/providers/OverviewProviderAsk.h"

#include "models/workspace/Role.h"

#include <algorithm>

namespace quorell {

namespace {

// An account that does not say whether it needs a key counts as not needing one.
bool needsKey(const ProviderAccount &account)
{
    return account.needsKey.value_or(false);
}

// An account can answer unless its key was rejected or is still missing.
bool isUsableAccount(const ProviderAccount &account)
{
    return account.status.trimmed().toLower() != QStringLiteral("invalid") && !needsKey(account);
}

} // namespace

std::optional<OverviewProviderAsk> OverviewProviderAsk::resolve(const std::optional<QList<ProviderAccount>> &accounts,
    const QList<Role> &roles, const QString &wyrleId)
{
    if (!accounts)
        return std::nullopt;

    // The first default role of the wyrle wins, wherever it stands in the list; failing that, its
    // first role. The pointer refers into roles.
    const Role *lead = nullptr;
    for (const Role &role : roles) {
        if (role.wyrleId != wyrleId)
            continue;
        if (role.isDefault.value_or(false)) {
            lead = &role;
            break;
        }
        if (!lead)
            lead = &role;
    }

    if (lead && lead->providerAccountId) {
        const QString wanted = lead->providerAccountId->toLower();
        for (const ProviderAccount &account : *accounts) {
            if (account.id.toLower() == wanted && needsKey(account))
                return enterKey(lead->name, account);
        }
    }
    // Without a lead there is no agent to name, so an account waiting for its key suppresses the
    // connect prompt too. An empty account list passes here and ends in connect.
    if (!lead && std::any_of(accounts->cbegin(), accounts->cend(), needsKey))
        return std::nullopt;
    if (hasUsableAccount(*accounts))
        return std::nullopt;
    return connect();
}

bool OverviewProviderAsk::hasUsableAccount(const QList<ProviderAccount> &accounts)
{
    return std::any_of(accounts.cbegin(), accounts.cend(), isUsableAccount);
}

} // namespace quorell
