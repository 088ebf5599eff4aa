#pragma once

#include "base/ref/OptionalRef.h"
#include "services/providers/ProviderReadinessStore.h"

namespace quorell {

class ProviderAccountService;

// The readiness store's account loader over the signed-in account's provider
// account service (none while signed out: the read fails with noAuthToken):
// a forced read replaces the cached list with a fresh request, and the
// fetch date is when the request that produced the list was started.
ProviderReadinessStore::LoadAccounts providerAccountsLoader(const OptionalRef<ProviderAccountService> &accounts);

} // namespace quorell
