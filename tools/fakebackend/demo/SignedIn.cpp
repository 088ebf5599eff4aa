#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <utility>

namespace quorell::fake::demo {

Reply detail(const QString &text, int status)
{
    return Reply::json(QJsonObject{{QStringLiteral("detail"), text}}, status);
}

Handler signedIn(Handler handler)
{
    return [handler = std::move(handler)](const Request &request) {
        const QByteArray authorization = request.header("Authorization");
        const bool hasToken = authorization.startsWith("Bearer ") && authorization.size() > 7;
        return hasToken ? handler(request) : detail(QStringLiteral("Not authenticated"), 401);
    };
}

} // namespace quorell::fake::demo
