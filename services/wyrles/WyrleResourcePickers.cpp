/*
 * Lists what a wyrle's bound apps offer to choose from by forwarding each request to its endpoint
 * function with the account's client. Ids, queries and links are passed on as given, without
 * trimming or an emptiness check. Each method returns the endpoint's own task, so failures reach
 * the caller unchanged and nothing is cached here.
 */
#include "services/wyrles/WyrleResourcePickers.h"

namespace quorell {

// Unlike the other pickers, this one takes no account id, so the wyrle's id alone selects the
// repositories.
QCoro::Task<QStringList> WyrleResourcePickers::gitHubRepositories(QString wyrleId, CancellationToken token)
{
    return WyrleConnectedAppsAPI::fetchGitHubRepositories(std::move(wyrleId), m_api, std::move(token));
}

QCoro::Task<QList<WyrleAppResources::LinearTeam>> WyrleResourcePickers::linearTeams(QString wyrleId, QString accountId,
    CancellationToken token)
{
    return WyrleConnectedAppsAPI::fetchLinearTeams(std::move(wyrleId), std::move(accountId), m_api, std::move(token));
}

QCoro::Task<SlackChannelList> WyrleResourcePickers::slackChannels(QString wyrleId, QString accountId,
    CancellationToken token)
{
    return WyrleConnectedAppsAPI::fetchSlackChannels(std::move(wyrleId), std::move(accountId), m_api, std::move(token));
}

QCoro::Task<NotionPageList> WyrleResourcePickers::notionPages(QString wyrleId, QString accountId, QString query,
    CancellationToken token)
{
    return WyrleConnectedAppsAPI::fetchNotionPages(std::move(wyrleId), std::move(accountId), std::move(query), m_api,
        std::move(token));
}

QCoro::Task<QList<NotionDatabaseChoice>> WyrleResourcePickers::notionDatabases(QString wyrleId, QString accountId,
    QString query, CancellationToken token)
{
    return WyrleConnectedAppsAPI::fetchNotionDatabases(std::move(wyrleId), std::move(accountId), std::move(query),
        m_api, std::move(token));
}

QCoro::Task<WyrleConnectedAppsAPI::FigmaLinkChoice> WyrleResourcePickers::resolveFigmaLink(QString wyrleId,
    QString accountId, QString link, CancellationToken token)
{
    // The account id and the link travel together in the request body, while the wyrle's id stays
    // a separate argument.
    WyrleConnectedAppsAPI::FigmaLinkBody body{.expectedAccountId = std::move(accountId), .link = std::move(link)};
    return WyrleConnectedAppsAPI::resolveFigmaLink(std::move(wyrleId), std::move(body), m_api, std::move(token));
}

} // namespace quorell
