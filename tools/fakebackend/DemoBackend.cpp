#include "tools/fakebackend/DemoBackend.h"

#include "tools/fakebackend/FakeBackend.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>

#include <algorithm>
#include <memory>

namespace quorell::fake {

namespace {

const QString kUserId = QStringLiteral("6f1c2a5e-1b8e-4c8a-9a55-0d3f3c1e7a01");

struct DemoState
{
    QJsonObject user;
    QJsonArray wyrles;
    QHash<QString, QJsonArray> threadsByWyrle;
};

QJsonObject wyrle(const QString &id, const QString &name, const QString &type, bool isDefault, int threadCount)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("wyrle_type"), type},
        {QStringLiteral("owner_id"), kUserId},
        {QStringLiteral("member_ids"), QJsonArray{kUserId}},
        {QStringLiteral("thread_count"), threadCount},
        {QStringLiteral("is_default"), isDefault},
        {QStringLiteral("created_at"), QStringLiteral("2025-01-06T09:00:00Z")},
        {QStringLiteral("updated_at"), QStringLiteral("2025-03-02T16:45:00Z")},
    };
}

QJsonObject thread(const QString &id, const QString &wyrleId, const QString &title, const QString &createdAt)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("user_id"), kUserId},
        {QStringLiteral("wyrle_id"), wyrleId},
        {QStringLiteral("title"), title},
        {QStringLiteral("is_pinned"), false},
        {QStringLiteral("is_archived"), false},
        {QStringLiteral("message_count"), 0},
        {QStringLiteral("created_at"), createdAt},
        {QStringLiteral("updated_at"), createdAt},
        {QStringLiteral("agent_handoffs"), false},
    };
}

std::shared_ptr<DemoState> seed()
{
    auto state = std::make_shared<DemoState>();
    state->user = QJsonObject{
        {QStringLiteral("id"), kUserId},
        {QStringLiteral("email"), QStringLiteral("demo@example.com")},
        {QStringLiteral("name"), QStringLiteral("Demo User")},
        {QStringLiteral("settings"), QJsonObject{{QStringLiteral("has_completed_onboarding"), true}}},
        {QStringLiteral("created_at"), QStringLiteral("2025-01-06T09:00:00Z")},
    };
    const QString personal = QStringLiteral("0b7c9a40-5d1e-4f0a-8e0c-2f4b6a8c1d11");
    const QString studio = QStringLiteral("a3e5c7d9-2b4f-4a6c-9e8d-1c3b5d7f9a22");
    state->threadsByWyrle[personal] = QJsonArray{
        thread(QStringLiteral("c1d2e3f4-0001-4a00-8000-000000000001"), personal, QStringLiteral("Weekly planning"),
            QStringLiteral("2025-03-01T08:30:00Z")),
        thread(QStringLiteral("c1d2e3f4-0002-4a00-8000-000000000002"), personal, QStringLiteral("Reading list"),
            QStringLiteral("2025-03-02T10:15:00Z")),
    };
    state->threadsByWyrle[studio] = QJsonArray{
        thread(QStringLiteral("c1d2e3f4-0003-4a00-8000-000000000003"), studio, QStringLiteral("Launch checklist"),
            QStringLiteral("2025-03-02T16:45:00Z")),
    };
    state->wyrles = QJsonArray{
        wyrle(personal, QStringLiteral("Personal"), QStringLiteral("personal"), true, 2),
        wyrle(studio, QStringLiteral("Studio"), QStringLiteral("shared"), false, 1),
    };
    return state;
}

Reply detail(const QString &text, int status)
{
    return Reply::json(QJsonObject{{QStringLiteral("detail"), text}}, status);
}

bool isSignedIn(const Request &request)
{
    const QByteArray authorization = request.header("Authorization");
    return authorization.startsWith("Bearer ") && authorization.size() > 7;
}

// Every demo route answers 401 without a bearer token, like the real one.
Handler signedIn(Handler handler)
{
    return [handler = std::move(handler)](const Request &request) {
        return isSignedIn(request) ? handler(request) : detail(QStringLiteral("Not authenticated"), 401);
    };
}

