#include "tools/fakebackend/demo/ProviderAccountRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>

namespace quorell::fake::demo {

void serveProviderAccountRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/provider-accounts").always(signedIn(store, [store](const Request &) {
        return Reply::json(store->providerAccounts());
    }));
}

} // namespace quorell::fake::demo
