#pragma once

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// What a wyrle's bound apps offer to choose, seeded from
// demo/resource_pickers.json: GitHub repositories, Linear teams and a
// partial list of Slack channels, the same for every wyrle; and a pasted
// Figma link resolved by its path ("/file/KEY/..." or "/design/KEY/..." a
// file, "/files/project/ID/..." a project; a key the seed does not name is
// one the account cannot open, anything else no Figma link).
void serveResourcePickerRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store);

} // namespace quorell::fake::demo
