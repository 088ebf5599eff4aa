#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

class AccessibilityAnnouncer;
class AccountSession;
class APIClient;
class Clock;
class NotificationBus;
class ProviderAccountService;
class ProviderReadinessStore;
class RoleService;

// Moves the personal assistant, Ombry, to another AI connection the person
// chose: the connection is made available to Ombry's wyrle, a model on it is
// picked and Ombry's role is updated. Every request is sent for the
// session's user. A newer switch makes an older one fail with superseded at
// its next check, until the role was updated; the session's end ends every
// switch with Cancelled. Each account's session makes one. Main thread only.
class OmbryAccountSwitch final
{
public:
    struct Dependencies
    {
        APIClient &api;
        // The account's agents, through which Ombry is read and moved so
        // that their cached lists follow.
        RoleService &roles;
        AccountSession &session;
        // The account's connections, for the list read fresh.
        ProviderAccountService &providerAccounts;
        // The account's readiness, which counts the switches running and
        // notes a landed move.
        ProviderReadinessStore &readiness;
        NotificationBus &notifications;
        AccessibilityAnnouncer &announcer;
        Clock &clock;
    };

    explicit OmbryAccountSwitch(Dependencies dependencies);
    OmbryAccountSwitch(const OmbryAccountSwitch &) = delete;
    OmbryAccountSwitch &operator=(const OmbryAccountSwitch &) = delete;

    // Fails with OmbryAccountSwitchError (accountGone, noModel, superseded),
    // a backend call's error, or Cancelled once the session ended; steps done
    // on the backend stay done.
    QCoro::Task<void> switchAccount(QString accountId, CancellationToken token = {});

private:
    // Gives the display name of the connection's provider.
    QCoro::Task<QString> move(QString accountId, qint64 generation, CancellationToken token);
    void requireNewest(qint64 generation) const;

    Dependencies m_deps;
    qint64 m_generation = 0;
};

} // namespace quorell
