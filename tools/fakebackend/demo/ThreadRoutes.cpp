/*
 * Answers the requests to list, create, read, change and search a wyrle's threads and to read
 * their events. The handlers are free functions without state of their own: all of it lives in the
 * DemoStore, which the registered closures share. Each request that writes is checked in full
 * before the store is touched, so a refused one leaves the threads as they were. Search is
 * registered by a call of its own, apart from the other routes.
 */
#include "tools/fakebackend/demo/ThreadRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/JsonText.h"
#include "tools/fakebackend/demo/AfterCursor.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QByteArray>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QUrlQuery>
#include <QtCore/QUuid>

#include <algorithm>

namespace quorell::fake::demo {

namespace {

// Has to match the "{wyrle_id}" part of the route patterns, as the path's value is looked up by
// this name.
const QString kWyrleIdParam = QStringLiteral("wyrle_id");

// Builds the reply from the JSON texts the store keeps for its threads, and writes a thread out
// anew only when it needs a draft mark.
Reply listThreads(const DemoStore &store, const Request &request)
{
    const QString wyrleId = request.pathParams.value(kWyrleIdParam);
    if (!store.hasWyrle(wyrleId))
        return detail(QStringLiteral("Wyrle not found"), 404);
    const QUrlQuery query(QString::fromLatin1(request.query()));
    // Only the exact word "true" brings archived threads in; a missing value or "1" leaves them
    // out.
    const bool includeArchived = query.queryItemValue(QStringLiteral("include_archived")) == QLatin1String("true");
    const QString uid = signedInUid(store, request);
    const QJsonArray threads = store.threads(wyrleId);
    // Read side by side with the threads by one index, so texts[i] has to be the text of
    // threads[i]. Archived threads are skipped while filling "listed" and not removed from either
    // list, which would shift the pairs.
    const QList<QByteArray> texts = store.threadTexts(wyrleId);
    QList<QByteArray> listed;
    listed.reserve(threads.size());
    for (qsizetype i = 0; i < threads.size(); ++i) {
        const QJsonObject thread = threads[i].toObject();
        if (!includeArchived && thread[QStringLiteral("is_archived")].toBool())
            continue;
        // A thread whose composer draft the server keeps is marked; the
        // others go as kept, where an absent mark reads as none.
        const QString slot =
            DemoStore::draftSlot(uid, QStringLiteral("threads"), thread[QStringLiteral("id")].toString());
        if (store.drafts().contains(slot)) {
            // The mark goes on a copy: the draft slot is made from the user's id, so the mark
            // belongs to this user's reply and not to the kept thread.
            QJsonObject marked = thread;
            marked.insert(QStringLiteral("has_draft"), true);
            listed.append(jsontext::of(marked));
        } else {
            listed.append(texts[i]);
        }
    }
    return Reply::text(jsontext::array(listed), QByteArrayLiteral("application/json"));
}

// Makes an empty thread from the wyrle and an optional title, and gives it back as stored.
Reply createThread(DemoStore &store, const Request &request)
{
    const QString wyrleId = request.pathParams.value(kWyrleIdParam);
    if (!store.hasWyrle(wyrleId))
        return detail(QStringLiteral("Wyrle not found"), 404);
    const QJsonDocument body = request.json();
    const QJsonValue bodyWyrle = body[QStringLiteral("wyrle_id")];
    const QJsonValue title = body[QStringLiteral("title")];
    // The wyrle in the body has to repeat the one in the path. A title may be left out, but a null
    // one is refused, since null is neither undefined nor a string.
    if (!body.isObject() || bodyWyrle.toString() != wyrleId || !(title.isUndefined() || title.isString()))
        return detail(QStringLiteral("Invalid thread request"), 422);

    // Read once, so a new thread has equal "created_at" and "updated_at".
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QJsonObject created{
        {QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("user_id"), store.userId()},
        {QStringLiteral("wyrle_id"), wyrleId},
        {QStringLiteral("is_pinned"), false},
        {QStringLiteral("is_archived"), false},
        {QStringLiteral("message_count"), 0},
        {QStringLiteral("created_at"), now},
        {QStringLiteral("updated_at"), now},
        {QStringLiteral("agent_handoffs"), false},
    };
    // Without a title the member is left out altogether and not stored as null or empty.
    if (title.isString())
        created.insert(QStringLiteral("title"), title);
    store.addThread(created);
    return Reply::json(created, 201);
}

Reply getThread(const DemoStore &store, const Request &request)
{
    const std::optional<QJsonObject> thread = store.thread(request.pathParams.value(QStringLiteral("thread_id")));
    return thread ? Reply::json(*thread) : detail(QStringLiteral("Thread not found"), 404);
}

// A title, an agent or a flag changed; the other fields stay. An empty
// title or a value of the wrong type is refused, as the backend does.
Reply updateThread(DemoStore &store, const Request &request)
{
    // A copy of the kept thread; the edits below reach the store only through replaceThread.
    std::optional<QJsonObject> thread = store.thread(request.pathParams.value(QStringLiteral("thread_id")));
    if (!thread)
        return detail(QStringLiteral("Thread not found"), 404);
    const QJsonDocument body = request.json();
    const QJsonObject changes = body.object();
    // A member may be absent, but when present it has to have exactly this type, so null does not
    // clear a field.
    const auto isOptional = [&](const QString &key, QJsonValue::Type type) {
        return !changes.contains(key) || changes.value(key).type() == type;
    };
    // The isObject check is needed because any other body reads as an object without members,
    // which would pass the remaining checks. A title of spaces alone counts as empty.
    const bool valid = body.isObject() && isOptional(QStringLiteral("title"), QJsonValue::String)
        && isOptional(QStringLiteral("agent_id"), QJsonValue::String)
        && isOptional(QStringLiteral("is_pinned"), QJsonValue::Bool)
        && isOptional(QStringLiteral("is_archived"), QJsonValue::Bool)
        && !(changes.contains(QStringLiteral("title"))
            && changes.value(QStringLiteral("title")).toString().trimmed().isEmpty());
    if (!valid)
        return detail(QStringLiteral("Invalid thread update"), 422);
    // Copies only these four members and ignores others in the body, so a request cannot change a
    // thread's id or wyrle.
    copyMembers(*thread, changes,
        {QLatin1StringView("title"), QLatin1StringView("agent_id"), QLatin1StringView("is_pinned"),
            QLatin1StringView("is_archived")});
    // Stamped on every accepted update, even one that names no member to change.
    thread->insert(QStringLiteral("updated_at"), nowStamp());
    store.replaceThread(*thread);
    return Reply::json(*thread);
}

// The demo keeps no read marks: a known thread is simply acknowledged.
Reply markThreadRead(DemoStore &store, const Request &request)
{
    const QString threadId = request.pathParams.value(QStringLiteral("thread_id"));
    if (!store.hasThread(threadId))
        return detail(QStringLiteral("Thread not found"), 404);
    store.markThreadRead(threadId);
    return Reply::json(QJsonObject{{QStringLiteral("ok"), true}});
}

// The thread's events after "after_sequence", by server sequence.
Reply listThreadEvents(const DemoStore &store, const Request &request)
{
    const QString threadId = request.pathParams.value(QStringLiteral("thread_id"));
    if (!store.hasThread(threadId))
        return detail(QStringLiteral("Thread not found"), 404);
    // No value means the parameter could not be read as a position, which is refused here instead
    // of being taken as the start.
    const std::optional<qint64> after = afterPosition(request, QStringLiteral("after_sequence"));
    if (!after)
        return detail(QStringLiteral("after_sequence must be a non-negative integer"), 422);
    // "next" goes out as "next_after_sequence", the value to send as "after_sequence" to read on
    // from this page.
    const RecordsAfter page = recordsAfter(store.threadEvents(threadId), QStringLiteral("server_sequence"), *after);
    return Reply::json(
        QJsonObject{{QStringLiteral("events"), page.records}, {QStringLiteral("next_after_sequence"), page.next}});
}

// The demo's stand-in for a thread summary.
QString demoSummary(const DemoStore &store, const QJsonObject &thread)
{
    // A summary kept on the thread wins, even an empty one. Otherwise the contents of all its
    // messages are joined in the store's order: "Hi" and "there" read as "Hi there".
    if (const QJsonValue summary = thread[QStringLiteral("summary")]; summary.isString())
        return summary.toString();
    QStringList texts;
    for (const QJsonValue &message : store.messages(thread[QStringLiteral("id")].toString()))
        texts.append(message[QStringLiteral("content")].toString());
    return texts.join(u' ');
}

// Finds the threads of one wyrle whose title or summary holds all the words of the query. Results
// come in the store's order, without ranking.
Reply searchThreads(const DemoStore &store, const Request &request)
{
    const QJsonDocument body = request.json();
    const QJsonValue query = body[QStringLiteral("query")];
    const QJsonValue wyrleId = body[QStringLiteral("wyrle_id")];
    const QJsonValue includeArchived = body[QStringLiteral("include_archived")];
    // All three members are required, "include_archived" among them; leaving it out is refused and
    // not read as false.
    if (!body.isObject() || !query.isString() || !wyrleId.isString() || !includeArchived.isBool())
        return detail(QStringLiteral("Invalid search request"), 422);
    if (!store.hasWyrle(wyrleId.toString()))
        return detail(QStringLiteral("Wyrle not found"), 404);
    QString words = query.toString();
    // Quotes are dropped, so a quoted phrase is searched as separate words: "release plan" in
    // quotes followed by draft gives the three terms release, plan and draft.
    words.remove(u'"');
    const QStringList terms = words.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // Every term has to be in the same text, as any part of it and in any case. A thread with one
    // term only in its title and the other only in its summary is not found.
    const auto holdsEvery = [&terms](const QString &text) {
        return std::all_of(terms.cbegin(), terms.cend(),
            [&text](const QString &term) { return text.contains(term, Qt::CaseInsensitive); });
    };

    QJsonArray results;
    for (const QJsonValue &value : store.threads(wyrleId.toString())) {
        const QJsonObject thread = value.toObject();
        // The check for no terms is needed because all_of is true for an empty list: a query of
        // spaces or quotes would otherwise match every thread.
        if (terms.isEmpty() || (!includeArchived.toBool() && thread[QStringLiteral("is_archived")].toBool()))
            continue;
        const QString summary = demoSummary(store, thread);
        const bool inTitle = holdsEvery(thread[QStringLiteral("title")].toString());
        const bool inSummary = holdsEvery(summary);
        if (!inTitle && !inSummary)
            continue;
        QJsonObject hit{{QStringLiteral("thread_id"), thread[QStringLiteral("id")]},
            {QStringLiteral("wyrle_id"), thread[QStringLiteral("wyrle_id")]}};
        // Copied only when they are strings, so a thread without a title or messages gives a hit
        // without these members and not with nulls.
        for (const char *key : {"title", "last_message_at"}) {
            if (const QJsonValue field = thread[QLatin1String(key)]; field.isString())
                hit.insert(QLatin1String(key), field);
        }
        // The excerpt is the whole summary text, and a hit found by its title alone has none.
        if (inSummary)
            hit.insert(QStringLiteral("excerpt"), summary);
        results.append(hit);
    }
    return Reply::json(QJsonObject{{QStringLiteral("results"), results}});
}

// The switch that lets agents hand a thread's work to each other.
Reply setAgentHandoffs(DemoStore &store, const Request &request)
{
    const QString threadId = request.pathParams.value(QStringLiteral("thread_id"));
    if (!store.hasThread(threadId))
        return detail(QStringLiteral("Thread not found"), 404);
    // A body that is no object gives an undefined value here and is refused along with the wrong
    // types.
    const QJsonValue enabled = request.json()[QStringLiteral("enabled")];
    if (!enabled.isBool())
        return detail(QStringLiteral("enabled must be a boolean"), 422);
    // The result is dereferenced without a check, which relies on the hasThread check above.
    return Reply::json(*store.setThreadField(threadId, QStringLiteral("agent_handoffs"), enabled));
}

} // namespace

// Each closure copies the shared pointer, so the store stays alive as long as the routes do.
void serveThreadRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/threads").always(signedIn(store, [store](const Request &request) {
        return listThreads(*store, request);
    }));
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/threads").always(signedIn(store, [store](const Request &request) {
        return createThread(*store, request);
    }));
    backend.on("GET", "/api/v1/threads/{thread_id}").always(signedIn(store, [store](const Request &request) {
        return getThread(*store, request);
    }));
    backend.on("PUT", "/api/v1/threads/{thread_id}").always(signedIn(store, [store](const Request &request) {
        return updateThread(*store, request);
    }));
    backend.on("POST", "/api/v1/threads/{thread_id}/read").always(signedIn(store, [store](const Request &request) {
        return markThreadRead(*store, request);
    }));
    backend.on("GET", "/api/v1/threads/{thread_id}/events").always(signedIn(store, [store](const Request &request) {
        return listThreadEvents(*store, request);
    }));
    backend.on("PUT", "/api/v1/threads/{thread_id}/agent-handoffs")
        .always(signedIn(store, [store](const Request &request) { return setAgentHandoffs(*store, request); }));
}

// Has to be called as well as serveThreadRoutes for search to be answered.
void serveThreadSearchRoute(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("POST", "/api/v1/threads/search").always(signedIn(store, [store](const Request &request) {
        return searchThreads(*store, request);
    }));
}

} // namespace quorell::fake::demo
