#include "app/PendingSessionCollaborators.h"

#include "platform/logging/LoggingCategory.h"
#include "services/place/PlaceStore.h"

namespace quorell {

namespace {

QUORELL_LOGGING_CATEGORY(lcSession, "session")

void notBuiltYet(const char *step)
{
    qCDebug(lcSession, "%s: not built yet", step);
}

} // namespace

void PendingSessionCollaborators::appStateResetForSignOut() { notBuiltYet("app state reset"); }

void PendingSessionCollaborators::loadOnboardingCompletion(const QString &)
{
    notBuiltYet("onboarding flag per user");
}

void PendingSessionCollaborators::pushBeginDeregistering() { notBuiltYet("push deregistering"); }
void PendingSessionCollaborators::pushResetForAccountChange() { notBuiltYet("push reset"); }

QCoro::Task<void> PendingSessionCollaborators::pushReportPresence(bool, QString, CancellationToken)
{
    notBuiltYet("presence report");
    co_return;
}

QCoro::Task<void> PendingSessionCollaborators::pushDisableDevice(QString)
{
    notBuiltYet("push device disable");
    co_return;
}

void PendingSessionCollaborators::pushEndDeregistering() { notBuiltYet("push registration"); }
void PendingSessionCollaborators::streamingResetForAccountChange() { notBuiltYet("streaming reset"); }
void PendingSessionCollaborators::workspaceStoreResetForAccountChange() { notBuiltYet("workspace store reset"); }
void PendingSessionCollaborators::waitingWorkReset() { notBuiltYet("waiting work reset"); }
void PendingSessionCollaborators::loadDiskSnapshotIfNeeded() { notBuiltYet("workspace disk snapshot"); }

QCoro::Task<bool> PendingSessionCollaborators::refreshBootstrap()
{
    notBuiltYet("workspace bootstrap");
    co_return false;
}

QCoro::Task<void> PendingSessionCollaborators::placeStoreFlush(CancellationToken token)
{
    co_await m_placeStore.flush(std::move(token));
}

void PendingSessionCollaborators::activityBadgeReset() { notBuiltYet("activity badge reset"); }
void PendingSessionCollaborators::invalidateProviderAccountCaches() { notBuiltYet("provider account caches"); }
void PendingSessionCollaborators::providerReadinessResetForSignOut() { notBuiltYet("provider readiness reset"); }
void PendingSessionCollaborators::providerReadinessActivate(const QString &) { notBuiltYet("provider readiness"); }
void PendingSessionCollaborators::clearSendApps() { notBuiltYet("connected-app send cache"); }
void PendingSessionCollaborators::localAgentAdvanceSyncDebounceGeneration() { notBuiltYet("local agent sync"); }

QCoro::Task<void> PendingSessionCollaborators::localAgentForgetAccount()
{
    notBuiltYet("local agent sign-out");
    co_return;
}

QCoro::Task<void> PendingSessionCollaborators::localAgentCloseGatewayClients()
{
    notBuiltYet("local agent gateways");
    co_return;
}

QCoro::Task<void> PendingSessionCollaborators::endHelperAccountSession(quint64)
{
    notBuiltYet("helper app session end");
    co_return;
}

} // namespace quorell
