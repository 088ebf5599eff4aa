/*
 * Checks the shape of a presence report and acknowledges it. The report is not kept: the handler
 * reads the body, answers and leaves the store unchanged.
 */
#include "tools/fakebackend/demo/PushPresenceRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

bool isPresenceReport(const QJsonObject &body)
{
    // An absent thread and an explicit null both pass; a number or an object does not.
    const QJsonValue thread = body[QStringLiteral("visible_thread_id")];
    return body[QStringLiteral("device_id")].isString() && body[QStringLiteral("platform")].isString()
        && body[QStringLiteral("foreground")].isBool()
        && (thread.isUndefined() || thread.isNull() || thread.isString());
}

} // namespace

void servePushPresenceRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("POST", "/api/v1/notifications/presence").always(signedIn(store, [](const Request &request) {
        // A body that is not a JSON object becomes an empty object here, so it fails on the
        // missing "device_id" and gets the same 422.
        if (!isPresenceReport(QJsonDocument::fromJson(request.body).object()))
            return detail(QStringLiteral("Invalid presence report"), 422);
        return Reply::json(QJsonObject{{QStringLiteral("acknowledged"), true}});
    }));
}

} // namespace quorell::fake::demo
