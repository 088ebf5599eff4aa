#pragma once

#include "base/async/Cancellation.h"

#include <QtCore/QString>
#include <QCoro/QCoroTask>

namespace quorell {

// The app-wide services that a session change resets, adopts or asks, seen
// by the session service one step at a time. The session service decides
// the order of the steps; each service does its own step. Main thread only.
class SessionCollaborators
{
public:
    virtual ~SessionCollaborators() = default;

    // App state.
    virtual void appStateResetForSignOut() = 0;
    // Holds the unsent work of userId, whose session ended on its own, for
    // that person's next sign-in.
    virtual void appStateSetAsideWorkOf(const QString &userId) = 0;
    // Moves on at every sign-in and sign-out of the app state.
    virtual quint64 signInEpoch() const = 0;
    // Binds the onboarding flag to userId (reads that user's stored flag).
    virtual void loadOnboardingCompletion(const QString &userId) = 0;
    virtual bool hasCompletedOnboarding() const = 0;
    virtual void setHasCompletedOnboarding(bool completed) = 0;

    // Push notifications: while deregistering, nothing is registered.
    virtual void pushBeginDeregistering() = 0;
    virtual void pushResetForAccountChange() = 0;
    virtual QCoro::Task<void> pushReportPresence(bool foreground, QString accountId, CancellationToken token) = 0;
    // Applies a time limit of its own and never throws.
    virtual QCoro::Task<void> pushDisableDevice(QString accountId) = 0;
    // Leaves the deregistering state, forgets the last registration and
    // registers again for whoever is signed in.
    virtual void pushEndDeregistering() = 0;

    // Workspace. Deletes the workspace snapshots and stored wyrle avatars
    // kept on this computer; the account's store goes with its session.
    virtual void forgetWorkspaceFiles() = 0;
    // Loads the disk snapshot of the signed-in user once per launch.
    virtual void loadDiskSnapshotIfNeeded() = 0;
    // Whether the bootstrap delivered the workspace (and handed the user over).
    virtual QCoro::Task<bool> refreshBootstrap() = 0;
    virtual QCoro::Task<void> placeStoreFlush(CancellationToken token) = 0;

    // Local agent.
    virtual void localAgentAdvanceSyncDebounceGeneration() = 0;
    virtual QCoro::Task<void> localAgentForgetAccount() = 0;
    virtual QCoro::Task<void> localAgentCloseGatewayClients() = 0;

    // Asks the helper app to end the account session that carries stamp;
    // failures are its own.
    virtual QCoro::Task<void> endHelperAccountSession(quint64 stamp) = 0;
};

} // namespace quorell
