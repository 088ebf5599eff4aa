/*
 * Answers two GET routes from the demo store: a thread's messages as a page, and a single message
 * by its id. Both are registered through signedIn, and each handler holds its own shared_ptr to
 * the store, so the store lives as long as the handlers do. A page request is checked in turn for
 * its thread, its limit and its before message, and the first check that fails decides the error.
 */
#include "tools/fakebackend/demo/MessageRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QUrlQuery>

#include <algorithm>

namespace quorell::fake::demo {

namespace {

// The newest "limit" messages, oldest first; with "before" (a message id of
// the thread) those that came before that message.
Reply listMessages(const DemoStore &store, const Request &request)
{
    const QString threadId = request.pathParams.value(QStringLiteral("thread_id"));
    if (!store.hasThread(threadId))
        return detail(QStringLiteral("Thread not found"), 404);
    const QUrlQuery query(QString::fromLatin1(request.query()));
    bool isNumber = false;
    const qint64 limit = query.queryItemValue(QStringLiteral("limit")).toLongLong(&isNumber);
    // A request without a limit fails the parse, so it gets the same 422 as 0 or -3.
    if (!isNumber || limit < 1)
        return detail(QStringLiteral("limit must be a positive integer"), 422);

    const QJsonArray messages = store.messages(threadId);
    qsizetype end = messages.size();
    if (query.hasQueryItem(QStringLiteral("before"))) {
        const QString before = query.queryItemValue(QStringLiteral("before"), QUrl::FullyDecoded);
        end = 0;
        while (end < messages.size() && messages[end][QStringLiteral("id")].toString() != before)
            ++end;
        if (end == messages.size())
            return detail(QStringLiteral("Message not found"), 404);
    }
    QJsonArray page;
    // end is exclusive, so the before message itself stays out. With before at index 6 and limit
    // 4, i runs from 2 to 5; with limit 50, the min stops the start at 0.
    for (qsizetype i = end - std::min<qint64>(limit, end); i < end; ++i)
        page.append(messages[i]);
    return Reply::json(page);
}

} // namespace

void serveMessageRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/threads/{thread_id}/messages").always(signedIn(store, [store](const Request &request) {
        return listMessages(*store, request);
    }));
    backend.on("GET", "/api/v1/messages/{message_id}").always(signedIn(store, [store](const Request &request) {
        const std::optional<QJsonObject> message =
            store->message(request.pathParams.value(QStringLiteral("message_id")));
        return message ? Reply::json(*message) : detail(QStringLiteral("Message not found"), 404);
    }));
}

} // namespace quorell::fake::demo
