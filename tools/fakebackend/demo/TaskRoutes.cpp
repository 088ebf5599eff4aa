/*
 * Answers the demo's task, pin, reminder and mention requests from one in-memory book, which the
 * route handlers and the function given back by serveTaskRoutes share through a shared pointer.
 * That call first fills the book from fixtures, turning day counts and presets into real dates,
 * and then registers the routes. Requests that change one task named by the path go through
 * withDemoTask, which edits a copy and writes it back only when the change is accepted. A thread's
 * title is joined in while a reply is built, so a renamed thread needs no change to the book.
 */
#include "tools/fakebackend/demo/TaskRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTimeZone>
#include <QtCore/QUuid>

#include <optional>
#include <variant>

namespace quorell::fake::demo {

namespace {

// The state behind the task routes. The JSON arrays hand out elements as values, so a handler that
// edits a task has to assign the edited copy back to its index.
struct DemoTasks
{
    // Handlers only append to this array or replace an element in place, and no task leaves it. An
    // id kept in "created" can therefore be looked up later without a check.
    QJsonArray tasks;
    // Only the mentions still waiting for an answer: answering one removes it, and its absence is
    // what turns a second answer into a 409.
    QJsonArray mentions;
    // Idempotency key to the task it created.
    QHash<QByteArray, QString> created;
};

// Both names serve as JSON members and as path parameters, so they have to match the "{task_id}"
// and "{wyrle_id}" parts of the route patterns as well as the fixtures.
const QString kDemoTaskId = QStringLiteral("task_id");
const QString kTaskWyrleId = QStringLiteral("wyrle_id");

// A task names its thread by the title that thread has now, as the backend
// joins it: a thread made for a task and titled later, or renamed, shows so.
QJsonObject demoTaskAsListed(QJsonObject task, const DemoStore &store)
{
    // A task without a thread reads as an empty id here and skips the lookup.
    const QString threadId = task[QStringLiteral("thread_id")].toString();
    const std::optional<QJsonObject> thread = threadId.isEmpty() ? std::nullopt : store.thread(threadId);
    // With no thread found, the task goes out as it is kept, along with any "thread_title" it
    // already carries.
    if (!thread)
        return task;
    // A thread without a title also clears a title the task may carry from before, so a stale one
    // is not shown.
    const QJsonValue title = (*thread)[QStringLiteral("title")];
    if (title.isString())
        task.insert(QStringLiteral("thread_title"), title);
    else
        task.remove(QStringLiteral("thread_title"));
    return task;
}

// Builds a new array for each reply and leaves the kept tasks without the joined titles.
QJsonArray demoTasksAsListed(const QJsonArray &tasks, const DemoStore &store)
{
    QJsonArray listed;
    for (const QJsonValue &task : tasks)
        listed.append(demoTaskAsListed(task.toObject(), store));
    return listed;
}

// Converts to UTC before formatting, so stamps made from different zones compare alike: 09:00 at
// two hours ahead of UTC is written as 07:00:00Z.
QString demoStamp(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// The task the path names, changed by change and kept when it succeeds;
// 404 for an unknown one.
template <typename Change>
Reply withDemoTask(DemoTasks &book, const Request &request, Change change)
{
    // A negative index means no task has that id; it has to be caught before the array is indexed.
    const qsizetype index = indexOfId(book.tasks, request.pathParams.value(kDemoTaskId));
    if (index < 0)
        return detail(QStringLiteral("Task not found"), 404);
    // This is a copy. Whatever the change does to it stays out of the book until the assignment
    // below.
    QJsonObject task = book.tasks[index].toObject();
    // The change gives a Reply to accept or a QString to refuse. A refusal becomes a 422 with that
    // text, and the edited copy is dropped, so a change may edit first and check later, as
    // demoChangeTask does.
    std::variant<Reply, QString> outcome = change(task);
    if (const QString *refused = std::get_if<QString>(&outcome))
        return detail(*refused, 422);
    // Any Reply counts as success here, so a change that must not be kept has to give its reason
    // as a QString instead.
    book.tasks[index] = task;
    return std::get<Reply>(std::move(outcome));
}

// Only a real day written as YYYY-MM-DD, as the backend checks.
bool demoIsDueDay(const QJsonValue &value)
{
    // A value that is no string reads as empty and fails on its length. "2025-2-9" fails there
    // too, while "2025-02-29" has ten characters but is refused because that year has no such day.
    const QString text = value.toString();
    return text.size() == 10 && QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// When a preset reminds of a task: its due day at its due time (the start of
// the day without one) in zone; nothing without a due day.
std::optional<QDateTime> demoPresetTime(const QJsonObject &payload, const QString &preset, const QTimeZone &zone)
{
    // A missing or unreadable due day ends here with nothing, which demoReminder turns into its
    // reason for refusing.
    const QDate day = QDate::fromString(payload[QStringLiteral("due_date")].toString(), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid())
        return std::nullopt;
    const QTime time = QTime::fromString(payload[QStringLiteral("due_time")].toString(), QStringLiteral("HH:mm"));
    // The day and time are read as wall-clock time in the given zone. Without a time, startOfDay
    // gives the first moment that exists on that day, which is not midnight where the clocks skip
    // it.
    const QDateTime due = time.isValid() ? QDateTime(day, time, zone) : day.startOfDay(zone);
    // An hour is taken off as elapsed seconds, a day as a calendar day that keeps the wall-clock
    // time over a clock change. For a task due 2025-06-12 at 09:00, "hour_before" gives 08:00 that
    // day and "day_before" gives 2025-06-11 at 09:00.
    if (preset == QLatin1StringView("hour_before"))
        return due.addSecs(-3600);
    if (preset == QLatin1StringView("day_before"))
        return due.addDays(-1);
    // Any other preset name stands for the due moment itself.
    return due;
}

// A new pin starts as "active"; demoSeededTasks may set another state afterwards. The period is
// taken as given, since demoPinTask checks it before calling.
QJsonObject demoPin(const QString &taskId, const QString &period, const QString &expiresAt)
{
    return {{kDemoTaskId, taskId}, {QStringLiteral("period"), period}, {QStringLiteral("expires_at"), expiresAt},
        {QStringLiteral("state"), QStringLiteral("active")}, {QStringLiteral("updated_at"), nowStamp()}};
}

// The reminder a request asks for, or the reason it cannot be set.
std::variant<QJsonObject, QString> demoReminder(const QJsonObject &task, const QJsonObject &body)
{
    // The zone is required even when the request gives an exact time, because the reminder keeps
    // its name. A name Qt does not know makes an invalid zone and is refused.
    const QString zoneName = body[QStringLiteral("time_zone")].toString();
    const QTimeZone zone(zoneName.toUtf8());
    if (!zone.isValid())
        return QStringLiteral("Unknown time zone");
    const QJsonValue preset = body[QStringLiteral("preset")];
    // An exact "at" wins over a preset; the zone and the task's due day are used only to work out
    // a preset.
    std::optional<QDateTime> at;
    if (body[QStringLiteral("at")].isString())
        at = QDateTime::fromString(body[QStringLiteral("at")].toString(), Qt::ISODate);
    else if (preset.isString())
        at = demoPresetTime(task[QStringLiteral("payload")].toObject(), preset.toString(), zone);
    // One reason covers the ways to end up without a time: neither "at" nor "preset" is a string,
    // the preset finds no due day, or "at" does not parse.
    if (!at || !at->isValid())
        return QStringLiteral("Set a due date before a reminder");
    // The moment is kept in UTC beside the zone name as it was sent. "sent" starts as false, so
    // setting a reminder again also resets it.
    QJsonObject reminder{{kDemoTaskId, task[QStringLiteral("id")]}, {QStringLiteral("remind_at"), demoStamp(*at)},
        {QStringLiteral("time_zone"), zoneName}, {QStringLiteral("sent"), false}};
    if (preset.isString())
        reminder.insert(QStringLiteral("preset"), preset);
    return reminder;
}

// The fixture's days are counted from today, so the demo always has a task
// due soon, pinned for today and reminded ahead of it.
QJsonArray demoSeededTasks(const QJsonArray &seed)
{
    // Read once, so all the tasks and pins of one seeding count from the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonArray tasks;
    for (const QJsonValue &value : seed) {
        QJsonObject task = value.toObject();
        QJsonObject payload = task[QStringLiteral("payload")].toObject();
        // take() reads the fixture's helper member and removes it, so it does not reach a client.
        // With "due_in_days" of 2 on 2025-06-10 in UTC, the payload gets the due date 2025-06-12.
        if (const QJsonValue days = task.take(QStringLiteral("due_in_days")); days.isDouble()) {
            payload.insert(QStringLiteral("due_date"), now.date().addDays(days.toInteger()).toString(Qt::ISODate));
            // Without a "due_time" in the fixture, take() gives an undefined value, and inserting
            // that leaves the payload without the member.
            payload.insert(QStringLiteral("due_time"), task.take(QStringLiteral("due_time")));
        }
        // The payload has to be back in the task before the reminder is worked out below, because
        // demoReminder reads the due day from the task it is given.
        task.insert(QStringLiteral("payload"), payload);
        if (const QJsonValue period = task.take(QStringLiteral("pin_period")); period.isString()) {
            // The pin expires at the next midnight in UTC: seeded on 2025-06-10 at 15:00, it ends
            // at 2025-06-11T00:00:00Z.
            QJsonObject pin = demoPin(task[QStringLiteral("id")].toString(), period.toString(),
                demoStamp(now.date().addDays(1).startOfDay(QTimeZone::utc())));
            // A pin left over from yesterday waits for the user to keep or clear it.
            if (const QJsonValue state = task.take(QStringLiteral("pin_state")); state.isString())
                pin.insert(QStringLiteral("state"), state);
            task.insert(QStringLiteral("pin"), pin);
        }
        // Both helper members are taken out whether or not a reminder comes of them.
        const QJsonValue preset = task.take(QStringLiteral("reminder_preset"));
        const QJsonValue zone = task.take(QStringLiteral("reminder_time_zone"));
        if (preset.isString()) {
            const auto reminder =
                demoReminder(task, {{QStringLiteral("preset"), preset}, {QStringLiteral("time_zone"), zone}});
            // A seeded reminder that cannot be set, as for a task without a due day, is left out
            // and the task is kept without it.
            if (const QJsonObject *made = std::get_if<QJsonObject>(&reminder))
                task.insert(QStringLiteral("reminder"), *made);
        }
        tasks.append(task);
    }
    return tasks;
}

// Creates a task from a title and a wyrle; the other members start at fixed values whatever the
// body says. The task goes into the book before its key is recorded, so a known key leads to a
// task that exists.
Reply demoCreateTask(DemoTasks &book, const DemoStore &store, const Request &request)
{
    // The key is looked at before the body, so a repeat is not checked again: it gets the task as
    // it stands now, with later changes, and without the 201 of a first creation. An empty key
    // matches nothing.
    const QByteArray key = request.header("Idempotency-Key");
    if (const auto known = book.created.constFind(key); !key.isEmpty() && known != book.created.cend())
        return Reply::json(book.tasks[indexOfId(book.tasks, *known)].toObject());
    const QJsonObject body = request.json().object();
    // Trimming comes before the check, so a title of spaces alone is refused.
    const QString title = body[QStringLiteral("title")].toString().trimmed();
    if (title.isEmpty())
        return detail(QStringLiteral("A task needs a title"), 422);
    if (!store.hasWyrle(body[kTaskWyrleId].toString()))
        return detail(QStringLiteral("Wyrle not found"), 404);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString now = nowStamp();
    const QJsonObject task{{QStringLiteral("id"), id}, {kTaskWyrleId, body[kTaskWyrleId]},
        {QStringLiteral("title"), title}, {QStringLiteral("status"), QStringLiteral("open")},
        {QStringLiteral("payload"),
            QJsonObject{{QStringLiteral("stage"), QStringLiteral("backlog")},
                {QStringLiteral("source"), QStringLiteral("manual")}, {QStringLiteral("created_by"), store.userId()}}},
        {QStringLiteral("created_at"), now}, {QStringLiteral("updated_at"), now}};
    book.tasks.append(task);
    // Recorded only after success, so a refused request can be sent again with the same key.
    // Requests without a key are not recorded, and each one makes a new task.
    if (!key.isEmpty())
        book.created.insert(key, id);
    return Reply::json(task, 201);
}

// Splits the body between the task's own members and those kept in its payload. The reply is the
// task as a list would show it, while the book keeps it without the joined title.
Reply demoChangeTask(DemoTasks &book, const DemoStore &store, const Request &request)
{
    const QJsonObject body = request.json().object();
    return withDemoTask(book, request, [&](QJsonObject &task) -> std::variant<Reply, QString> {
        copyMembers(task, body,
            {QLatin1StringView("status"), QLatin1StringView("title"), QLatin1StringView("thread_id"),
                QLatin1StringView("lead_agent_id")});
        QJsonObject payload = task[QStringLiteral("payload")].toObject();
        copyMembers(payload, body, {QLatin1StringView("stage"), QLatin1StringView("handoff_turn_id")});
        // The due day and time change together, and only when the body names "due_date". A null
        // day clears both, and a new day sent without a time drops the old time. A "due_time" sent
        // alone changes nothing.
        if (body.contains(QStringLiteral("due_date"))) {
            const QJsonValue day = body[QStringLiteral("due_date")];
            // The refusal comes after the title and status were copied; withDemoTask drops that
            // copy, so the kept task stays whole.
            if (!day.isNull() && !demoIsDueDay(day))
                return QStringLiteral("Expected a due date in YYYY-MM-DD form");
            for (const QString &key : {QStringLiteral("due_date"), QStringLiteral("due_time")}) {
                if (body[key].isString())
                    payload.insert(key, body[key]);
                else
                    payload.remove(key);
            }
        }
        // The payload was edited as a copy and takes effect only once it is inserted again.
        task.insert(QStringLiteral("payload"), payload);
        task.insert(QStringLiteral("updated_at"), nowStamp());
        return Reply::json(demoTaskAsListed(task, store));
    });
}

// Replaces any pin the task had, state included, so pinning again makes a stale pin active. The
// reply is the pin alone, not the task.
Reply demoPinTask(DemoTasks &book, const Request &request)
{
    const QJsonObject body = request.json().object();
    return withDemoTask(book, request, [&](QJsonObject &task) -> std::variant<Reply, QString> {
        const QString period = body[QStringLiteral("period")].toString();
        if (period != QLatin1StringView("today") && period != QLatin1StringView("week"))
            return QStringLiteral("Unknown pin period");
        const QJsonObject pin =
            demoPin(task[QStringLiteral("id")].toString(), period, body[QStringLiteral("expires_at")].toString());
        task.insert(QStringLiteral("pin"), pin);
        return Reply::json(pin);
    });
}

// Replaces the whole reminder. A preset is worked out once, from the due day the task has now, so
// changing that day later does not move a reminder already set.
Reply demoRemindTask(DemoTasks &book, const Request &request)
{
    const QJsonObject body = request.json().object();
    return withDemoTask(book, request, [&](QJsonObject &task) -> std::variant<Reply, QString> {
        auto reminder = demoReminder(task, body);
        if (QString *reason = std::get_if<QString>(&reminder))
            return *reason;
        task.insert(QStringLiteral("reminder"), std::get<QJsonObject>(reminder));
        return Reply::json(std::get<QJsonObject>(reminder));
    });
}

// Removes one member of a task: its pin or its reminder.
Reply demoRemoveFromTask(DemoTasks &book, const Request &request, const QString &member)
{
    return withDemoTask(book, request, [&](QJsonObject &task) -> std::variant<Reply, QString> {
        // Removing a member that is absent does nothing, so repeating the request gives the same
        // empty reply; only an unknown task gives a 404.
        task.remove(member);
        return Reply::empty();
    });
}

// Keeps or clears the pins of several tasks in one request. The action is checked before any task
// is touched, and the reply names the tasks that were changed.
Reply demoReviewPins(DemoTasks &book, const Request &request)
{
    const QJsonObject body = request.json().object();
    const QString action = body[QStringLiteral("action")].toString();
    if (action != QLatin1StringView("keep") && action != QLatin1StringView("clear"))
        return detail(QStringLiteral("Unknown review action"), 422);
    QJsonArray affected;
    for (const QJsonValue id : body[QStringLiteral("task_ids")].toArray()) {
        const qsizetype index = indexOfId(book.tasks, id.toString());
        // Unknown ids and tasks without a pin are passed over and left out of the reply. An id
        // sent twice with "clear" is therefore listed once, as its pin is gone the second time,
        // but with "keep" it is listed twice.
        if (index < 0 || !book.tasks[index][QStringLiteral("pin")].isObject())
            continue;
        QJsonObject task = book.tasks[index].toObject();
        QJsonObject pin = task[QStringLiteral("pin")].toObject();
        if (action == QLatin1StringView("clear")) {
            task.remove(QStringLiteral("pin"));
        } else {
            // Keeping a pin makes it active again with the expiry from the request; its period
            // stays as it was.
            pin.insert(QStringLiteral("state"), QStringLiteral("active"));
            pin.insert(QStringLiteral("expires_at"), body[QStringLiteral("expires_at")]);
            pin.insert(QStringLiteral("updated_at"), nowStamp());
            task.insert(QStringLiteral("pin"), pin);
        }
        book.tasks[index] = task;
        affected.append(id);
    }
    return Reply::json(QJsonObject{{QStringLiteral("affected_task_ids"), affected}});
}

// "Mine" makes a task of the mention, "Not Mine" dismisses it; either way it
// is answered, and a second answer finds it no longer open.
Reply demoAnswerMention(DemoTasks &book, const DemoStore &store, const Request &request)
{
    const QJsonObject body = request.json().object();
    const QString wyrleId = request.pathParams.value(kTaskWyrleId);
    for (qsizetype i = 0; i < book.mentions.size(); ++i) {
        // Copied before the mention is removed, as the new task is built from it.
        const QJsonObject mention = book.mentions[i].toObject();
        // A mention is known by its wyrle, app and key together; all three have to match.
        if (mention[kTaskWyrleId].toString() != wyrleId || mention[QStringLiteral("app")] != body[QStringLiteral("app")]
            || mention[QStringLiteral("key")] != body[QStringLiteral("key")])
            continue;
        // Removed before the answer is read, so both answers close the mention. Removing inside
        // the loop is sound because each path from here returns.
        book.mentions.removeAt(i);
        // Only a true "mine" makes a task; a missing value or one of another type reads as false
        // and dismisses the mention.
        if (!body[QStringLiteral("mine")].toBool())
            return Reply::json(QJsonObject());
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString now = nowStamp();
        // The mention's own time is kept inside the payload, while the task's "created_at" is the
        // time of the answer.
        QJsonObject item{{QStringLiteral("app"), mention[QStringLiteral("app")]},
            {QStringLiteral("kind"), mention[QStringLiteral("kind")]},
            {QStringLiteral("url"), mention[QStringLiteral("url")]},
            {QStringLiteral("created_at"), mention[QStringLiteral("at")]}};
        book.tasks.append(QJsonObject{{QStringLiteral("id"), id}, {kTaskWyrleId, wyrleId},
            {QStringLiteral("title"), mention[QStringLiteral("title")]},
            {QStringLiteral("status"), QStringLiteral("open")},
            {QStringLiteral("payload"),
                QJsonObject{{QStringLiteral("stage"), QStringLiteral("backlog")},
                    {QStringLiteral("source"), QStringLiteral("mention")},
                    {QStringLiteral("created_by"), store.userId()}, {QStringLiteral("mention"), item}}},
            {QStringLiteral("created_at"), now}, {QStringLiteral("updated_at"), now}});
        return Reply::json(QJsonObject{{kDemoTaskId, id}});
    }
    // Also the reply for a mention that was never in the book, as the two cases look the same
    // here.
    return detail(QStringLiteral("This mention is no longer open"), 409);
}

// Both mention routes answer in this shape, with "incomplete" present but empty.
QJsonObject demoMentionList(const QJsonArray &mentions)
{
    return {{QStringLiteral("mentions"), mentions}, {QStringLiteral("incomplete"), QJsonArray()}};
}

} // namespace

// Seeds the book and registers the routes over it. The handlers and the function given back hold
// the book by shared pointer, so it lives as long as any of them does.
AddDemoTask serveTaskRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    const auto book = std::make_shared<DemoTasks>();
    const QJsonObject seed = fixture(QStringLiteral("demo/tasks.json")).object();
    QJsonArray seededTasks = seed[QStringLiteral("tasks")].toArray();
    // The tasks page's own: a wyrle's stages, labels, due dates, a lead and a finished one.
    for (const QJsonValue &task :
        fixture(QStringLiteral("demo/tasks_page.json")).object()[QStringLiteral("tasks")].toArray())
        seededTasks.append(task);
    // Days are counted from the moment of this call and not again per request, so the dates stay
    // put while the backend runs.
    book->tasks = demoSeededTasks(seededTasks);
    book->mentions = seed[QStringLiteral("mentions")].toArray();
    // Comments in the other connected apps, beside the GitHub mention.
    for (const QJsonValue &comment :
        fixture(QStringLiteral("demo/task_mentions.json"))[QStringLiteral("mentions")].toArray())
        book->mentions.append(comment);

    backend.on("GET", "/api/v1/tasks").always(signedIn(store, [store, book](const Request &request) {
        // Tasks are narrowed to what the signed-in user sees before the titles are joined.
        return Reply::json(demoTasksAsListed(
            store->seenBy(signedInUid(*store, request), book->tasks, QStringLiteral("wyrle_id")), *store));
    }));
    backend.on("POST", "/api/v1/tasks").always(signedIn(store, [store, book](const Request &request) {
        return demoCreateTask(*book, *store, request);
    }));
    // The exact paths are matched before the patterns below.
    backend.on("POST", "/api/v1/tasks/gather").always(signedIn(store, [](const Request &) {
        // Only acknowledges the request: nothing is gathered and the book stays as it is.
        return Reply::empty(202);
    }));
    backend.on("POST", "/api/v1/tasks/pins/review").always(signedIn(store, [book](const Request &request) {
        return demoReviewPins(*book, request);
    }));
    backend.on("GET", "/api/v1/tasks/mentions")
        .always(signedInToTheDemo(store, Reply::json(demoMentionList(QJsonArray())),
            [book](const Request &) { return Reply::json(demoMentionList(book->mentions)); }));
    backend.on("PATCH", "/api/v1/tasks/{task_id}").always(signedIn(store, [store, book](const Request &request) {
        return demoChangeTask(*book, *store, request);
    }));
    backend.on("PUT", "/api/v1/tasks/{task_id}/pin").always(signedIn(store, [book](const Request &request) {
        return demoPinTask(*book, request);
    }));
    backend.on("DELETE", "/api/v1/tasks/{task_id}/pin").always(signedIn(store, [book](const Request &request) {
        return demoRemoveFromTask(*book, request, QStringLiteral("pin"));
    }));
    backend.on("PUT", "/api/v1/tasks/{task_id}/reminder").always(signedIn(store, [book](const Request &request) {
        return demoRemindTask(*book, request);
    }));
    backend.on("DELETE", "/api/v1/tasks/{task_id}/reminder").always(signedIn(store, [book](const Request &request) {
        return demoRemoveFromTask(*book, request, QStringLiteral("reminder"));
    }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/tasks").always(signedIn(store, [store, book](const Request &request) {
        const QString wyrleId = request.pathParams.value(kTaskWyrleId);
        // Checked first, so an unknown wyrle gives a 404 instead of an empty list.
        if (!store->hasWyrle(wyrleId))
            return detail(QStringLiteral("Wyrle not found"), 404);
        return Reply::json(demoTasksAsListed(ofWyrle(book->tasks, wyrleId), *store));
    }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/tasks/mentions")
        .always(signedIn(store, [book](const Request &request) {
            return Reply::json(demoMentionList(ofWyrle(book->mentions, request.pathParams.value(kTaskWyrleId))));
        }));
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/tasks/mentions")
        .always(signedIn(store,
            [store, book](const Request &request) { return demoAnswerMention(*book, *store, request); }));
    // Appends the task as it comes, without the seeding steps or a check, so the caller gives it
    // complete with its id, wyrle and payload. The next list request shows it.
    return [book](QJsonObject task) { book->tasks.append(std::move(task)); };
}

} // namespace quorell::fake::demo
