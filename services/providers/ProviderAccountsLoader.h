#pragma once

#include "services/providers/ProviderReadinessStore.h"

namespace quorell {

class ProviderAccountService;

// The readiness store's account loader over its account's provider account
// service: a forced read replaces the cached list with a fresh request, and
// the fetch date is when the request that produced the list was started.
ProviderReadinessStore::LoadAccounts providerAccountsLoader(ProviderAccountService &accounts);

} // namespace quorell
