#pragma once

#include <QtCore/QDateTime>

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;

// Where the seeded draft went outside its wyrle: GET
// "/assets/{id}/external-shares" lists its one link, made by the viewer a
// day ago, not yet opened and out of date; POST "/external-shares/{id}/revoke"
// revokes it (404 for a link not listed); GET "/assets/{id}/app-exports"
// lists its current copy in Notion. Any other asset has neither.
void serveAssetOutsideCopyRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store, const QDateTime &now);

} // namespace quorell::fake::demo
