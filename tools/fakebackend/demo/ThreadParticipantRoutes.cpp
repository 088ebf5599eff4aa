/*
 * Answers with an empty array for a thread the store knows and with a 404 for any other, so a
 * wrong id can be told apart from a thread that has no participants.
 */
#include "tools/fakebackend/demo/ThreadParticipantRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>

namespace quorell::fake::demo {

void serveThreadParticipantRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/threads/{thread_id}/participants")
        .always(signedIn(store, [store](const Request &request) {
            return store->thread(request.pathParams.value(QStringLiteral("thread_id")))
                ? Reply::json(QJsonArray())
                : detail(QStringLiteral("Thread not found"), 404);
        }));
}

} // namespace quorell::fake::demo
