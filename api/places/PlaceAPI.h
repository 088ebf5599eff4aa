#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"
#include "models/navigation/PlaceState.h"

#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
namespace json {
class Reader;
}

// The user's place on the backend, "/me/place": read with a GET, changed
// with a PUT; both reply with the place in the same form. Neither request
// carries the account key.
namespace PlaceAPI {

// The PUT's body: a partial place, only the fields and entries being sent.
// The wyrle order goes nested as {"ids", "at"}; times in whole seconds.
struct Body
{
    PlaceState change{};
    QJsonObject toJson() const;
};

// Both replies. The wyrle order comes flat ("wyrle_order", "wyrle_order_at")
// and counts only with its stamp; "wyrles" and "thread_visits" are required,
// and a later element with an id already read replaces it.
struct Response
{
    PlaceState state{};
    static Response fromJson(const json::Reader &r);
};

// "GET" "/me/place", strict, replying a Response.
APIRequestSpec readSpec();
// "PUT" "/me/place" with a Body, strict, replying a Response.
APIRequestSpec updateSpec();

// The place of accountId; sent only while that account is signed in.
QCoro::Task<PlaceState> fetchPlace(QString accountId, APIClient &client, CancellationToken token = {});
// Saves change for accountId; the place as the server keeps it.
QCoro::Task<PlaceState> savePlace(QString accountId, PlaceState change, APIClient &client,
    CancellationToken token = {});

} // namespace PlaceAPI

} // namespace quorell
