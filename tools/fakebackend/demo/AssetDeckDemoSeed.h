#pragma once

#include <QtCore/QDateTime>

#include <memory>

namespace quorell::fake {
class FakeBackend;
}

namespace quorell::fake::demo {

class DemoStore;
struct DemoAssets;

// The Studio wyrle's approved "Q3 planning deck", made in its "Launch
// checklist" thread and listed in its library (no card in the thread): a deck of
// every slide layout whose picture slide shows the library's "Planning board
// photo" (a PNG), with speaker notes beside it; and the external shares made
// of any asset: POST "/assets/{id}/external-shares" drafts one slot per file
// offered (the same "Idempotency-Key" gets the same draft), POST
// "/external-shares/{id}/files/{slot}" takes a sealed file, and
// "/external-shares/{id}/activate" makes the link live once every slot holds
// its file, when its asset's "/assets/{id}/external-shares" lists it, made by
// the signed-in user. Register before the asset routes.
void serveDemoDeckAndShares(FakeBackend &backend, const std::shared_ptr<DemoStore> &store,
    const std::shared_ptr<DemoAssets> &assets, const QDateTime &now);

} // namespace quorell::fake::demo
