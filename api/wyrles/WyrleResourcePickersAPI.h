#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"
#include "models/workspace/WyrleAppResources.h"

#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QCoro/QCoroTask>

namespace quorell {

class APIClient;
struct NotionDatabaseChoice;
struct NotionPageList;
struct SlackChannelList;
namespace json {
class Reader;
}

// What an app bound to a wyrle offers to choose, asked through the bound
// account. Every request needs the ID token and nothing else, is a GET but the
// Figma link's POST, and goes below "/wyrles/" wyrle "/connected-apps";
// expectedAccountId is the account the caller expects the binding to use.
// Query values are encoded so no text can add a parameter, and are never
// dropped: an empty search text still sends "query=".
namespace WyrleConnectedAppsAPI {

// A pasted Figma link to resolve; both keys always written.
struct FigmaLinkBody
{
    QString expectedAccountId{};
    QString link{};

    QJsonObject toJson() const;
};

// What a Figma link names: a project when kind is "folder", else one file.
struct FigmaLinkChoice
{
    QString kind{};
    QString id{};
    QString name{};

    static FigmaLinkChoice fromJson(const json::Reader &r);
    bool operator==(const FigmaLinkChoice &) const = default;
};

// The Figma binding's resources with the choice added: a project to the
// folders, anything else to the files, at the end, unless its id is there.
WyrleAppResources addingFigmaLinkChoice(WyrleAppResources resources, const FigmaLinkChoice &choice);

// ".../github/repositories": strict array of repository names.
APIRequestSpec githubRepositoriesSpec(const QString &wyrleId);
// ".../linear/teams?expected_account_id=": strict array of Linear teams.
APIRequestSpec linearTeamsSpec(const QString &wyrleId, const QString &expectedAccountId);
// ".../slack/channels?expected_account_id=": strict SlackChannelList.
APIRequestSpec slackChannelsSpec(const QString &wyrleId, const QString &expectedAccountId);
// As whoever is signed in, each.
QCoro::Task<QStringList> fetchGitHubRepositories(QString wyrleId, APIClient &client, CancellationToken token = {});
QCoro::Task<QList<WyrleAppResources::LinearTeam>> fetchLinearTeams(QString wyrleId, QString expectedAccountId,
    APIClient &client, CancellationToken token = {});
QCoro::Task<SlackChannelList> fetchSlackChannels(QString wyrleId, QString expectedAccountId, APIClient &client,
    CancellationToken token = {});
// ".../notion/pages?expected_account_id=&query=": strict NotionPageList.
APIRequestSpec notionPagesSpec(const QString &wyrleId, const QString &expectedAccountId, const QString &query);
// As whoever is signed in.
QCoro::Task<NotionPageList> fetchNotionPages(QString wyrleId, QString expectedAccountId, QString query,
    APIClient &client, CancellationToken token = {});
// ".../notion/databases?expected_account_id=&query=": strict array of
// NotionDatabaseChoice.
APIRequestSpec notionDatabasesSpec(const QString &wyrleId, const QString &expectedAccountId, const QString &query);
// As whoever is signed in.
QCoro::Task<QList<NotionDatabaseChoice>> fetchNotionDatabases(QString wyrleId, QString expectedAccountId, QString query,
    APIClient &client, CancellationToken token = {});
// POST ".../figma/resolve" with a FigmaLinkBody: strict FigmaLinkChoice.
// A 404 means the account cannot open the link, a 422 that it is no Figma
// link, a 409 that a project needs a personal access token, that Figma
// refused the token, or that the binding moved to another account.
APIRequestSpec resolveFigmaLinkSpec(const QString &wyrleId);
// As whoever is signed in.
QCoro::Task<FigmaLinkChoice> resolveFigmaLink(QString wyrleId, FigmaLinkBody body, APIClient &client,
    CancellationToken token = {});

} // namespace WyrleConnectedAppsAPI

} // namespace quorell
