#pragma once

#include "base/ref/OptionalRef.h"
#include "services/streaming/StreamingCollaborators.h"

#include <QtCore/QPointer>

#include <functional>

namespace quorell {

class AccessibilityAnnouncer;
class AppState;
class ProviderReadinessStore;
class PushNotificationService;
class SendQueue;
class ThreadService;
class WaitingWork;
class WorkspaceStore;

// The root's side of the streaming manager: the queue's calls go to the
// send queue once it is set (made after the manager), the thread on screen
// is the app state's, the away check and the reply notification offer are
// the push service's, agent sends are blocked while the provider readiness
// store says so, and the thread service's calls go to the signed-in
// account's (while nobody is signed in there are no saves, and the
// refreshes do nothing, logged at debug level). The workspace reads go to
// the workspace store, the waiting-work refresh to the waiting work,
// announcements to the announcer, and the application's state is the GUI application's. No composer send
// time is recorded and no skill is enabled.
class RootStreamingCollaborators final : public TurnQueueHandoff,
                                         public TurnStartContext,
                                         public TurnPresence,
                                         public ThreadRefreshes,
                                         public TurnWorkspaceLookup
{
public:
    // waitingWork, accountThreads: the signed-in account's waiting work and
    // thread service, none while signed out.
    // appState is read only after construction.
    RootStreamingCollaborators(const OptionalRef<WorkspaceStore> &workspace, const AppState &appState,
        const OptionalRef<WaitingWork> &waitingWork, AccessibilityAnnouncer &announcer, PushNotificationService &push,
        const OptionalRef<ProviderReadinessStore> &readiness,
        std::function<OptionalRef<ThreadService>()> accountThreads);

    // Where the queue's calls go from now on; none before, and none once it is gone.
    void setSendQueue(SendQueue &queue);
    // Each part the streaming manager reaches, all of them this.
    StreamingCollaborators parts() { return {*this, *this, *this, *this, *this}; }

    void continueQueueAfterTurn(const std::shared_ptr<StreamingSession> &session, const QString &threadId) override;
    void releaseSessionForQueue(const std::shared_ptr<StreamingSession> &session) override;
    QCoro::Task<void> requeueRefusedStart(QueuedMessage message, std::shared_ptr<StreamingSession> session,
        QString threadId) override;
    std::optional<QString> visibleThreadId() const override;
    bool applicationIsActive() const override;
    bool wasAway(const QDateTime &at) const override;
    void offerReplyNotifications(const QString &agentName) override;
    DraftsAPI::SentStamp takeSentStamp(const QString &threadId) override;
    std::optional<TaskHandle> pendingClaudeSave(const QString &threadId) const override;
    void invalidateThreadLists(const QString &uid, const std::optional<QString> &wyrleId) override;
    QCoro::Task<void> refreshWyrleThreadsAfterTurn(QString uid, QString wyrleId) override;
    QCoro::Task<void> refreshThreadMetadata(QString threadId) override;
    QCoro::Task<void> requestThreadMessagesRefresh(QString threadId) override;
    QCoro::Task<QString> enabledSkills(std::optional<QString> roleId) override;
    bool agentSendsBlocked() const override;
    void announce(const QString &text) override;
    std::optional<QString> wyrleIdForThread(const QString &threadId) const override;
    std::optional<QList<Role>> rolesOfWyrle(const QString &wyrleId) const override;
    std::optional<QString> defaultWyrleId() const override;
    std::optional<Thread> storedThread(const QString &threadId) const override;
    QCoro::Task<bool> refreshWaitingWork() override;

private:
    // The signed-in account's store; none while signed out.
    const OptionalRef<WorkspaceStore> &m_workspace;
    const AppState &m_appState;
    const OptionalRef<WaitingWork> &m_waitingWork;
    AccessibilityAnnouncer &m_announcer;
    PushNotificationService &m_push;
    // The signed-in account's readiness; none while signed out.
    const OptionalRef<ProviderReadinessStore> &m_readiness;
    std::function<OptionalRef<ThreadService>()> m_accountThreads;
    QPointer<SendQueue> m_sendQueue;
};

} // namespace quorell
