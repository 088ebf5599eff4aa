#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The Slack message behind a task gathered from Slack, seeded from
// demo/slack_task_messages.json: a message read back "unavailable" for its
// first few reads, as Slack sometimes answers, then its text; a direct
// message only by its status. Any other task reads "unavailable".
void serveSlackTaskMessageRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
