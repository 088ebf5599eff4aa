/*
 * Builds the requests behind the resource pickers of a wyrle's connected apps and sends them
 * through the caller's APIClient. Each fetch coroutine makes its spec with the matching spec
 * function, all of which share one builder, and then awaits the client. The decode mode in the
 * spec and the client call must agree: strictArray goes with requestArray, strict with request. A
 * resolved Figma link comes back as a choice, which addingFigmaLinkChoice can merge into a set of
 * resources. Nothing is kept between calls.
 */
#include "api/wyrles/WyrleResourcePickersAPI.h"

#include "api/client/APIClient.h"
#include "api/client/APIPath.h"
#include "api/wyrles/WyrleAppBindingsAPI.h"
#include "models/workspace/NotionDatabaseChoice.h"
#include "models/workspace/NotionPageList.h"
#include "models/workspace/SlackChannelList.h"
#include "base/json/Reader.h"
#include "base/json/Writer.h"

namespace quorell::WyrleConnectedAppsAPI {

namespace {

// The endpoint is joined as it stands, so it must begin with a slash and need no encoding. Only
// requiresAuth is set, which leaves the encryption key switches that WyrlesAPI sets at their
// defaults.
APIRequestSpec resourcePickerSpec(const QString &wyrleId, QLatin1StringView endpoint,
    const QList<QPair<QString, QString>> &query, HTTPMethod method = HTTPMethod::get,
    APIDecodeMode mode = APIDecodeMode::strict)
{
    return {.path = connectedAppsPath(wyrleId) + endpoint + percentEncodedQuery(query),
        .method = method,
        .policy = {.requiresAuth = true, .decodeMode = mode}};
}

QList<QPair<QString, QString>> accountQuery(const QString &expectedAccountId)
{
    return {{QStringLiteral("expected_account_id"), expectedAccountId}};
}

// The account comes first, then the text: "a1" and "road map" give the pairs
// expected_account_id=a1 and query=road map. Both are still raw here, because encoding happens
// once, in resourcePickerSpec.
QList<QPair<QString, QString>> searchQuery(const QString &expectedAccountId, const QString &query)
{
    return accountQuery(expectedAccountId) << QPair<QString, QString>(QStringLiteral("query"), query);
}

} // namespace

QJsonObject FigmaLinkBody::toJson() const
{
    json::Writer w;
    w.always("expected_account_id", expectedAccountId);
    w.always("link", link);
    return w.object();
}

// The kind is kept as the text received and not checked here, so an unfamiliar one is accepted and
// later counts as a file.
FigmaLinkChoice FigmaLinkChoice::fromJson(const json::Reader &r)
{
    return FigmaLinkChoice{
        .kind = r.required<QString>("kind"),
        .id = r.required<QString>("id"),
        .name = r.required<QString>("name"),
    };
}

// Takes no expected account, unlike the other GET specs here, so its query list is empty.
APIRequestSpec githubRepositoriesSpec(const QString &wyrleId)
{
    return resourcePickerSpec(wyrleId, QLatin1StringView("/github/repositories"), {}, HTTPMethod::get,
        APIDecodeMode::strictArray);
}

APIRequestSpec linearTeamsSpec(const QString &wyrleId, const QString &expectedAccountId)
{
    return resourcePickerSpec(wyrleId, QLatin1StringView("/linear/teams"), accountQuery(expectedAccountId),
        HTTPMethod::get, APIDecodeMode::strictArray);
}

APIRequestSpec slackChannelsSpec(const QString &wyrleId, const QString &expectedAccountId)
{
    return resourcePickerSpec(wyrleId, QLatin1StringView("/slack/channels"), accountQuery(expectedAccountId));
}

APIRequestSpec notionPagesSpec(const QString &wyrleId, const QString &expectedAccountId, const QString &query)
{
    return resourcePickerSpec(wyrleId, QLatin1StringView("/notion/pages"), searchQuery(expectedAccountId, query));
}

APIRequestSpec notionDatabasesSpec(const QString &wyrleId, const QString &expectedAccountId, const QString &query)
{
    return resourcePickerSpec(wyrleId, QLatin1StringView("/notion/databases"), searchQuery(expectedAccountId, query),
        HTTPMethod::get, APIDecodeMode::strictArray);
}

// The query is empty because the expected account travels in the FigmaLinkBody, which
// resolveFigmaLink hands to the client beside the spec.
APIRequestSpec resolveFigmaLinkSpec(const QString &wyrleId)
{
    return resourcePickerSpec(wyrleId, QLatin1StringView("/figma/resolve"), {}, HTTPMethod::post);
}

namespace {

// Serves both lists, so each entry type must have an id and a name and be makeable from those two
// alone. Only ids are compared: adding id "7" named "New" to a list that holds "7" named "Old"
// keeps "Old".
template <typename Entry>
void appendFigmaEntryOnce(std::optional<QList<Entry>> &list, const FigmaLinkChoice &choice)
{
    // Works on a copy in which an absent list counts as empty. The optional is written only after
    // an append, so a duplicate leaves it untouched and a first choice turns an absent list into
    // one of a single entry.
    QList<Entry> entries = list.value_or(QList<Entry>{});
    for (const Entry &entry : entries) {
        if (entry.id == choice.id)
            return;
    }
    entries.append(Entry{.id = choice.id, .name = choice.name});
    list = std::move(entries);
}

} // namespace

// The resources are taken by value, so the caller's own object stays as it was and the result has
// to be used. The kind is matched exactly: "Folder" would go to the files.
WyrleAppResources addingFigmaLinkChoice(WyrleAppResources resources, const FigmaLinkChoice &choice)
{
    if (choice.kind == QLatin1String("folder"))
        appendFigmaEntryOnce(resources.folders, choice);
    else
        appendFigmaEntryOnce(resources.files, choice);
    return resources;
}

// Strings are taken by value, here and in the coroutines below, because the coroutine frame then
// owns them while it is suspended. The client is held by reference and must outlive the task.
QCoro::Task<QStringList> fetchGitHubRepositories(QString wyrleId, APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = githubRepositoriesSpec(wyrleId);
    const QList<QString> names = co_await client.requestArray<QString>(std::move(spec), std::nullopt, std::move(token));
    co_return QStringList(names);
}

QCoro::Task<QList<WyrleAppResources::LinearTeam>> fetchLinearTeams(QString wyrleId, QString expectedAccountId,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = linearTeamsSpec(wyrleId, expectedAccountId);
    co_return co_await client.requestArray<WyrleAppResources::LinearTeam>(std::move(spec), std::nullopt,
        std::move(token));
}

QCoro::Task<SlackChannelList> fetchSlackChannels(QString wyrleId, QString expectedAccountId, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = slackChannelsSpec(wyrleId, expectedAccountId);
    co_return co_await client.request<SlackChannelList>(std::move(spec), {}, std::move(token));
}

QCoro::Task<FigmaLinkChoice> resolveFigmaLink(QString wyrleId, FigmaLinkBody body, APIClient &client,
    CancellationToken token)
{
    APIRequestSpec spec = resolveFigmaLinkSpec(wyrleId);
    co_return co_await client.request<FigmaLinkChoice>(std::move(spec), body, {}, std::move(token));
}

QCoro::Task<NotionPageList> fetchNotionPages(QString wyrleId, QString expectedAccountId, QString query,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = notionPagesSpec(wyrleId, expectedAccountId, query);
    co_return co_await client.request<NotionPageList>(std::move(spec), {}, std::move(token));
}

QCoro::Task<QList<NotionDatabaseChoice>> fetchNotionDatabases(QString wyrleId, QString expectedAccountId, QString query,
    APIClient &client, CancellationToken token)
{
    APIRequestSpec spec = notionDatabasesSpec(wyrleId, expectedAccountId, query);
    co_return co_await client.requestArray<NotionDatabaseChoice>(std::move(spec), std::nullopt, std::move(token));
}

} // namespace quorell::WyrleConnectedAppsAPI
