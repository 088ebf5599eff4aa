#pragma once

#include <QtCore/QJsonObject>

#include <functional>
#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// Tasks and task mentions seeded from fixtures/demo/tasks.json: a personal
// task due in two days, pinned for today with a reminder, a GitHub pull
// request waiting for review and a Linear issue in the shared wyrle, and one
// GitHub mention waiting for an answer. Tasks are listed per wyrle and for
// the user, created once per "Idempotency-Key", changed, given due days,
// pinned and reminded as the backend does; answering a mention "Mine" makes a
// task of it. A task names its thread by that thread's title now. Gives what
// puts a task made elsewhere (a Slack mention answered "Mine") among them.
using AddDemoTask = std::function<void(QJsonObject task)>;
AddDemoTask serveTaskRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
