#include "tools/fakebackend/demo/ScheduledTaskRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QDateTime>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

namespace quorell::fake::demo {

namespace {

Reply scheduledTaskMissing()
{
    return detail(QStringLiteral("Scheduled task not found"), 404);
}

Reply scheduledTaskList(const DemoStore &store, const Request &request)
{
    const bool includeInactive = QUrlQuery(QString::fromLatin1(request.query()))
                                     .queryItemValue(QStringLiteral("include_inactive")) == QLatin1String("true");
    QJsonArray listed;
    for (const QJsonValue &task : store.scheduledTasks()) {
        if (includeInactive || task[QStringLiteral("is_active")].toBool())
            listed.append(task);
    }
    return Reply::json(listed);
}

// Only the keys an update may carry are taken over.
Reply scheduledTaskUpdate(DemoStore &store, const Request &request)
{
    const qsizetype index = indexOfId(store.scheduledTasks(), request.pathParams.value(QStringLiteral("id")));
    if (index < 0)
        return scheduledTaskMissing();
    const QJsonObject changes = QJsonDocument::fromJson(request.body).object();
    QJsonObject task = store.scheduledTasks().at(index).toObject();
    for (const char *key : {"title", "prompt", "timezone", "schedule_type", "time_of_day", "days_of_week", "is_active",
             "agent_role_id"}) {
        const QString name = QString::fromLatin1(key);
        if (changes.contains(name))
            task.insert(name, changes.value(name));
    }
    task.insert(QStringLiteral("updated_at"), nowStamp());
    store.scheduledTasks().replace(index, task);
    return Reply::json(task);
}

Reply scheduledTaskDetail(const DemoStore &store, const Request &request)
{
    const qsizetype index = indexOfId(store.scheduledTasks(), request.pathParams.value(QStringLiteral("id")));
    if (index < 0)
        return scheduledTaskMissing();
    QJsonObject detailed = store.scheduledTasks().at(index).toObject();
    QJsonObject automation{{QStringLiteral("status"), detailed.value(QStringLiteral("automation_status")).toString(QStringLiteral("none"))}};
    if (detailed.contains(QStringLiteral("automation_expires_at")))
        automation.insert(QStringLiteral("expires_at"), detailed.value(QStringLiteral("automation_expires_at")));
    detailed.insert(QStringLiteral("automation"), automation);
    return Reply::json(detailed);
}

// The runs of the wyrle's automations after "since", from each one's last run;
// the demo keeps no longer history.
Reply automationRunsSince(const DemoStore &store, const Request &request)
{
    const QDateTime since = QDateTime::fromString(
        QUrlQuery(QString::fromLatin1(request.query())).queryItemValue(QStringLiteral("since"), QUrl::FullyDecoded),
        Qt::ISODateWithMs);
    if (!since.isValid())
        return detail(QStringLiteral("since must be an ISO 8601 time"), 400);
    const QString wyrleId = request.pathParams.value(QStringLiteral("wyrle_id"));
    QJsonArray runs;
    for (const QJsonValue &task : store.scheduledTasks()) {
        const QString lastRun = task[QStringLiteral("last_run_at")].toString();
        if (task[QStringLiteral("wyrle_id")].toString() != wyrleId || lastRun.isEmpty()
            || QDateTime::fromString(lastRun, Qt::ISODateWithMs) <= since)
            continue;
        QJsonObject run{{QStringLiteral("task_id"), task[QStringLiteral("id")]},
            {QStringLiteral("task_title"), task[QStringLiteral("title")]},
            {QStringLiteral("status"), task[QStringLiteral("last_run_status")].toString(QStringLiteral("completed"))},
            {QStringLiteral("time"), lastRun}};
        if (task[QStringLiteral("last_run_thread_id")].isString())
            run.insert(QStringLiteral("thread_id"), task[QStringLiteral("last_run_thread_id")]);
        runs.append(run);
    }
    return Reply::json(runs);
}

} // namespace

void serveScheduledTaskRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("GET", "/api/v1/scheduled-tasks").always(signedIn(store, [store](const Request &request) {
        return scheduledTaskList(*store, request);
    }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/automation-runs").always(signedIn(store, [store](const Request &request) {
        return automationRunsSince(*store, request);
    }));
    backend.on("PATCH", "/api/v1/scheduled-tasks/{id}").always(signedIn(store, [store](const Request &request) {
        return scheduledTaskUpdate(*store, request);
    }));
    backend.on("GET", "/api/v1/scheduled-tasks/{id}").always(signedIn(store, [store](const Request &request) {
        return scheduledTaskDetail(*store, request);
    }));
    backend.on("DELETE", "/api/v1/scheduled-tasks/{id}").always(signedIn(store, [store](const Request &request) {
        const qsizetype index = indexOfId(store->scheduledTasks(), request.pathParams.value(QStringLiteral("id")));
        if (index < 0)
            return scheduledTaskMissing();
        store->scheduledTasks().removeAt(index);
        return Reply::empty();
    }));
}

} // namespace quorell::fake::demo
