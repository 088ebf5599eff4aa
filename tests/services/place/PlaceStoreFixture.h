#pragma once

#include "base/ref/OptionalRef.h"
#include "services/account/AccountSession.h"
#include "services/account/BackendUser.h"
#include "services/account/CurrentAccount.h"
#include "services/place/PlaceStore.h"
#include "tests/api/client/APIClientFixture.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>

namespace quorell::test {

inline const QString placeAccount = QStringLiteral("uid-1");
inline const QString placeOtherAccount = QStringLiteral("uid-2");

inline QDateTime placeTime(int seconds)
{
    return QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).addSecs(seconds);
}

inline PlaceState placeVisit(const QString &threadId, const QDateTime &at)
{
    PlaceState change;
    change.threadVisits.insert(threadId, at);
    return change;
}

inline QJsonObject placeReplyJson(const std::optional<QStringList> &order = std::nullopt)
{
    QJsonObject reply{{QStringLiteral("wyrles"), QJsonArray()}, {QStringLiteral("thread_visits"), QJsonArray()}};
    if (order) {
        reply.insert(QStringLiteral("wyrle_order"), QJsonArray::fromStringList(*order));
        reply.insert(QStringLiteral("wyrle_order_at"), QStringLiteral("2024-01-01T00:00:00Z"));
    }
    return reply;
}

// The server's place after a change when it held nothing: the change itself,
// in the reply's form.
inline fake::Reply placeEcho(const fake::Request &request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QJsonObject reply{{QStringLiteral("wyrles"), body[QStringLiteral("wyrles")]},
        {QStringLiteral("thread_visits"), body[QStringLiteral("thread_visits")]}};
    if (body.contains(QStringLiteral("wyrle_order"))) {
        reply.insert(QStringLiteral("wyrle_order"), body[QStringLiteral("wyrle_order")][QStringLiteral("ids")]);
        reply.insert(QStringLiteral("wyrle_order_at"), body[QStringLiteral("wyrle_order")][QStringLiteral("at")]);
    }
    for (const QString &key : {QStringLiteral("last_wyrle"), QStringLiteral("activity_seen")}) {
        if (body.contains(key))
            reply.insert(key, body[key]);
    }
    return fake::Reply::json(reply);
}

// The fixture's signed-in user's session against the fake backend, with the
// session's place store as the root exposes it; the store's debounce and
// waits on the fixture's clock.
class PlaceStoreFixture : public APIClientFixture
{
protected:
    void SetUp() override
    {
        APIClientFixture::SetUp();
        account.signIn(*signedIn);
    }

    void TearDown() override
    {
        account.signOut();
        APIClientFixture::TearDown();
    }

    // As an adoption does: the identity client's user changes, the session
    // before ends, then uid's own begins with a store of its own.
    void signInAs(const std::optional<QString> &uid)
    {
        signedIn = uid;
        account.signOut();
        if (uid)
            account.signIn(*uid);
    }

    fake::Route &reads() { return backend.on("GET", "/api/v1/me/place"); }
    fake::Route &saves() { return backend.on("PUT", "/api/v1/me/place"); }

    // The bodies of the saves the backend received, oldest first.
    QList<QJsonObject> savedBodies() const
    {
        QList<QJsonObject> bodies;
        for (const fake::Request &request : backend.requests("PUT", "/api/v1/me/place"))
            bodies.append(QJsonDocument::fromJson(request.body).object());
        return bodies;
    }

    bool settled()
    {
        return pumpUntil([this] { return !store->hasUnsentChanges(); });
    }

    // What the next session's backend user starts with.
    std::optional<QString> backendUserId = QStringLiteral("u1");
    // The signed-in session's; none while signed out.
    OptionalRef<BackendUser> backendUser;
    OptionalRef<PlaceStore> store;
    CurrentAccount account{[this](AccountSession &session) {
        BackendUser &user =
            session.make<BackendUser>(backendUserId ? std::optional(User{.id = *backendUserId}) : std::nullopt);
        session.expose(backendUser, user);
        PlaceStore &place = session.make<PlaceStore>(PlaceStore::Dependencies{
            .session = session,
            .backendUser = user,
            .api = *client,
            .clock = clock,
            .defaults = defaults,
        });
        session.expose(store, place);
    }};
};

} // namespace quorell::test
