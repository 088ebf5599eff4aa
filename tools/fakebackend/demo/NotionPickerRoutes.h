#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// What Studio's Notion account shares, for the wyrle's page and task
// database pickers: a page tree (a child listed before its parent, three
// levels) searched by title, case-insensitively, and two task databases, one
// whose columns leave no choice and one whose columns must be matched. Serves
// GET "/wyrles/{id}/connected-apps/notion/pages" and ".../notion/databases";
// another wyrle or account gets the 409 of a binding that moved.
void serveNotionPickerRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