QDateTime createdAt(const QJsonValue &thread)
{
    return QDateTime::fromString(thread[QStringLiteral("created_at")].toString(), Qt::ISODateWithMs);
}

// Newest first, as the app shows them.
QJsonArray recentThreads(const DemoState &state)
{
    QList<QJsonValue> all;
    for (const QJsonArray &threads : state.threadsByWyrle) {
        for (const QJsonValue &value : threads)
            all.append(value);
    }
    std::sort(all.begin(), all.end(),
        [](const QJsonValue &a, const QJsonValue &b) { return createdAt(a) > createdAt(b); });
    QJsonArray sorted;
    for (const QJsonValue &value : all)
        sorted.append(value);
    return sorted;
}

Reply listThreads(const DemoState &state, const Request &request)
{
    const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
    if (!state.threadsByWyrle.contains(wyrleId))
        return detail(QStringLiteral("Wyrle not found"), 404);
    const QUrlQuery query(QString::fromLatin1(request.query()));
    const bool includeArchived = query.queryItemValue(QStringLiteral("include_archived")) == QLatin1String("true");
    QJsonArray threads;
    for (const QJsonValue &value : state.threadsByWyrle.value(wyrleId)) {
        if (includeArchived || !value[QStringLiteral("is_archived")].toBool())
            threads.append(value);
    }
    return Reply::json(threads);
}

Reply createThread(DemoState &state, const Request &request)
{
    const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
    if (!state.threadsByWyrle.contains(wyrleId))
        return detail(QStringLiteral("Wyrle not found"), 404);
    const QJsonDocument body = request.json();
    const QJsonValue bodyWyrle = body[QStringLiteral("wyrle_id")];
    const QJsonValue title = body[QStringLiteral("title")];
    if (!body.isObject() || bodyWyrle.toString() != wyrleId || !(title.isUndefined() || title.isString()))
        return detail(QStringLiteral("Invalid thread request"), 422);

    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QJsonObject created = thread(QUuid::createUuid().toString(QUuid::WithoutBraces), wyrleId, title.toString(), now);
    if (title.isUndefined())
        created.remove(QStringLiteral("title"));
    QJsonArray &threads = state.threadsByWyrle[wyrleId];
    threads.append(created);
    for (qsizetype i = 0; i < state.wyrles.size(); ++i) {
        QJsonObject object = state.wyrles[i].toObject();
        if (object[QStringLiteral("id")].toString() == wyrleId) {
            object[QStringLiteral("thread_count")] = threads.size();
            state.wyrles[i] = object;
        }
    }
    return Reply::json(created, 201);
}

QJsonObject bootstrap(const DemoState &state)
{
    QJsonObject threadsByWyrle;
    for (auto it = state.threadsByWyrle.cbegin(); it != state.threadsByWyrle.cend(); ++it)
        threadsByWyrle.insert(it.key(), it.value());
    return QJsonObject{
        {QStringLiteral("bootstrap_version"), 2},
        {QStringLiteral("user"), state.user},
        {QStringLiteral("provider_accounts"), QJsonArray()},
        {QStringLiteral("wyrles"), state.wyrles},
        {QStringLiteral("threads_by_wyrle_id"), threadsByWyrle},
        {QStringLiteral("recent_threads"), recentThreads(state)},
    };
}

} // namespace

void serveDemo(FakeBackend &backend)
{
    const std::shared_ptr<DemoState> state = seed();
    backend.on("GET", "/api/v1/auth/me").always(signedIn([state](const Request &) {
        return Reply::json(state->user);
    }));
    backend.on("GET", "/api/v1/auth/workspace-bootstrap").always(signedIn([state](const Request &) {
        return Reply::json(bootstrap(*state));
    }));
    backend.on("GET", "/api/v1/wyrles").always(signedIn([state](const Request &) {
        return Reply::json(state->wyrles);
    }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/threads").always(signedIn([state](const Request &request) {
        return listThreads(*state, request);
    }));
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/threads").always(signedIn([state](const Request &request) {
        return createThread(*state, request);
    }));
}

} // namespace quorell::fake
