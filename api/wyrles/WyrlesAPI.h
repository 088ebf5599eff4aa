#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct Wyrle;

namespace json { class Reader; }

// The backend's wyrle endpoints. Every request requires auth and sends the
// account key when it can be had (a write fails without it); ids go into
// paths as one encoded segment (an id that cannot throws invalidPathSegment).
namespace WyrlesAPI {

// The older form of the list reply: {"wyrles": [...]}.
struct LegacyWyrleListResponse
{
    QList<Wyrle> wyrles{};

    static LegacyWyrleListResponse fromJson(const json::Reader &r);
};

// "/wyrles/" and the encoded wyrle id.
QString wyrlePath(const QString &wyrleId);

// DELETE the wyrle path, key sent; an empty reply body is success.
APIRequestSpec deleteWyrle(const QString &wyrleId);

// GET "/wyrles" as expectedUserId: a strict array of Wyrle or, when that
// does not decode, the legacy wrapped form asked for again. Every other
// failure is passed on.
QCoro::Task<QList<Wyrle>> listWyrles(QString expectedUserId, APIClient &client, CancellationToken token = {});

} // namespace WyrlesAPI

} // namespace quorell
