/*
 * Serves the Slack side of the demo from one in-memory state, seeded from a fixture and changed by
 * the requests. The route handlers share that state through a shared pointer, so a switch,
 * renewal, moved hold or answered mention shows in the next read. Routes under a wyrle pass the
 * sign-in check, then the wyrle check, before they touch the state. Answering a mention as "mine"
 * also hands a task and its message to the two callbacks the caller supplied.
 */
#include "tools/fakebackend/demo/SlackRoutes.h"

#include "tools/fakebackend/FakeBackend.h"
#include "tools/fakebackend/Fixtures.h"
#include "tools/fakebackend/demo/DemoStore.h"
#include "tools/fakebackend/demo/Records.h"
#include "tools/fakebackend/demo/SignedIn.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUuid>

#include <algorithm>
#include <functional>
#include <optional>

namespace quorell::fake::demo {

namespace {

// Answering lasts a week from its start or its last renewal.
constexpr int kSlackAnsweringDays = 7;

// These are the singular names used in the URL; the stored lists use the plural keys that holdsKey
// makes.
const QString kHoldKinds[] = {QStringLiteral("provider_account"), QStringLiteral("connected_app"),
    QStringLiteral("mcp_server")};

// A wyrle may be missing from answers, which answersOf reads as switched off. The mentions list
// only shrinks after seeding.
struct DemoSlack
{
    QJsonObject answers; // wyrle id to its answering state
    QJsonArray agents;
    QJsonArray mentions;
};

// Counts from the current time, not from the earlier expiry: a renewal on day 5 runs to day 12,
// not day 14.
QString expiryFromNow()
{
    return QDateTime::currentDateTimeUtc().addDays(kSlackAnsweringDays).toString(Qt::ISODate);
}

QString wyrleOf(const Request &request)
{
    return request.pathParams.value(QStringLiteral("wyrle_id"));
}

// Gives callers an object with "on" in it even for a wyrle that has no stored state, so a first
// switch-on needs no special case. The result is a copy; changes count only once they are inserted
// back into answers.
QJsonObject answersOf(const DemoSlack &slack, const QString &wyrleId)
{
    const QJsonValue state = slack.answers.value(wyrleId);
    return state.isObject() ? state.toObject() : QJsonObject{{QStringLiteral("on"), false}};
}

// Switching on keeps what the answers may use.
QJsonObject switched(const QJsonObject &state, bool on)
{
    // Only the holds survive switching off, and the expiry goes. When there are no holds the value
    // is undefined, and QJsonObject then leaves the key out.
    if (!on)
        return {{QStringLiteral("on"), false}, {QStringLiteral("holds"), state.value(QStringLiteral("holds"))}};
    // Starting from the whole old state brings back the holds kept while it was off. Switching on
    // again while already on simply restarts the week.
    QJsonObject next = state;
    next.insert(QStringLiteral("on"), true);
    next.insert(QStringLiteral("expires_at"), expiryFromNow());
    return next;
}

// The holds list of kind ("connected_app" is "connected_apps").
QString holdsKey(const QString &kind)
{
    return kind + u's';
}

// Moves the item between what answers may use and what the user removed.
Reply changeHold(DemoSlack &slack, const Request &request, bool holding)
{
    const QString wyrleId = wyrleOf(request);
    const QString kind = request.pathParams.value(QStringLiteral("kind"));
    const QString itemId = request.pathParams.value(QStringLiteral("item"));
    QJsonObject state = answersOf(slack, wyrleId);
    // Holds can change only while answering is on. This comes before the kind check, so a
    // switched-off wyrle gets 409 even for an unknown kind.
    if (!state.value(QStringLiteral("on")).toBool())
        return detail(QStringLiteral("Answer from Slack is off"), 409);
    if (std::find(std::begin(kHoldKinds), std::end(kHoldKinds), kind) == std::end(kHoldKinds))
        return detail(QStringLiteral("Unknown hold kind"), 422);
    QJsonObject holds = state.value(QStringLiteral("holds")).toObject();
    QJsonObject removed = holds.value(QStringLiteral("removed")).toObject();
    // The removed lists are nested inside holds under the same plural keys. Restoring a
    // "connected_app" moves it from removed.connected_apps to connected_apps; removing it goes the
    // other way.
    QJsonArray from = (holding ? removed : holds).value(holdsKey(kind)).toArray();
    QJsonArray to = (holding ? holds : removed).value(holdsKey(kind)).toArray();
    // An id that is not in the source list moves nothing, so repeating a request leaves the lists
    // as they are and still answers with the state.
    for (qsizetype i = 0; i < from.size(); ++i) {
        if (from[i][QStringLiteral("id")].toString() == itemId) {
            to.append(from.takeAt(i));
            break;
        }
    }
    (holding ? removed : holds).insert(holdsKey(kind), from);
    (holding ? holds : removed).insert(holdsKey(kind), to);
    // Qt's JSON objects are values, so the edited copies are put back from the inside out: removed
    // into holds, holds into the state, the state into answers.
    holds.insert(QStringLiteral("removed"), removed);
    state.insert(QStringLiteral("holds"), holds);
    slack.answers.insert(wyrleId, state);
    return Reply::json(state);
}

// Walks the signed-in user's wyrles rather than the stored answers, so states of other wyrles stay
// out of the list. The first agent is named for each entry, which requires a non-empty agents list
// as soon as one wyrle is on.
Reply answeringWyrles(const DemoSlack &slack, const DemoStore &store, const Request &request)
{
    QJsonArray answering;
    for (const QJsonValue &wyrle : store.wyrlesOf(signedInUid(store, request))) {
        const QString wyrleId = wyrle[QStringLiteral("id")].toString();
        const QJsonObject state = answersOf(slack, wyrleId);
        if (!state.value(QStringLiteral("on")).toBool())
            continue;
        answering.append(QJsonObject{{QStringLiteral("wyrle_id"), wyrleId},
            {QStringLiteral("wyrle_name"), wyrle[QStringLiteral("name")]},
            {QStringLiteral("expires_at"), state.value(QStringLiteral("expires_at"))},
            {QStringLiteral("agent_name"), slack.agents.first()[QStringLiteral("name")]}});
    }
    return Reply::json(answering);
}

// Without a wyrle id the whole list is returned; with one, only the mentions whose wyrle_id equals
// it.
Reply mentionsOf(const DemoSlack &slack, const std::optional<QString> &wyrleId)
{
    QJsonArray mentions;
    for (const QJsonValue &mention : slack.mentions) {
        if (!wyrleId || mention[QStringLiteral("wyrle_id")].toString() == *wyrleId)
            mentions.append(mention);
    }
    return Reply::json(QJsonObject{{QStringLiteral("mentions"), mentions}, {QStringLiteral("complete"), true}});
}

// The task "Mine" makes of a mention: titled with its message and linked to
// it in Slack, gathered from Slack for the user who answered.
QJsonObject demoMentionTask(const QJsonValue &mention, const QString &userId)
{
    // Taken once so that the created and updated times are equal on a new task.
    const QString now = nowStamp();
    QJsonObject payload{{QStringLiteral("stage"), QStringLiteral("backlog")},
        {QStringLiteral("source"), QStringLiteral("slack")}, {QStringLiteral("created_by"), userId}};
    // A mention without a string permalink still becomes a Slack-sourced task, only without the
    // link object.
    if (const QJsonValue permalink = mention[QStringLiteral("permalink")]; permalink.isString()) {
        payload.insert(QStringLiteral("slack"),
            QJsonObject{{QStringLiteral("url"), permalink},
                {QStringLiteral("channel_label"), mention[QStringLiteral("channel_label")]}});
    }
    return {{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
        {QStringLiteral("wyrle_id"), mention[QStringLiteral("wyrle_id")]},
        {QStringLiteral("title"), mention[QStringLiteral("text")].toString().trimmed()},
        {QStringLiteral("status"), QStringLiteral("open")}, {QStringLiteral("payload"), payload},
        {QStringLiteral("created_at"), now}, {QStringLiteral("updated_at"), now}};
}

// The mention named by the body's channel and timestamp leaves the list.
Reply answerMention(DemoSlack &slack, const SlackMentionTasks &made, const QString &userId, const Request &request)
{
    const QJsonObject body = request.json().object();
    // A missing or non-boolean "mine" is refused here, before the list is touched, because toBool
    // would quietly read it as false and drop the mention.
    if (!body.value(QStringLiteral("mine")).isBool())
        return detail(QStringLiteral("Invalid mention answer"), 422);
    for (qsizetype i = 0; i < slack.mentions.size(); ++i) {
        // Copied out of the array because the task is built from it after removeAt has taken the
        // entry away.
        const QJsonValue mention = slack.mentions[i];
        // Channel and timestamp are compared as JSON values, so a timestamp sent as a number does
        // not match one stored as a string. The wyrle comes from the path, not the body.
        if (mention[QStringLiteral("wyrle_id")].toString() == wyrleOf(request)
            && mention[QStringLiteral("channel_id")] == body.value(QStringLiteral("channel_id"))
            && mention[QStringLiteral("ts")] == body.value(QStringLiteral("ts"))) {
            // Removed for both answers, so answering the same mention again ends in the 404 below.
            slack.mentions.removeAt(i);
            if (!body.value(QStringLiteral("mine")).toBool())
                return Reply::json(QJsonObject{});
            const QJsonObject task = demoMentionTask(mention, userId);
            const QString taskId = task[QStringLiteral("id")].toString();
            // Stored before the task is added, under the same id, so the task's message can
            // already be read when the task appears. The text is kept untrimmed, unlike the title.
            made.keepMessage(taskId, mention[QStringLiteral("text")].toString());
            made.addTask(task);
            return Reply::json(QJsonObject{{QStringLiteral("task_id"), taskId}});
        }
    }
    return detail(QStringLiteral("Mention not found"), 404);
}

} // namespace

void serveSlackRoutes(FakeBackend &backend, const std::shared_ptr<DemoStore> &store, SlackMentionTasks made)
{
    const QJsonObject seed = fixture(QStringLiteral("demo/slack.json")).object();
    const auto slack = std::make_shared<DemoSlack>(DemoSlack{.answers = seed[QStringLiteral("answers")].toObject(),
        .agents = seed[QStringLiteral("agents")].toArray(),
        .mentions = seed[QStringLiteral("mentions")].toArray()});
    // Replaces the fixture's fixed expiry dates, which would otherwise fall into the past. keys()
    // returns a separate list, so inserting during the loop is fine.
    for (const QString &wyrleId : slack->answers.keys()) {
        QJsonObject state = slack->answers[wyrleId].toObject();
        state.insert(QStringLiteral("expires_at"), expiryFromNow());
        slack->answers.insert(wyrleId, state);
    }

    // Every route of one wyrle answers 404 for a wyrle the store lacks.
    const auto ofWyrle = [store, slack](std::function<Reply(DemoSlack &, const Request &)> handler) {
        return signedIn(store, [store, slack, handler](const Request &request) {
            return store->hasWyrle(wyrleOf(request)) ? handler(*slack, request) : wyrleNotFound();
        });
    };
    const QByteArray answersPath = "/api/v1/wyrles/{wyrle_id}/slack/answers";
    backend.on("GET", answersPath).always(ofWyrle([](DemoSlack &s, const Request &request) {
        return Reply::json(answersOf(s, wyrleOf(request)));
    }));
    // One pass registers the PUT routes that switch on or restore a hold, the other the DELETE
    // routes that switch off or remove one.
    for (const bool on : {true, false}) {
        backend.on(on ? "PUT" : "DELETE", answersPath).always(ofWyrle([on](DemoSlack &s, const Request &request) {
            s.answers.insert(wyrleOf(request), switched(answersOf(s, wyrleOf(request)), on));
            return Reply::json(answersOf(s, wyrleOf(request)));
        }));
        backend.on(on ? "PUT" : "DELETE", answersPath + "/holds/{kind}/{item}")
            .always(ofWyrle([on](DemoSlack &s, const Request &request) { return changeHold(s, request, on); }));
    }
    // Renewal needs answering to be on and moves only the expiry; unlike PUT, it never switches
    // on.
    backend.on("POST", answersPath + "/renew").always(ofWyrle([](DemoSlack &s, const Request &request) {
        QJsonObject state = answersOf(s, wyrleOf(request));
        if (!state.value(QStringLiteral("on")).toBool())
            return detail(QStringLiteral("Answer from Slack is off"), 409);
        state.insert(QStringLiteral("expires_at"), expiryFromNow());
        s.answers.insert(wyrleOf(request), state);
        return Reply::json(state);
    }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/slack/answer-agents")
        .always(ofWyrle([](DemoSlack &s, const Request &) { return Reply::json(s.agents); }));
    backend.on("GET", "/api/v1/slack/answers").always(signedIn(store, [store, slack](const Request &request) {
        return answeringWyrles(*slack, *store, request);
    }));

    // The reply for accounts with their own workspace is built once from an empty state, so it has
    // the same shape with no mentions. The other reply is built per request, as the list changes.
    backend.on("GET", "/api/v1/slack/mentions")
        .always(signedInToTheDemo(store, mentionsOf(DemoSlack(), std::nullopt),
            [slack](const Request &) { return mentionsOf(*slack, std::nullopt); }));
    backend.on("GET", "/api/v1/wyrles/{wyrle_id}/slack/mentions")
        .always(ofWyrle([](DemoSlack &s, const Request &request) { return mentionsOf(s, wyrleOf(request)); }));
    backend.on("POST", "/api/v1/wyrles/{wyrle_id}/slack/mentions")
        .always(ofWyrle([store, made = std::move(made)](DemoSlack &s, const Request &request) {
            return answerMention(s, made, store->userId(), request);
        }));
}

} // namespace quorell::fake::demo
