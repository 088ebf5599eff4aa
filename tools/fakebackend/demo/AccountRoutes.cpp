#include "tools/fakebackend/demo/AccountRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

QJsonObject workspaceBootstrap(const DemoStore &store)
{
    return QJsonObject{
        {QStringLiteral("bootstrap_version"), 2},
        {QStringLiteral("user"), store.user()},
        {QStringLiteral("provider_accounts"), QJsonArray()},
        {QStringLiteral("wyrles"), store.wyrles()},
        {QStringLiteral("threads_by_wyrle_id"), store.threadsByWyrle()},
        {QStringLiteral("recent_threads"), store.recentThreads()},
    };
}

// A registration names the key it registers in "X-Wyrle-Key" and its
// fingerprint in the body: they must agree, as the backend checks.
Reply registerFingerprint(DemoStore &store, const Request &request)
{
    const QString fingerprint =
        QJsonDocument::fromJson(request.body).object().value(QStringLiteral("fingerprint")).toString();
    const auto key = QByteArray::fromBase64Encoding(request.header("X-Wyrle-Key"),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != 32)
        return detail(QStringLiteral("A 32-byte key is required."), 400);
    if (QCryptographicHash::hash(key.decoded, QCryptographicHash::Sha256).toHex() != fingerprint.toLatin1())
        return detail(QStringLiteral("The fingerprint is not the key's."), 400);
    const std::optional<QString> previous = store.keyFingerprint();
    store.setKeyFingerprint(fingerprint);
    QJsonObject reply{{QStringLiteral("fingerprint"), fingerprint},
        {QStringLiteral("fingerprint_changed"), previous.has_value() && previous != fingerprint}};
    if (previous)
        reply.insert(QStringLiteral("previous_fingerprint"), *previous);
    return Reply::json(reply);
}

} // namespace

void serveAccountRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/auth/me").always(signedIn(store, [store](const Request &) {
        return Reply::json(store->user());
    }));
    backend.on("PUT", "/api/v1/auth/me").always(signedIn(store, [store](const Request &request) {
        store->updateUser(QJsonDocument::fromJson(request.body).object());
        return Reply::json(store->user());
    }));
    backend.on("DELETE", "/api/v1/auth/me").always(signedIn(store, [](const Request &) { return Reply::empty(); }));
    backend.on("GET", "/api/v1/auth/key-fingerprint").always(signedIn(store, [store](const Request &) {
        QJsonObject reply;
        if (store->keyFingerprint())
            reply.insert(QStringLiteral("fingerprint"), *store->keyFingerprint());
        return Reply::json(reply);
    }));
    backend.on("POST", "/api/v1/auth/key-fingerprint").always(signedIn(store, [store](const Request &request) {
        return registerFingerprint(*store, request);
    }));
    backend.on("GET", "/api/v1/auth/workspace-bootstrap").always(signedIn(store, [store](const Request &) {
        return Reply::json(workspaceBootstrap(*store));
    }));
}

} // namespace quorell::fake::demo
