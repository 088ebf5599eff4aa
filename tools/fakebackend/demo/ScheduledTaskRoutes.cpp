/*
 * Lists, changes, renews, details and deletes the demo's scheduled tasks, and derives recent
 * automation runs from them. The store's task array is the only state: handlers find a task by id,
 * edit a copy and replace the stored one. A task keeps its grant in flat "automation_..." members,
 * which scheduledTaskDetail gathers into one "automation" object for the client. Renewing a grant
 * writes those flat members and then answers through scheduledTaskDetail, and it also affects
 * which skipped runs automationRunsSince reports.
 */
#include "tools/fakebackend/demo/ScheduledTaskRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoSchedule.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QDateTime>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <utility>

namespace quorell::fake::demo {

namespace {

Reply scheduledTaskMissing()
{
    return detail(QStringLiteral("Scheduled task not found"), 404);
}

Reply scheduledTaskList(const DemoStore &store, const Request &request)
{
    // Only the exact text "true" turns this on; "1", "True" or an absent parameter leaves inactive
    // tasks out.
    const bool includeInactive =
        QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(QStringLiteral("include_inactive"))
        == QLatin1String("true");
    QJsonArray listed;
    for (const QJsonValue &task : store.scheduledTasks()) {
        // A task without a Boolean "is_active" counts as inactive.
        if (includeInactive || task[QStringLiteral("is_active")].toBool())
            listed.append(task);
    }
    return Reply::json(listed);
}

// Only the keys an update may carry are taken over; the next fire follows
// the schedule they leave.
Reply scheduledTaskUpdate(DemoStore &store, const Request &request)
{
    const qsizetype index = indexOfId(store.scheduledTasks(), request.pathParams.value(QStringLiteral("id")));
    if (index < 0)
        return scheduledTaskMissing();
    // A body that is not a JSON object gives no changes; the task is still stamped, and its next
    // fire is computed again.
    const QJsonObject changes = QJsonDocument::fromJson(request.body).object();
    QJsonObject task = store.scheduledTasks().at(index).toObject();
    // Members outside this list, such as "id", "wyrle_id", "last_run" and the grant's, stay as
    // they are even when the body names them.
    for (const char *key :
        {"title", "prompt", "timezone", "schedule_type", "time_of_day", "days_of_week", "is_active", "agent_role_id"}) {
        const QString name = QString::fromLatin1(key);
        // An absent key keeps its value, while an explicit null is present and overwrites it.
        if (changes.contains(name))
            task.insert(name, changes.value(name));
    }
    task.insert(QStringLiteral("updated_at"), nowStamp());
    // This must follow the loop above, since the next fire has to come from the changed time, days
    // and timezone rather than the old ones.
    task = withNextFire(std::move(task), QDateTime::currentDateTimeUtc());
    store.scheduledTasks().replace(index, task);
    return Reply::json(task);
}

// The runs of the wyrle's automations after "since", from each one's last run;
// the demo keeps no longer history. A run skipped for an expired grant stops
// asking for renewal once the grant was renewed.
Reply automationRunsSince(const DemoStore &store, const Request &request)
{
    // Full decoding turns escaped characters such as "%3A" back into the colons that the time
    // parser needs. An absent parameter gives an empty text, which is not a valid time and ends in
    // the 400 below.
    const QDateTime since = QDateTime::fromString(
        QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded),
        Qt::ISODateWithMs);
    if (!since.isValid())
        return detail(QStringLiteral("since must be an ISO 8601 time"), 400);
    const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
    QJsonArray runs;
    for (const QJsonValue &task : store.scheduledTasks()) {
        const QJsonObject lastRun = task[QStringLiteral("last_run")].toObject();
        const QString time = lastRun.value(QStringLiteral("time")).toString();
        // The bound is exclusive: a run at exactly "since" is left out, so a client may pass the
        // time of the last run it saw without getting that run again. A task that has not run has
        // no time and is passed over.
        if (task[QStringLiteral("wyrle_id")].toString() != wyrleId || time.isEmpty()
            || QDateTime::fromString(time, Qt::ISODateWithMs) <= since)
            continue;
        const QString skipReason = lastRun.value(QStringLiteral("skip_reason")).toString();
        // A run skipped with "grant_expired" is listed while its task's "automation_status" is
        // "expired". Once scheduledTaskReauthorize sets the status to "active", the same run drops
        // out of the answer.
        if (skipReason == QLatin1String("grant_expired")
            && task[QStringLiteral("automation_status")].toString() != QLatin1String("expired"))
            continue;
        QJsonObject run{{QStringLiteral("task_id"), task[QStringLiteral("id")]},
            {QStringLiteral("task_title"), task[QStringLiteral("title")]},
            {QStringLiteral("status"), lastRun.value(QStringLiteral("status")).toString(QStringLiteral("completed"))},
            {QStringLiteral("time"), time}};
        // Only text values are passed on, so a null "thread_id" is left out instead of being sent
        // as null.
        for (const char *key : {"thread_id", "message_id", "skip_reason"}) {
            const QString name = QString::fromLatin1(key);
            if (lastRun.value(name).isString())
                run.insert(name, lastRun.value(name));
        }
        runs.append(run);
    }
    return Reply::json(runs);
}

// A fresh grant of "ttl_days" (30 unless given) from now.
Reply scheduledTaskReauthorize(DemoStore &store, const Request &request)
{
    const qsizetype index = indexOfId(store.scheduledTasks(), request.pathParams.value(QStringLiteral("id")));
    if (index < 0)
        return scheduledTaskMissing();
    const QJsonValue ttl = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("ttl_days"));
    // Fractions are cut before the range check: 1.9 gives one day, while 0.5 gives 0 and is
    // refused. A value that is not a number, such as the text "7", counts as not given and means
    // 30.
    const qint64 days = ttl.isDouble() ? qint64(ttl.toDouble()) : 30;
    if (days < 1 || days > 365)
        return detail(QStringLiteral("ttl_days must be between 1 and 365"), 422);
    QJsonObject task = store.scheduledTasks().at(index).toObject();
    // The new term runs from now, so days left on the old grant are not added. Setting the status
    // also brings back a task whose grant had expired.
    task.insert(QStringLiteral("automation_status"), QStringLiteral("active"));
    task.insert(QStringLiteral("automation_expires_at"),
        QDateTime::currentDateTimeUtc().addDays(days).toString(Qt::ISODate));
    task.insert(QStringLiteral("updated_at"), nowStamp());
    store.scheduledTasks().replace(index, task);
    // The detail looks the task up again by the same "id", so the replacement has to be stored
    // before this call.
    return scheduledTaskDetail(store, request);
}

} // namespace

