#pragma once

#include <QtCore/QDateTime>

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
struct DemoAssets;

// The Studio wyrle's campaign artwork with all its detail: a preview and a
// source file, two share links (one out of date), copies in Notion and
// Slack, and the assets it came from; the planning board's one link and its
// Notion copy; the brief's descent from the board. Serves, for every asset, GET
// "/assets/{id}/relations", "/assets/{id}/external-shares" and
// "/assets/{id}/app-exports" (empty for the others) and POST
// "/external-shares/{id}/revoke", which takes the link off its list.
void serveDemoAssetDetail(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets, const QDateTime &now);

} // namespace quorell::fake::demo
