#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The workspace MCP keys of the demo user and the tool calls made with
// them: one key for the first wyrle and one tool call waiting for approval.
// Keys are minted (with the grants and expiry the body asks for), revoked
// (kept, marked "revoked") and given scopes; a waiting call is approved or
// rejected once, and a second answer is refused with 409. Held for the run.
void serveWorkspaceMCPRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