// The task's keys (its plan among them) beside its grant, whose holds the
// demo keeps under "automation_holds".
Reply scheduledTaskDetail(const DemoStore &store, const Request &request)
{
    const qsizetype index = indexOfId(store.scheduledTasks(), request.pathParams.value(QStringLiteral("id")));
    if (index < 0)
        return scheduledTaskMissing();
    // A copy, so the reshaping below does not touch the stored task.
    QJsonObject detailed = store.scheduledTasks().at(index).toObject();
    // A task that never had a grant reports the status "none".
    QJsonObject automation{{QStringLiteral("status"),
        detailed.value(QStringLiteral("automation_status")).toString(QStringLiteral("none"))}};
    if (detailed.contains(QStringLiteral("automation_expires_at")))
        automation.insert(QStringLiteral("expires_at"), detailed.value(QStringLiteral("automation_expires_at")));
    // Taking the holds moves them, so they appear only inside "automation". The status and the
    // expiry are copied and also remain at the top level.
    if (detailed.contains(QStringLiteral("automation_holds")))
        automation.insert(QStringLiteral("holds"), detailed.take(QStringLiteral("automation_holds")));
    detailed.insert(QStringLiteral("automation"), automation);
    return Reply::json(detailed);
}

void serveScheduledTaskRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/scheduled-tasks")
        .always(signedInToTheDemo(store, Reply::json(QJsonArray()),
            [store](const Request &request) { return scheduledTaskList(*store, request); }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/automation-runs")
        .always(signedIn(store, [store](const Request &request) { return automationRunsSince(*store, request); }));
    backend.on("PATCH", "/api/v1/scheduled-tasks/{id}").always(signedIn(store, [store](const Request &request) {
        return scheduledTaskUpdate(*store, request);
    }));
    backend.on("POST", "/api/v1/scheduled-tasks/{id}/automation/reauthorize")
        .always(signedIn(store, [store](const Request &request) { return scheduledTaskReauthorize(*store, request); }));
    backend.on("GET", "/api/v1/scheduled-tasks/{id}").always(signedIn(store, [store](const Request &request) {
        return scheduledTaskDetail(*store, request);
    }));
    backend.on("DELETE", "/api/v1/scheduled-tasks/{id}").always(signedIn(store, [store](const Request &request) {
        const qsizetype index = indexOfId(store->scheduledTasks(), request.pathParams.value(QStringLiteral("id")));
        if (index < 0)
            return scheduledTaskMissing();
        // Removal shifts the tasks behind it, so positions are looked up afresh for each request.
        store->scheduledTasks().removeAt(index);
        return Reply::empty();
    }));
}

} // namespace quorell::fake::demo
