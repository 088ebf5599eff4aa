/*
 * Answers reads of the Slack message behind a task from a table keyed by task id. The fixture
 * fills the table at start, and the returned function adds entries later. Both the route and that
 * function hold the same shared table, so a message kept for a new task is readable at once.
 */
#include "tools/fakebackend/demo/SlackTaskMessageRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

// The counter is how many more reads are answered as unavailable: with 2, the first two reads fail
// and the third gets the reply.
struct DemoSlackTaskMessage
{
    QJsonObject reply;
    int unavailableReads = 0;
};

// Also the answer for a task with no entry, so a client sees no difference between the two cases.
Reply demoSlackUnavailable()
{
    return Reply::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("unavailable")}});
}

} // namespace

KeepSlackTaskMessage serveSlackTaskMessageRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    const auto messages = std::make_shared<QHash<QString, DemoSlackTaskMessage>>();
    const QJsonArray seed =
        fixture(QStringLiteral("demo/slack_task_messages.json")).object()[QStringLiteral("messages")].toArray();
    for (const QJsonValue &value : seed) {
        QJsonObject entry = value.toObject();
        // take removes the bookkeeping fields, so what is left of the entry is exactly the body to
        // send.
        const QString taskId = entry.take(QStringLiteral("task_id")).toString();
        const int unavailableReads = entry.take(QStringLiteral("unavailable_reads")).toInt();
        messages->insert(taskId, DemoSlackTaskMessage{.reply = entry, .unavailableReads = unavailableReads});
    }
    backend.on("GET", "/api/v1/tasks/{task_id}/slack/message")
        .always(signedIn(store, [messages](const Request &request) {
            const auto message = messages->find(request.pathParams.value(QStringLiteral("task_id")));
            if (message == messages->end())
                return demoSlackUnavailable();
            if (message->unavailableReads > 0) {
                // Decrements the stored entry through the iterator, so the count carries over to
                // the next read.
                --message->unavailableReads;
                return demoSlackUnavailable();
            }
            return Reply::json(message->reply);
        }));
    // The counter stays at its default of 0, so the first read already gets the text. Keeping a
    // message for an id that has one replaces it.
    return [messages](const QString &taskId, const QString &text) {
        messages->insert(taskId,
            DemoSlackTaskMessage{
                .reply = {{QStringLiteral("text"), text}, {QStringLiteral("status"), QStringLiteral("ok")}}});
    };
}

} // namespace quorell::fake::demo
