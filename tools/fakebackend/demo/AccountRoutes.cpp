#include "tools/fakebackend/demo/AccountRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/JsonText.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QList>
#include <QtCore/QString>

#include <utility>

namespace quorell::fake::demo {

namespace {

// The demo's change feed: switched off, at its start, in one epoch.
const QJsonObject demoChangeFeed{{QStringLiteral("changes_cursor"), 0},
    {QStringLiteral("epoch"), QStringLiteral("demo")}, {QStringLiteral("changes_enabled"), false}};

// A page of the switched-off feed: no rows, its epoch and position.
QJsonObject changesPage()
{
    const QJsonValue position = demoChangeFeed[QStringLiteral("changes_cursor")];
    return QJsonObject{{QStringLiteral("enabled"), demoChangeFeed[QStringLiteral("changes_enabled")]},
        {QStringLiteral("resync"), false}, {QStringLiteral("epoch"), demoChangeFeed[QStringLiteral("epoch")]},
        {QStringLiteral("changes"), QJsonArray()}, {QStringLiteral("next_cursor"), position},
        {QStringLiteral("head"), position}, {QStringLiteral("more"), false}};
}

// The messages a thread brings into the app's message cache: the newest, a
// first page's worth; a long thread's history is paged, never bootstrapped.
constexpr qsizetype kBootstrapMessagesPerThread = 20;

// Every key of the reply, so the app reads the demo as it reads a real
// workspace, over the wyrles the user of that uid sees: the signed-in user,
// the AI connections (the demo's one list, as their routes answer it), the
// wyrles with their threads, agents and members, and the change feed's
// position (switched off). Only the demo's workspace has running turns and
// automations. The thread lists come as the store keeps them written, in
// pieces of their own.
QList<QByteArray> workspaceBootstrap(const DemoStore &store, const QString &uid)
{
    const QJsonArray wyrles = store.wyrlesOf(uid);
    const bool demos = !store.hasOwnWorkspace(uid);
    QJsonObject roles;
    QJsonObject members;
    QJsonObject hubSummaries;
    for (const QJsonValue &wyrle : wyrles) {
        const QString wyrleId = wyrle[QStringLiteral("id")].toString();
        roles.insert(wyrleId, ofWyrle(store.roles(), wyrleId));
        members.insert(wyrleId, ofWyrle(store.members(), wyrleId));
        hubSummaries.insert(wyrleId,
            QJsonObject{{QStringLiteral("memory_chunk_count"), 0}, {QStringLiteral("pending_proposal_count"), 0}});
    }
    const QJsonObject keys{
        {QStringLiteral("bootstrap_version"), 2},
        {QStringLiteral("user"), store.userOf(uid)},
        {QStringLiteral("provider_accounts"), store.providerAccountsWithUse(uid)},
        {QStringLiteral("wyrles"), wyrles},
        {QStringLiteral("roles_by_wyrle_id"), roles},
        {QStringLiteral("members_by_wyrle_id"), members},
        {QStringLiteral("minimum_build"), 0},
        {QStringLiteral("messages_by_thread_id"), store.newestMessagesByThread(uid, kBootstrapMessagesPerThread)},
        {QStringLiteral("active_turns"), demos ? store.activeTurns() : QJsonArray()},
        {QStringLiteral("scheduled_tasks"), demos ? store.scheduledTasks() : QJsonArray()},
        {QStringLiteral("hub_summary_by_wyrle_id"), hubSummaries},
    };
    QList<std::pair<QString, QByteArray>> texts{
        {QStringLiteral("threads_by_wyrle_id"), store.threadsByWyrleText(uid)},
        {QStringLiteral("recent_threads"), store.recentThreadsText(uid)},
    };
    for (const QJsonObject &part : {keys, demoChangeFeed}) {
        for (auto it = part.begin(); it != part.end(); ++it)
            texts.append({it.key(), jsontext::of(it.value())});
    }
    return jsontext::objectPieces(std::move(texts));
}

// A registration names the key it registers in "X-Wyrle-Key" and its
// fingerprint in the body: they must agree, as the backend checks.
Reply registerFingerprint(DemoStore &store, const Request &request)
{
    const QString fingerprint =
        QJsonDocument::fromJson(request.body).object().value(QStringLiteral("fingerprint")).toString();
    const auto key =
        QByteArray::fromBase64Encoding(request.header("X-Wyrle-Key"), QByteArray::AbortOnBase64DecodingErrors);
    if (!key || key.decoded.size() != 32)
        return detail(QStringLiteral("A 32-byte key is required."), 400);
    if (QCryptographicHash::hash(key.decoded, QCryptographicHash::Sha256).toHex() != fingerprint.toLatin1())
        return detail(QStringLiteral("The fingerprint is not the key's."), 400);
    const QString uid = signedInUid(store, request);
    const std::optional<QString> previous = store.keyFingerprint(uid);
    store.setKeyFingerprint(uid, fingerprint);
    QJsonObject reply{{QStringLiteral("fingerprint"), fingerprint},
        {QStringLiteral("fingerprint_changed"), previous.has_value() && previous != fingerprint}};
    if (previous)
        reply.insert(QStringLiteral("previous_fingerprint"), *previous);
    return Reply::json(reply);
}

} // namespace

void serveAccountRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/auth/me").always(signedIn(store, [store](const Request &request) {
        return Reply::json(store->userOf(signedInUid(*store, request)));
    }));
    backend.on("PUT", "/api/v1/auth/me").always(signedIn(store, [store](const Request &request) {
        const QString uid = signedInUid(*store, request);
        store->updateUser(uid, QJsonDocument::fromJson(request.body).object());
        return Reply::json(store->userOf(uid));
    }));
    backend.on("DELETE", "/api/v1/auth/me").always(signedIn(store, [](const Request &) { return Reply::empty(); }));
    backend.on("GET", "/api/v1/auth/key-fingerprint").always(signedIn(store, [store](const Request &request) {
        QJsonObject reply;
        if (const std::optional<QString> fingerprint = store->keyFingerprint(signedInUid(*store, request)))
            reply.insert(QStringLiteral("fingerprint"), *fingerprint);
        return Reply::json(reply);
    }));
    backend.on("POST", "/api/v1/auth/key-fingerprint").always(signedIn(store, [store](const Request &request) {
        return registerFingerprint(*store, request);
    }));
    backend.on("GET", "/api/v1/auth/workspace-bootstrap").always(signedIn(store, [store](const Request &request) {
        const QString uid = signedInUid(*store, request);
        store->makePersonalWyrleOnce(uid);
        return Reply::textInPieces(workspaceBootstrap(*store, uid), QByteArrayLiteral("application/json"));
    }));
    backend.on("GET", "/api/v1/changes").always(signedIn(store, [](const Request &) {
        return Reply::json(changesPage());
    }));
}

} // namespace quorell::fake::demo
