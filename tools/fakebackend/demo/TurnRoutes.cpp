#include "tools/fakebackend/demo/TurnRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/AfterCursor.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

namespace quorell::fake::demo {

namespace {

// The running turns of the thread "thread_id" names, or of every thread.
Reply listActiveTurns(const DemoStore &store, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    const QString threadId = query.queryItemValue(QStringLiteral("thread_id"), QUrl::FullyDecoded);
    QJsonArray turns;
    for (const QJsonValue &turn : store.activeTurns()) {
        if (threadId.isEmpty() || turn[QStringLiteral("thread_id")].toString() == threadId)
            turns.append(turn);
    }
    return Reply::json(QJsonObject{{QStringLiteral("turns"), turns}});
}

// The turn activity of the thread "thread_id" names, after "after_id".
Reply listTurnActivity(const DemoStore &store, const Request &request)
{
    const QUrlQuery query(QString::fromLatin1(request.query()));
    const QString threadId = query.queryItemValue(QStringLiteral("thread_id"), QUrl::FullyDecoded);
    if (!store.hasThread(threadId))
        return detail(QStringLiteral("Thread not found"), 404);
    const std::optional<qint64> after = afterPosition(request, QStringLiteral("after_id"));
    if (!after)
        return detail(QStringLiteral("after_id must be a non-negative integer"), 422);
    const RecordsAfter page = recordsAfter(store.turnActivity(threadId), QStringLiteral("id"), *after);
    return Reply::json(QJsonObject{{QStringLiteral("events"), page.records}, {QStringLiteral("next_after_id"), page.next}});
}

} // namespace

void serveTurnRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/turns/waiting").always(signedIn(store, [store](const Request &) {
        return Reply::json(QJsonObject{{QStringLiteral("turns"), store->waitingTurns()}});
    }));
    backend.on("GET", "/api/v1/turns/active").always(signedIn(store, [store](const Request &request) {
        return listActiveTurns(*store, request);
    }));
    backend.on("GET", "/api/v1/turns/activity").always(signedIn(store, [store](const Request &request) {
        return listTurnActivity(*store, request);
    }));
}

} // namespace quorell::fake::demo
