#include "tools/fakebackend/demo/WyrleRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

namespace quorell::fake::demo {

void serveWyrleRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/wyrles").always(signedIn(store, [store](const Request &) {
        return Reply::json(store->wyrles());
    }));
}

} // namespace quorell::fake::demo
