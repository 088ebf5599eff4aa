#pragma once

#include "services/providers/ProviderReadinessStore.h"

#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class Clock;
class SignedInAccount;

// The readiness store's account loader over the provider-accounts listing,
// bound to the user signed in when each read starts; the fetch date is when
// the request was started. The listing keeps no cache, so a forced read is
// the same request.
ProviderReadinessStore::LoadAccounts providerAccountsLoader(APIClient &api, const Clock &clock,
    const SignedInAccount &signedIn);

} // namespace quorell
