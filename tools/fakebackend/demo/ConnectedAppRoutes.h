#pragma once

#include <QtCore/QJsonArray>

#include <functional>
#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// The person's connected-app accounts, seeded from demo/connected_apps.json:
// the list, a browser sign-in's start (whose page the run never reaches: the
// account it makes appears in the next list), a Figma personal access token
// (one starting "figd_" connects a seeded account), disconnecting and Slack task
// reminders. Gives
// the reader of the accounts as they stand, for the wyrles' bindings.
std::function<QJsonArray()> serveConnectedAppRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
