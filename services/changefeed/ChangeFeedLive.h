#pragma once

#include "base/ref/OptionalRef.h"
#include "models/workspace/ProviderAccount.h"
#include "models/workspace/Thread.h"
#include "services/changefeed/ChangeFeedClient.h"
#include "services/roles/RoleNotifications.h"
#include "services/workspace/WaitingWork.h"

#include <QtCore/QDateTime>
#include <QtCore/QLatin1StringView>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace quorell {

class APIClient;
class Clock;
class InfoDictionary;
class NotificationBus;
class PlaceStore;
class SignedInAccount;
class UserDefaults;
class WorkspaceStore;

// The stores and services the live dependency record reaches, made by the
// composition root; all outlive the client. The callables stand for
// collaborators of features that are not wired yet: each default does
// without them (no session, nothing cached to drop, nothing to reload).
struct ChangeFeedClient::LiveCollaborators
{
    APIClient &api;
    // The signed-in account's workspace; none while signed out.
    const OptionalRef<WorkspaceStore> &workspace;
    // The signed-in account's waiting work; none while signed out.
    const OptionalRef<WaitingWork> &waitingWork;
    // The signed-in account's place; none while signed out.
    const OptionalRef<PlaceStore> &place;
    NotificationBus &notifications;
    UserDefaults &defaults;
    // The API base URL of the cursor key.
    const InfoDictionary &info;
    Clock &clock;
    // Who is signed in, asked at each call.
    const SignedInAccount &signedIn;

    // The streaming manager's live sessions, keyed by lower-cased thread id.
    WaitingWork::StreamingSessions streaming{};

    // The thread service: drops the user's cached thread lists of a wyrle,
    // with and without archived threads.
    std::function<void(const QString &firebaseUserId, const QString &wyrleId)> invalidateThreadLists =
        [](const QString &, const QString &) {};
    // Lists a wyrle's threads without archived ones, bypassing any cache,
    // bound to the user. None: straight from the backend.
    std::function<QCoro::Task<QList<Thread>>(QString wyrleId, QString firebaseUserId, CancellationToken token)>
        listWyrleThreads{};
    // The wyrle service: drops its cached wyrle lists.
    std::function<void()> invalidateWyrles = [] {};
    // The role service: drops and reloads a wyrle's agents; may fail.
    std::function<void(const QString &wyrleId)> invalidateRoles = [](const QString &) {};
    std::function<QCoro::Task<void>(QString wyrleId, CancellationToken token)> loadRoles =
        [](QString, CancellationToken) -> QCoro::Task<void> { co_return; };
    // The provider account service: drops its cache and lists the accounts
    // afresh (may fail); the readiness store announces them with the date
    // the listing was asked.
    std::function<void()> invalidateProviderAccounts = [] {};
    std::function<QCoro::Task<QList<ProviderAccount>>(CancellationToken token)> listProviderAccounts =
        [](CancellationToken) -> QCoro::Task<QList<ProviderAccount>> { co_return QList<ProviderAccount>(); };
    std::function<void(const QList<ProviderAccount> &accounts, const QDateTime &requestedAt)> postAccountsDidChange =
        [](const QList<ProviderAccount> &, const QDateTime &) {};
    // The activity service: drops the user's cached activity.
    std::function<void()> invalidateActivity = [] {};
    // The activity badge store: its forced refresh, the feed revision it
    // raises after an applied one, whether it is eligible to poll (it
    // follows the feed's eligibility), and the feed it re-applies after a
    // place refresh so that the badges show the fresh last-seen state.
    std::function<QCoro::Task<RefreshOutcome>(CancellationToken token)> refreshBadges =
        [](CancellationToken) -> QCoro::Task<RefreshOutcome> { co_return RefreshOutcome::applied; };
    std::function<void()> raiseBadgeFeedRevision = [] {};
    std::function<bool()> badgesEligible = [] { return true; };
    std::function<void(bool eligible)> setBadgesEligible = [](bool) {};
    std::function<void()> reapplyBadgeFeedAfterPlaceRefresh = [] {};
};

} // namespace quorell
