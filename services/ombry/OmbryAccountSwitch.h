#pragma once

#include "base/async/Cancellation.h"
#include "base/ref/OptionalRef.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace quorell {

class AccessibilityAnnouncer;
class APIClient;
class Clock;
class NotificationBus;
class ProviderAccountService;
class ProviderReadinessStore;
class RoleService;
class SignedInAccount;

// Moves the personal assistant, Ombry, to another AI connection the person
// chose: the connection is made available to Ombry's wyrle, a model on it is
// picked and Ombry's role is updated. Every request is bound to the user
// signed in when the switch started. A newer switch, or a change of user,
// makes an older switch fail with superseded at its next check; once the role
// was updated only a change of user does. The root's one switch outlives
// every call it serves. Main thread only.
class OmbryAccountSwitch final
{
public:
    struct Dependencies
    {
        APIClient &api;
        // The signed-in account's agents, through which Ombry is read and
        // moved so that their cached lists follow; none while signed out.
        const OptionalRef<RoleService> &roles;
        const SignedInAccount &signedIn;
        // The signed-in account's connections, for the list read fresh;
        // none while signed out.
        const OptionalRef<ProviderAccountService> &providerAccounts;
        // The signed-in account's readiness, which counts the switches
        // running and notes a landed move; none while signed out.
        const OptionalRef<ProviderReadinessStore> &readiness;
        NotificationBus &notifications;
        AccessibilityAnnouncer &announcer;
        Clock &clock;
    };

    explicit OmbryAccountSwitch(Dependencies dependencies);
    OmbryAccountSwitch(const OmbryAccountSwitch &) = delete;
    OmbryAccountSwitch &operator=(const OmbryAccountSwitch &) = delete;

    // Fails with OmbryAccountSwitchError (accountGone, noModel, superseded) or
    // a backend call's error; steps done on the backend stay done.
    QCoro::Task<void> switchAccount(QString accountId, CancellationToken token = {});

private:
    struct Started
    {
        qint64 generation = 0;
        std::optional<QString> userId;
    };

    // Gives the display name of the connection's provider.
    QCoro::Task<QString> move(QString accountId, Started started, CancellationToken token);
    bool isCurrent(const Started &started) const;
    void requireCurrent(const Started &started) const;

    Dependencies m_deps;
    qint64 m_generation = 0;
};

} // namespace quorell
