/*
 * Guards the demo routes behind a bearer token and builds their JSON error replies. The wrappers
 * nest: signedInToTheDemo puts its workspace check inside signedIn, so a request without a valid
 * token gets 401 before that check runs. Both resolve the user through signedInUid, where an empty
 * string means nobody is signed in.
 */
#include "tools/fakebackend/demo/SignedIn.h"

#include "tools/fakebackend/demo/DemoStore.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <utility>

namespace quorell::fake::demo {

Reply detail(const QString &text, int status)
{
    return Reply::json(QJsonObject{{QStringLiteral("detail"), text}}, status);
}

Reply wyrleNotFound()
{
    return detail(QStringLiteral("Wyrle not found"), 404);
}

QString signedInUid(const DemoStore &store, const Request &request)
{
    const QByteArray authorization = request.header("Authorization");
    constexpr QByteArrayView kScheme("Bearer ");
    if (!authorization.startsWith(kScheme))
        return {};
    // The view points into authorization, so that local must outlive the call. A token the
    // identity service does not accept gives the same empty uid as a missing scheme.
    return store.identity().uidForIdToken(QByteArrayView(authorization).sliced(kScheme.size())).value_or(QString());
}

Handler signedIn(const std::shared_ptr<const DemoStore> &store, Handler handler)
{
    return [store, handler = std::move(handler)](const Request &request) {
        return signedInUid(*store, request).isEmpty() ? detail(QStringLiteral("Not authenticated"), 401)
                                                      : handler(request);
    };
}

Handler signedInToTheDemo(const std::shared_ptr<const DemoStore> &store, Reply none, Handler handler)
{
    return signedIn(store, [store, none = std::move(none), handler = std::move(handler)](const Request &request) {
        return store->hasOwnWorkspace(signedInUid(*store, request)) ? none : handler(request);
    });
}

} // namespace quorell::fake::demo
