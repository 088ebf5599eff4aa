#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// "GET" "/api/v1/activity": what waits for the signed-in user, the seeded
// summary less the replies of the threads marked read since
// ("POST" "/api/v1/threads/{thread_id}/read", a thread route) and the
// invitations accepted since. "POST" "/api/v1/wyrles/invites/accept" takes
// {"token"} of a pending invitation: the user joins its wyrle, which the
// store gains, and the accepted invitation is the reply; an unknown token
// gets 404.
void serveActivityRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
