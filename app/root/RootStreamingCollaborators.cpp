/*
 * Passes the streaming manager's questions and requests on to the app's services, holding little
 * more than references to them. Workspace, waiting work and readiness are seen through optional
 * holders, and the thread service through a getter called anew each time, so a call works with
 * whatever is there at that moment. When one of these is absent, questions get an empty or false
 * answer and thread refreshes become a log line. Calls meant for the send queue do nothing until
 * setSendQueue has been called.
 */
#include "app/root/RootStreamingCollaborators.h"

#include "models/workspace/Thread.h"
#include "models/workspace/Wyrle.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/appstate/AppState.h"
#include "services/notifications/PushNotificationService.h"
#include "services/providers/ProviderReadinessStore.h"
#include "services/streaming/SendQueue.h"
#include "services/streaming/StreamingLog.h"
#include "services/threads/ThreadService.h"
#include "services/workspace/WaitingWork.h"
#include "services/workspace/WorkspaceStore.h"

#include <QtGui/QGuiApplication>

namespace quorell {

namespace {

// Stands in for a thread-service call when the getter gives no service; step is the name of the
// skipped call as it appears in the log.
void streamingStepWithoutAccount(const char *step)
{
    qCDebug(lcStreaming, "%s: nobody signed in", step);
}

} // namespace

// The three OptionalRef arguments are bound as references to the caller's own holders, not copied.
// The holders must therefore outlive this object, and a service put in or taken out of them later
// is noticed without building this anew.
RootStreamingCollaborators::RootStreamingCollaborators(const OptionalRef<WorkspaceStore> &workspace,
    const AppState &appState, const OptionalRef<WaitingWork> &waitingWork, AccessibilityAnnouncer &announcer,
    PushNotificationService &push, const OptionalRef<ProviderReadinessStore> &readiness,
    std::function<OptionalRef<ThreadService>()> accountThreads)
    : m_workspace(workspace)
    , m_appState(appState)
    , m_waitingWork(waitingWork)
    , m_announcer(announcer)
    , m_push(push)
    , m_readiness(readiness)
    , m_accountThreads(std::move(accountThreads))
{
}

// Without a readiness store the answer is false, so being signed out does not by itself block a
// send.
bool RootStreamingCollaborators::agentSendsBlocked() const
{
    return m_readiness && m_readiness->agentSendsBlocked();
}

std::optional<QString> RootStreamingCollaborators::visibleThreadId() const
{
    return m_appState.visibleThreadId();
}

void RootStreamingCollaborators::setSendQueue(SendQueue &queue)
{
    // The QPointer does not own the queue and turns null when the queue is destroyed, which is why
    // each queue call tests it first. A second call here replaces the earlier queue.
    m_sendQueue = &queue;
}

void RootStreamingCollaborators::continueQueueAfterTurn(const std::shared_ptr<StreamingSession> &session,
    const QString &threadId)
{
    if (m_sendQueue)
        m_sendQueue->continueQueueAfterTurn(session, threadId);
}

void RootStreamingCollaborators::releaseSessionForQueue(const std::shared_ptr<StreamingSession> &session)
{
    // A release reaches the queue as an offscreen advance, with no thread id, unlike the
    // continuation after a turn.
    if (m_sendQueue)
        m_sendQueue->advanceQueueWhenOffscreen(session);
}

QCoro::Task<void> RootStreamingCollaborators::requeueRefusedStart(QueuedMessage message,
    std::shared_ptr<StreamingSession> session, QString threadId)
{
    // The arguments are taken by value so that this coroutine's frame owns them, then moved on to
    // the queue. With no queue the task simply completes and the message goes with the frame.
    if (m_sendQueue)
        co_await m_sendQueue->requeueRefusedStart(std::move(message), std::move(session), std::move(threadId));
}

bool RootStreamingCollaborators::applicationIsActive() const
{
    // Only the active state counts: Qt's inactive, hidden and suspended states all answer false,
    // even if a window can still be seen.
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool RootStreamingCollaborators::wasAway(const QDateTime &at) const
{
    return m_push.finishedWhileAway(at);
}

void RootStreamingCollaborators::offerReplyNotifications(const QString &agentName)
{
    m_push.offerNotifications(agentName);
}

// No composer records send times yet: the server keeps the draft.
DraftsAPI::SentStamp RootStreamingCollaborators::takeSentStamp(const QString &)
{
    DraftsAPI::SentStamp stamp;
    stamp.keepDraft = true;
    return stamp;
}

std::optional<TaskHandle> RootStreamingCollaborators::pendingClaudeSave(const QString &threadId) const
{
    // Fetched once and held in a local, so the test and the call concern the same service. An
    // empty result does not tell the caller whether a service was there.
    const OptionalRef<ThreadService> threads = m_accountThreads();
    return threads ? threads->pendingClaudeSave(threadId) : std::nullopt;
}

void RootStreamingCollaborators::invalidateThreadLists(const QString &uid, const std::optional<QString> &wyrleId)
{
    // The service takes the wyrle first and the user second, the reverse of this method's own
    // parameters.
    if (const OptionalRef<ThreadService> threads = m_accountThreads())
        threads->invalidateThreadLists(wyrleId, uid);
    else
        streamingStepWithoutAccount("thread list invalidation");
}

// The thread service's refreshes return at once and run in its own tasks,
// coalesced and as the user signed in when they begin.
QCoro::Task<void> RootStreamingCollaborators::refreshWyrleThreadsAfterTurn(QString, QString wyrleId)
{
    if (const OptionalRef<ThreadService> threads = m_accountThreads())
        threads->requestThreadListRefresh(wyrleId, std::nullopt);
    else
        streamingStepWithoutAccount("thread list refresh");
    // With no co_await in the body, this is what makes the function a coroutine and gives it a
    // task to return. Awaiting that task only means that the request was made, not that the list
    // has been refreshed.
    co_return;
}

QCoro::Task<void> RootStreamingCollaborators::refreshThreadMetadata(QString threadId)
{
    if (const OptionalRef<ThreadService> threads = m_accountThreads())
        threads->requestThreadMetadataRefresh(std::nullopt, threadId);
    else
        streamingStepWithoutAccount("thread metadata refresh");
    co_return;
}

QCoro::Task<void> RootStreamingCollaborators::requestThreadMessagesRefresh(QString threadId)
{
    if (const OptionalRef<ThreadService> threads = m_accountThreads())
        threads->requestMessagesRefresh(std::nullopt, threadId);
    else
        streamingStepWithoutAccount("thread messages refresh");
    co_return;
}

QCoro::Task<QString> RootStreamingCollaborators::enabledSkills(std::optional<QString>)
{
    co_return QString();
}

void RootStreamingCollaborators::announce(const QString &text)
{
    m_announcer.announce(text);
}

std::optional<QString> RootStreamingCollaborators::wyrleIdForThread(const QString &threadId) const
{
    // An unknown thread and a missing workspace store both come back as nullopt.
    return m_workspace ? m_workspace->contents().wyrleIdHoldingThread(threadId) : std::nullopt;
}

std::optional<QList<Role>> RootStreamingCollaborators::rolesOfWyrle(const QString &wyrleId) const
{
    if (!m_workspace)
        return std::nullopt;
    const QMap<QString, QList<Role>> &roles = m_workspace->contents().rolesByWyrleId();
    const auto found = roles.constFind(wyrleId);
    // A wyrle whose entry holds no roles gives an empty list, while a wyrle without an entry gives
    // nullopt. Reading the map with value() would lose that difference.
    return found == roles.cend() ? std::nullopt : std::optional<QList<Role>>(*found);
}

std::optional<QString> RootStreamingCollaborators::defaultWyrleId() const
{
    const std::optional<Wyrle> wyrle = m_workspace ? m_workspace->contents().defaultWyrle() : std::nullopt;
    return wyrle ? std::optional<QString>(wyrle->id) : std::nullopt;
}

// Works in two steps: find the wyrle that holds the thread, then scan that wyrle's list. For
// thread t2 in wyrle w1 holding t1 and t2, the first step gives w1, the loop passes t1 and returns
// a copy of t2.
std::optional<Thread> RootStreamingCollaborators::storedThread(const QString &threadId) const
{
    const std::optional<QString> wyrleId = wyrleIdForThread(threadId);
    if (!wyrleId)
        return std::nullopt;
    // A wyrle was found, so the account's store is there.
    for (const Thread &thread : m_workspace->contents().threadsByWyrleId().value(*wyrleId)) {
        if (thread.id == threadId)
            return thread;
    }
    // Reached when the wyrle lookup knows the thread but the wyrle's list does not have it;
    // value() gives an empty list if the wyrle has no entry at all.
    return std::nullopt;
}

QCoro::Task<bool> RootStreamingCollaborators::refreshWaitingWork()
{
    // Nothing waits for anyone while signed out.
    if (!m_waitingWork)
        co_return false;
    co_return co_await m_waitingWork->refresh();
}

} // namespace quorell
