#pragma once

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

// Where a development run's skill import points: a code host's contents API
// under "/code-host/api", without a token, with one public repository
// "quorell-demo/agent-skills". Its root lists two Markdown skills and a file
// that is none, each downloaded from this server itself. Any other
// repository or folder is a 404.
void serveSkillRepositoryRoutes(FakeBackend &backend);

} // namespace quorell::fake::demo
