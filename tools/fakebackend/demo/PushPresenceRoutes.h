#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// "POST" "/api/v1/notifications/presence": a signed-in device's presence,
// {"device_id", "platform", "foreground"} and an optional
// "visible_thread_id", acknowledged with {"acknowledged": true}; a body
// without them, or with a member of the wrong type, gets 422.
void servePushPresenceRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
