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

Handler signedIn(const std::shared_ptr<const DemoStore> &store, Handler handler)
{
    return [store, handler = std::move(handler)](const Request &request) {
        const QByteArray authorization = request.header("Authorization");
        constexpr QByteArrayView kScheme("Bearer ");
        const bool issued = authorization.startsWith(kScheme)
            && store->identity().uidForIdToken(QByteArrayView(authorization).sliced(kScheme.size()));
        return issued ? handler(request) : detail(QStringLiteral("Not authenticated"), 401);
    };
}

} // namespace quorell::fake::demo
