/*
 * Answers a signed-in user's usage request with fixed figures; the handler captures nothing, so
 * they are the same for each account and don't move with what the store holds, which is used here
 * for the sign-in wrapper alone.
 */
#include "tools/fakebackend/demo/AccountStatsRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

void serveAccountStatsRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/auth/stats").always(signedIn(store, [](const Request &) {
        return Reply::json(QJsonObject{
            {QStringLiteral("sessions_count"), 12},
            {QStringLiteral("messages_count"), 148},
            {QStringLiteral("total_cost"), 3.5},
            {QStringLiteral("total_tokens"), 182400},
        });
    }));
}

} // namespace quorell::fake::demo
