#include "tools/fakebackend/demo/TurnRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

void serveTurnRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/turns/waiting").always(signedIn(store, [store](const Request &) {
        return Reply::json(QJsonObject{{QStringLiteral("turns"), store->waitingTurns()}});
    }));
}

} // namespace quorell::fake::demo
