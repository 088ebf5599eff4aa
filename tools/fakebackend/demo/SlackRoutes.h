#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// Answer from Slack per wyrle (the switch, its renewal and its holds), the
// agents that could answer, and the Slack mentions waiting for "Mine" or "Not
// Mine", seeded from demo/slack.json. An answered mention leaves the list; a
// "Mine" answer names the task it made.
void serveSlackRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
