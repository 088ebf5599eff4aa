/*
 * Changes the plan, the held items and the grant status of scheduled tasks, and seeds those
 * details for one of them. Each handler finds the task by the id in the path, edits a copy of its
 * JSON and puts the copy back at the same index, since QJson values are not references into the
 * store. Plan and hold changes end in one shared step that stamps the task and answers its detail,
 * while a revoke sends its own short reply. The seeding needs its task to be in the store already.
 */
#include "tools/fakebackend/demo/AutomationDetailRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/ScheduledTaskRoutes.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace quorell::fake::demo {

namespace {

// The name is read as UTF-8 and may hold any text; id and provider are read as Latin-1 and are
// meant for plain ASCII. The id is what the {resource} part of a hold path is matched against.
QJsonObject demoGrantItem(const char *id, const char *name, const char *provider)
{
    return {{QStringLiteral("id"), QString::fromLatin1(id)}, {QStringLiteral("name"), QString::fromUtf8(name)},
        {QStringLiteral("provider"), QString::fromLatin1(provider)}};
}

// Without a note the key is left out altogether instead of being set to null or an empty string.
QJsonObject demoPlanStep(const char *tool, const char *note = nullptr)
{
    QJsonObject step{{QStringLiteral("tool"), QString::fromLatin1(tool)}};
    if (note)
        step.insert(QStringLiteral("note"), QString::fromUtf8(note));
    return step;
}

// A plan the demo "makes" from a description: its first line as the objective.
QJsonObject demoPlanFrom(const QString &prompt)
{
    // The trim comes before the split, so leading blank lines don't give an empty objective. For
    // example "\nCheck mail\nReply to Ann" gives the objective "Check mail", while
    // supporting_context keeps both lines.
    return {{QStringLiteral("objective"), prompt.trimmed().section(QLatin1Char('\n'), 0, 0)},
        {QStringLiteral("tool_plan"), QJsonArray{demoPlanStep("threads.search", "What the description asks about")}},
        {QStringLiteral("dynamic_params"), QJsonArray{}}, {QStringLiteral("supporting_context"), prompt.trimmed()}};
}

// Turns the singular kind of the path into the key of its list: "connected_app" becomes
// "connected_apps". The seeded lists must use these same keys.
QString demoHoldList(const QString &kind)
{
    return kind + QLatin1Char('s');
}

// Replaces the task at index with `changed`, stamped, and answers its detail.
Reply demoChangedAutomation(DemoStore &store, const Request &request, qsizetype index, QJsonObject changed)
{
    changed.insert(QStringLiteral("updated_at"), nowStamp());
    // The index must still be the one found for this request, so nothing may add or remove tasks
    // in between. The replace comes before the answer because the detail is made from the store
    // and the request, not from the changed copy.
    store.scheduledTasks().replace(index, changed);
    return scheduledTaskDetail(store, request);
}

// A prompt makes a whole new plan, while an objective changes only that one field of an existing
// plan. If the body has both as strings, the prompt wins and the objective is ignored. A body that
// is not a JSON object reads as empty and ends in the 422.
Reply demoExecutionSpecChange(DemoStore &store, const Request &request)
{
    const qsizetype index = indexOfId(store.scheduledTasks(), request.pathParams.value(QStringLiteral("id")));
    if (index < 0)
        return detail(QStringLiteral("Scheduled task not found"), 404);
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QJsonObject task = store.scheduledTasks().at(index).toObject();
    if (body.value(QStringLiteral("prompt")).isString()) {
        task.insert(QStringLiteral("execution_spec"), demoPlanFrom(body.value(QStringLiteral("prompt")).toString()));
    } else if (body.value(QStringLiteral("objective")).isString()) {
        QJsonObject spec = task.value(QStringLiteral("execution_spec")).toObject();
        // A task without a plan reads as an empty object here. It is refused, since an objective
        // alone would leave a plan with no steps.
        if (spec.isEmpty())
            return detail(QStringLiteral("This automation has no plan to change"), 409);
        // Only the objective is replaced; tool_plan, dynamic_params and supporting_context stay as
        // they were.
        spec.insert(QStringLiteral("objective"), body.value(QStringLiteral("objective")));
        task.insert(QStringLiteral("execution_spec"), spec);
    } else {
        return detail(QStringLiteral("objective or prompt is required"), 422);
    }
    return demoChangedAutomation(store, request, index, task);
}

// PUT puts a removed item back, DELETE takes a held one out.
Reply demoHoldChange(DemoStore &store, const Request &request, bool addBack)
{
    // Moves one item between the list of its kind in the holds and the list of the same name under
    // "removed". With the seeded task, a DELETE of Google Drive leaves connected_apps empty and
    // makes the removed list GitHub, Google Drive; a PUT of GitHub then moves it back into
    // connected_apps.
    const qsizetype index = indexOfId(store.scheduledTasks(), request.pathParams.value(QStringLiteral("id")));
    if (index < 0)
        return detail(QStringLiteral("Scheduled task not found"), 404);
    const QString kind = request.pathParams.value(QStringLiteral("kind"));
    // The kind becomes a key of the holds, so it is limited to the lists that hold items with ids.
    // Without this check "tool" would reach the "tools" list, which holds plain strings.
    if (kind != QLatin1String("provider_account") && kind != QLatin1String("connected_app")
        && kind != QLatin1String("mcp_server"))
        return detail(QStringLiteral("Unknown kind"), 404);
    QJsonObject task = store.scheduledTasks().at(index).toObject();
    QJsonObject holds = task.value(QStringLiteral("automation_holds")).toObject();
    QJsonObject removed = holds.value(QStringLiteral("removed")).toObject();
    // Both arrays are copies, and a missing list reads as empty. An item is looked for only in the
    // list it should leave, so putting back one that is already held is refused too.
    QJsonArray from = (addBack ? removed : holds).value(demoHoldList(kind)).toArray();
    QJsonArray to = (addBack ? holds : removed).value(demoHoldList(kind)).toArray();
    const qsizetype found = indexOfId(from, request.pathParams.value(QStringLiteral("resource")));
    if (found < 0) {
        return addBack ? detail(QStringLiteral("The wyrle doesn't have this turned on"), 409)
                       : detail(QStringLiteral("Not held"), 404);
    }
    // takeAt removes the item and returns it, so it is never in both lists. The two arrays must
    // then be written back into their objects, and each choice below has to mirror the one made
    // when reading.
    to.append(from.takeAt(found));
    (addBack ? removed : holds).insert(demoHoldList(kind), from);
    (addBack ? holds : removed).insert(demoHoldList(kind), to);
    // The removed object is a copy as well and goes back only now, after its list has been
    // updated; inserted earlier, it would still carry the old list.
    holds.insert(QStringLiteral("removed"), removed);
    task.insert(QStringLiteral("automation_holds"), holds);
    return demoChangedAutomation(store, request, index, task);
}

// Only the status and the time stamp change, so the plan and the holds stay on the task. A
// repeated revoke gives the same answer and just renews the stamp.
Reply demoGrantRevoke(DemoStore &store, const Request &request)
{
    const qsizetype index = indexOfId(store.scheduledTasks(), request.pathParams.value(QStringLiteral("id")));
    if (index < 0)
        return detail(QStringLiteral("Scheduled task not found"), 404);
    QJsonObject task = store.scheduledTasks().at(index).toObject();
    task.insert(QStringLiteral("automation_status"), QStringLiteral("revoked"));
    task.insert(QStringLiteral("updated_at"), nowStamp());
    store.scheduledTasks().replace(index, task);
    return Reply::json(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("revoked"), true}});
}

} // namespace

void serveAutomationDetailRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store)
{
    backend.on("PUT", "/api/v1/scheduled-tasks/{id}/execution-spec")
        .always(signedIn(store, [store](const Request &request) { return demoExecutionSpecChange(*store, request); }));
    backend.on("PUT", "/api/v1/scheduled-tasks/{id}/automation/holds/{kind}/{resource}")
        .always(signedIn(store, [store](const Request &request) { return demoHoldChange(*store, request, true); }));
    backend.on("DELETE", "/api/v1/scheduled-tasks/{id}/automation/holds/{kind}/{resource}")
        .always(signedIn(store, [store](const Request &request) { return demoHoldChange(*store, request, false); }));
    backend.on("POST", "/api/v1/scheduled-tasks/{id}/automation/revoke")
        .always(signedIn(store, [store](const Request &request) { return demoGrantRevoke(*store, request); }));
}

// Replaces both fields of the seeded task, so calling it again resets what the routes have
// changed. Without a task of this id it does nothing.
void seedDemoAutomationDetails(DemoStore &store)
{
    // A reference to the store's own array, so that the replace at the end reaches the store.
    QJsonArray &tasks = store.scheduledTasks();
    const qsizetype digest = indexOfId(tasks, QStringLiteral("e5f6a7b8-0001-4c00-8000-000000000001"));
    if (digest < 0)
        return;
    QJsonObject task = tasks.at(digest).toObject();
    task.insert(QStringLiteral("execution_spec"),
        QJsonObject{{QStringLiteral("objective"),
                        QStringLiteral("Sum up yesterday's threads and list what waits for me today.")},
            {QStringLiteral("tool_plan"),
                QJsonArray{demoPlanStep("threads.search", "Threads with replies since yesterday morning"),
                    demoPlanStep("tasks.list", "Open tasks due today"), demoPlanStep("memory.read")}},
            {QStringLiteral("dynamic_params"), QJsonArray{QStringLiteral("date")}},
            {QStringLiteral("supporting_context"),
                QStringLiteral("Keep it under ten lines; lead with anything urgent.")}});
    // The removed object repeats the three list keys that the hold routes can address, and GitHub
    // starts in it, so a PUT for it succeeds at once. The tools list has no such counterpart, as
    // no accepted kind leads to it.
    task.insert(QStringLiteral("automation_holds"),
        QJsonObject{{QStringLiteral("provider_accounts"),
                        QJsonArray{demoGrantItem("a1b2c3d4-0001-4e00-8000-000061020001", "Demo OpenAI", "openai")}},
            {QStringLiteral("connected_apps"),
                QJsonArray{demoGrantItem("a1b2c3d4-0002-4e00-8000-000061020002", "Google Drive", "google_drive")}},
            {QStringLiteral("mcp_servers"), QJsonArray{}},
            {QStringLiteral("tools"), QJsonArray{QStringLiteral("web_search"), QStringLiteral("memory")}},
            {QStringLiteral("removed"),
                QJsonObject{{QStringLiteral("provider_accounts"), QJsonArray{}},
                    {QStringLiteral("connected_apps"),
                        QJsonArray{demoGrantItem("a1b2c3d4-0003-4e00-8000-000061020003", "GitHub", "github")}},
                    {QStringLiteral("mcp_servers"), QJsonArray{}}}}});
    tasks.replace(digest, task);
}

} // namespace quorell::fake::demo
