#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The person's MCP servers, seeded from demo/mcp_servers.json, and what each
// wyrle lets its agents use of them: the list (with the wyrles that use
// each), a create (409 "mcp_server_name_taken" for a name in use), a test
// (a server whose host starts "unreachable" cannot be reached; any other
// answers "ok" and lists its tools), a removal, and a wyrle's own list, its
// access writes and its turning a server off.
void serveMCPServerRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
