#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The Slack message behind a task gathered from Slack, seeded from
// demo/slack_task_messages.json: a message read back "unavailable" for its
// first few reads, as Slack sometimes answers, then its text; a direct
// message only by its status. Any other task reads "unavailable". Gives what
// keeps the text of a task made of a Slack mention, which reads at once.
using KeepSlackTaskMessage = std::function<void(const QString &taskId, const QString &text)>;
KeepSlackTaskMessage serveSlackTaskMessageRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
