#pragma once

#include "base/ref/OptionalRef.h"
#include "viewmodels/assets/AssetProposalOperations.h"

#include <functional>

namespace quorell {

class APIClient;
class NotificationBus;
class ThreadService;

// The proposal calls through the client, and the notices over the bus and the
// signed-in account's thread service (none while nobody is signed in).
AssetProposalOperations liveAssetProposalOperations(APIClient &api, NotificationBus &bus,
    std::function<OptionalRef<ThreadService>()> accountThreads);

} // namespace quorell
