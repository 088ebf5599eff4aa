#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// "POST" "/api/v1/notifications/devices": registers a device's messaging
// token ("device_id", "platform" and "apns_token" texts that are not empty,
// "enabled" a Boolean, "push_public_key" absent or the Base64 of 32 bytes;
// 422 otherwise) and answers the registration kept for the token, its id
// and creation time kept when the token registers again. "DELETE"
// "/api/v1/notifications/devices/{token}" forgets the token's registration
// (204, also for a token not registered).
void servePushDeviceRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
