/*
 * Reads and writes a wyrle's provider accounts as JSON through the field lists the records declare
 * in jsonFields(), so one list serves both directions.
 */
#include "models/workspace/WyrleProviderAccounts.h"

#include "base/json/DescribedRecord.h"
#include "models/workspace/WyrleProviderAccountsFields.h"
#include "models/workspace/ProviderAccount.h"

namespace quorell {

WyrleProviderAccount WyrleProviderAccount::fromJson(const json::Reader &r)
{
    return json::readFields<WyrleProviderAccount>(r);
}

QJsonObject WyrleProviderAccount::toJson() const
{
    return json::writeFields(*this);
}

// Either sign is enough: a normalized status in ProviderAccount's invalid set, or needsKey set to
// true. An absent needsKey counts as false.
bool WyrleProviderAccount::keyRejected() const
{
    return ProviderAccount::invalidStatuses().contains(ProviderAccount::normalized(status)) || needsKey.value_or(false);
}

WyrleProviderAccounts WyrleProviderAccounts::fromJson(const json::Reader &r)
{
    return json::readFields<WyrleProviderAccounts>(r);
}

QJsonObject WyrleProviderAccounts::toJson() const
{
    return json::writeFields(*this);
}

} // namespace quorell
