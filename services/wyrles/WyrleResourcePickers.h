#pragma once

#include "api/wyrles/WyrleResourcePickersAPI.h"
#include "base/async/Cancellation.h"
#include "models/workspace/NotionDatabaseChoice.h"
#include "models/workspace/NotionPageList.h"
#include "models/workspace/SlackChannelList.h"
#include "models/workspace/WyrleAppResources.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;

// What an app bound to a wyrle offers to choose, read through the account
// the wyrle is expected to use (accountId). Made in each account's session
// over its client, so each read goes for that account alone; the endpoint's
// failures reach the caller. An empty query lists the most recently edited.
class WyrleResourcePickers
{
public:
    explicit WyrleResourcePickers(APIClient &api)
        : m_api(api)
    {
    }
    WyrleResourcePickers(const WyrleResourcePickers &) = delete;
    WyrleResourcePickers &operator=(const WyrleResourcePickers &) = delete;

    QCoro::Task<QStringList> gitHubRepositories(QString wyrleId, CancellationToken token = {});
    QCoro::Task<QList<WyrleAppResources::LinearTeam>> linearTeams(QString wyrleId, QString accountId,
        CancellationToken token = {});
    QCoro::Task<SlackChannelList> slackChannels(QString wyrleId, QString accountId, CancellationToken token = {});
    QCoro::Task<NotionPageList> notionPages(QString wyrleId, QString accountId, QString query,
        CancellationToken token = {});
    QCoro::Task<QList<NotionDatabaseChoice>> notionDatabases(QString wyrleId, QString accountId, QString query,
        CancellationToken token = {});
    // What a pasted Figma link names, as the endpoint tells it.
    QCoro::Task<WyrleConnectedAppsAPI::FigmaLinkChoice> resolveFigmaLink(QString wyrleId, QString accountId,
        QString link, CancellationToken token = {});

private:
    APIClient &m_api;
};

} // namespace quorell
