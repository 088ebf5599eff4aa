#pragma once

#include "api/client/APIRequestSpec.h"
#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QCoro/QCoroTask>

#include <functional>

namespace quorell {

class APIClient;
class NotificationBus;
struct ClaudeDontAskThreads;
struct ClaudeMacFolders;
struct ClaudeStandingPermissions;
struct ClaudeToolsAllowance;
struct ClaudeToolsChange;
struct WyrleProviderAccounts;

// A wyrle's outside connections: the AI connections (provider accounts) it
// uses and what the tools of a Claude connection may do in it. Every request
// needs the ID token and carries no extra headers; ids go into paths as one
// encoded segment each (an id that cannot throws invalidPathSegment).
namespace WyrleConnectedAppsAPI {

// "/wyrles/" + encoded wyrle id + "/provider-accounts".
QString providerAccountsPath(const QString &wyrleId);
// "/wyrles/" + encoded wyrle id + suffix ("/connected-apps", "/mcp-servers").
QString wyrleSubpath(const QString &wyrleId, QStringView suffix);

// What follows a successful add or remove: the provider account service
// drops every cached and in-flight account list, then "aiConnectionUseChanged"
// is posted, so an observer that reloads never gets a list from before.
struct AIConnectionUseFollowUp
{
    NotificationBus &notifications;
    std::function<void()> invalidateProviderAccounts;
};

// GET the provider accounts path, strict.
QCoro::Task<WyrleProviderAccounts> fetchProviderAccounts(QString wyrleId, APIClient &client,
    CancellationToken token = {});
// PUT (add) or DELETE (remove) providerAccountsPath + "/" + encoded account
// id, no body, an empty reply is success; then the follow-up. A failure
// leaves the cache alone and posts nothing. Bound to expectedUserId when given.
QCoro::Task<void> addProviderAccount(QString wyrleId, QString accountId, std::optional<QString> expectedUserId,
    AIConnectionUseFollowUp followUp, APIClient &client, CancellationToken token = {});
QCoro::Task<void> removeProviderAccount(QString wyrleId, QString accountId, std::optional<QString> expectedUserId,
    AIConnectionUseFollowUp followUp, APIClient &client, CancellationToken token = {});

// The Claude tools of one account in the wyrle, under
// providerAccountsPath + "/" + encoded account id + "/claude-tools"; all strict
// but the removal. Callers that read the allowance use
// ClaudeToolsAllowance::none() in place of a 404.
// GET, replying ClaudeToolsAllowance.
APIRequestSpec claudeToolsSpec(const QString &wyrleId, const QString &accountId);
// PUT with a ClaudeToolsChange, replying ClaudeToolsAllowance.
APIRequestSpec changeClaudeToolsSpec(const QString &wyrleId, const QString &accountId);
// GET ".../mac-folders", replying ClaudeMacFolders.
APIRequestSpec claudeMacFoldersSpec(const QString &wyrleId, const QString &accountId);
// GET ".../dont-ask-threads", replying ClaudeDontAskThreads.
APIRequestSpec claudeDontAskThreadsSpec(const QString &wyrleId, const QString &accountId);
// GET ".../always", replying ClaudeStandingPermissions; the account key goes
// along when it can be had.
APIRequestSpec claudeStandingPermissionsSpec(const QString &wyrleId, const QString &accountId);
// DELETE ".../always/" + encoded permission id; an empty reply is success.
APIRequestSpec removeClaudeStandingPermissionSpec(const QString &wyrleId, const QString &accountId,
    const QString &permissionId);

// The requests of the specs above, for whoever is signed in.
QCoro::Task<ClaudeToolsAllowance> fetchClaudeTools(QString wyrleId, QString accountId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<ClaudeToolsAllowance> changeClaudeTools(QString wyrleId, QString accountId, ClaudeToolsChange change,
    APIClient &client, CancellationToken token = {});
QCoro::Task<ClaudeMacFolders> fetchClaudeMacFolders(QString wyrleId, QString accountId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<ClaudeDontAskThreads> fetchClaudeDontAskThreads(QString wyrleId, QString accountId, APIClient &client,
    CancellationToken token = {});
QCoro::Task<ClaudeStandingPermissions> fetchClaudeStandingPermissions(QString wyrleId, QString accountId,
    APIClient &client, CancellationToken token = {});
QCoro::Task<void> removeClaudeStandingPermission(QString wyrleId, QString accountId, QString permissionId,
    APIClient &client, CancellationToken token = {});

} // namespace WyrleConnectedAppsAPI

} // namespace quorell
