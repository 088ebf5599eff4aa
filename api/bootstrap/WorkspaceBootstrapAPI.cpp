#include "api/bootstrap/WorkspaceBootstrapAPI.h"

#include "api/client/APIClient.h"
#include "base/json/DescribedRecord.h"
#include "api/bootstrap/WorkspaceBootstrapAPIFields.h"
#include "base/json/JSONError.h"
#include "base/json/Reader.h"
#include "base/json/RepeatedRecords.h"

namespace quorell::WorkspaceBootstrapAPI {

namespace {

// Each id of the object maps to the elements under it that read, as
// readLists(lists, where) reads each of the object's values, where(i) saying
// where the i-th lies; a value that is no list gives that id an empty list,
// and anything but an object gives an empty map.
template <typename T, typename ReadLists>
QMap<QString, QList<T>> lossyListsById(const json::Reader &r, QAnyStringView key, ReadLists &&readLists)
{
    // Read where it lies: over the fast backend, Qt's object of the whole
    // reply would cost more than the records.
    const json::Value byId = r.member(key);
    if (!byId.isObject())
        return {};
    QList<QString> ids;
    QList<json::Value> lists;
    byId.forEachMember([&](const QString &id, const json::Value &list) {
        ids.append(id);
        lists.append(list.isArray() ? list : json::Value());
    });
    const json::Location where(json::Location::root(), key);
    QList<QList<T>> read = readLists(lists, [&where, &ids](qsizetype i) { return json::Location(where, ids.at(i)); });
    QMap<QString, QList<T>> result;
    for (qsizetype i = 0; i < ids.size(); ++i)
        result.insert(ids.at(i), std::move(read[i]));
    return result;
}

template <typename T>
QMap<QString, QList<T>> lossyListsById(const json::Reader &r, QAnyStringView key)
{
    return lossyListsById<T>(r, key, [](const QList<json::Value> &lists, const auto &where) {
        return json::readLists(lists,
            [&where](const json::Value &list, qsizetype i) { return json::lossyElements<T>(list, where(i)); });
    });
}

} // namespace

APIRequestSpec workspaceBootstrapSpec()
{
    return {.path = QStringLiteral("/auth/workspace-bootstrap"),
        .method = HTTPMethod::get,
        .policy = {.requiresAuth = true, .includeEncryptionKey = true, .decodeMode = APIDecodeMode::strict}};
}

QCoro::Task<QByteArray> fetchWorkspaceBootstrap(QString userId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = workspaceBootstrapSpec();
    APIClient::RequestOptions options = APIClient::RequestOptions::boundTo(std::move(userId));
    co_return co_await client.requestData(std::move(spec), std::move(options), std::move(token));
}

HubSummary HubSummary::fromJson(const json::Reader &r)
{
    return json::readFields<HubSummary>(r);
}
QJsonObject HubSummary::toJson() const
{
    return json::writeFields(*this);
}

Response Response::fromJson(const json::Reader &r)
{
    Response reply;
    reply.bootstrapVersion = r.valueOr<qint64>("bootstrap_version", 1);
    if (reply.bootstrapVersion < 2)
        throw json::JSONError::invalidValue(r.pathOf("bootstrap_version"),
            QStringLiteral("Workspace bootstrap v%1 is no longer supported").arg(reply.bootstrapVersion));
    reply.minimumBuild = r.tolerant<qint64>("minimum_build");
    reply.changesCursor = r.tolerant<qint64>("changes_cursor");
    reply.epoch = r.tolerant<QString>("epoch");
    reply.changesEnabled = r.tolerant<bool>("changes_enabled");
    reply.user = r.required<User>("user");
    try {
        reply.providerAccounts = r.required<QList<ProviderAccount>>("provider_accounts");
        reply.providerAccountsAreComplete = true;
    } catch (const json::JSONError &) {
        reply.providerAccounts = r.lossyList<ProviderAccount>("provider_accounts");
    }
    reply.wyrles = r.lossyList<Wyrle>("wyrles");
    // The recent threads repeat listed ones: a recent record the same as
    // its listed one is that value, not read a second time.
    json::RepeatedRecords<Thread> listedThreads("id");
    reply.threadsByWyrleId = lossyListsById<Thread>(r, "threads_by_wyrle_id",
        [&listedThreads](const QList<json::Value> &lists, const auto &where) {
            return listedThreads.keepLossyLists(lists, where);
        });
    reply.rolesByWyrleId = lossyListsById<Role>(r, "roles_by_wyrle_id");
    reply.membersByWyrleId = lossyListsById<WyrleMember>(r, "members_by_wyrle_id");
    if (const json::Value recent = r.member("recent_threads"); recent.isArray())
        reply.recentThreads =
            listedThreads.lossyElements(recent, json::Location(json::Location::root(), "recent_threads"));
    reply.messagesByThreadId = lossyListsById<ChatMessage>(r, "messages_by_thread_id");
    reply.activeTurns = r.lossyList<TurnsAPI::ActiveTurnSummary>("active_turns");
    reply.scheduledTasks = r.lossyList<ScheduledTask>("scheduled_tasks");
    try {
        reply.hubSummaryByWyrleId = r.required<QMap<QString, HubSummary>>("hub_summary_by_wyrle_id");
    } catch (const json::JSONError &) {
        reply.hubSummaryByWyrleId = {};
    }
    return reply;
}

} // namespace quorell::WorkspaceBootstrapAPI
