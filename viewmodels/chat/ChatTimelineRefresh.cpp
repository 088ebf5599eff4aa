// Reloading the timeline's three lists. Several refreshes may be in flight;
// only the newest applies anything, and only while the account it began
// with is still the one signed in. A wait that ends as cancelled is a
// superseded wait: it applies and reports nothing.
#include "viewmodels/chat/ChatTimeline.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "models/timeline/KeptThreadEvents.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSession.h"
#include "services/streaming/TurnAnswerer.h"
#include "viewmodels/chat/ChatLog.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatMessageMerging.h"
#include "viewmodels/chat/ChatMessagePredicates.h"
#include "viewmodels/chat/ChatStopLines.h"

#include <QtCore/QPointer>

#include <exception>

namespace quorell {

namespace {

// A null error means the wait ended normally, so it counts as not superseded and callers may pass
// their error unchecked.
bool isSupersededTimelineWait(const std::exception_ptr &error)
{
    return error && isCancellationError(error);
}

} // namespace

// Loads in a fixed order: active turns, events, then activity, with a currency check after each
// wait before anything is written. The result tells whether the events were loaded and applied:
// true even if the activity then fails or a newer refresh takes over during that last wait, false
// if the refresh ends earlier or the events fail.
QCoro::Task<bool> ChatTimeline::refreshTimeline(std::optional<QList<TurnsAPI::ActiveTurnSummary>> activeTurns,
    bool isAuthoritative)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    // Taking the capture raises the generation, so from here on the older refreshes still in
    // flight fail their next check.
    const RefreshCapture capture = beginRefresh();
    // The pointer is tested first: once the facade is gone, isRefreshCurrent must not be reached,
    // since it reads members of this object.
    const auto stillCurrent = [&] { return self && isRefreshCurrent(capture); };
    if (!stillCurrent())
        co_return false;
    const QString threadId = m_chat.thread().id;
    const ChatViewModelDependencies &dependencies = m_chat.dependencies();

    bool authoritativeEmpty = false;
    if (activeTurns) {
        m_activeTurnSnapshotIsAuthoritative = isAuthoritative;
        setActiveTimelineTurns(withoutCompletedTurns(*activeTurns));
        // Emptiness is judged on the list as given, before completed turns are filtered out. An
        // authoritative list of one turn that the filter drops shows no active turns but still
        // leaves this false, so no recovery is tried.
        authoritativeEmpty = isAuthoritative && activeTurns->isEmpty();
    } else {
        QList<TurnsAPI::ActiveTurnSummary> loaded;
        std::exception_ptr error;
        try {
            loaded = co_await dependencies.loadActiveTurns(threadId);
        } catch (...) {
            error = std::current_exception();
        }
        if (!stillCurrent() || isSupersededTimelineWait(error))
            co_return false;
        // A failed load also publishes an empty list, but marks it as not authoritative, so it
        // can't be taken for proof that no turn is running.
        m_activeTurnSnapshotIsAuthoritative = !error;
        setActiveTimelineTurns(error ? QList<TurnsAPI::ActiveTurnSummary>() : withoutCompletedTurns(loaded));
        if (error)
            qCInfo(lcChat) << "⚠️ Failed to load active turns for timeline";
        authoritativeEmpty = !error && loaded.isEmpty();
    }
    if (!stillCurrent())
        co_return false;

    // The canonical events come in pages; the reply that ends the paging
    // brings nothing that is kept. Of a long log the thread keeps only what
    // its readers read.
    QList<ThreadsAPI::ThreadEvent> events;
    std::exception_ptr eventsError;
    try {
        qint64 cursor = 0;
        for (;;) {
            ThreadsAPI::ThreadEventListResponse page =
                co_await guarded(self, dependencies.loadThreadEvents(threadId, cursor));
            // The cursor must rise for the loop to go on. If the request at 0 brings events and a
            // next position of 40, the second asks from 40; a reply that still says 40 ends the
            // loop, so a repeated position can't keep it running forever.
            if (page.events.isEmpty() || cursor >= page.nextAfterSequence)
                break;
            // The first page is kept as it came, not copied.
            if (events.isEmpty())
                events = std::move(page.events);
            else
                events.append(std::move(page.events));
            cursor = page.nextAfterSequence;
        }
        // Runs only once every page is in. If a later page fails, the pages already gathered are
        // not published.
        events = keptThreadEvents(std::move(events));
    } catch (...) {
        eventsError = std::current_exception();
    }
    if (!stillCurrent() || isSupersededTimelineWait(eventsError))
        co_return false;
    const bool eventsLoaded = !eventsError;
    if (eventsError) {
        qCInfo(lcChat) << "⚠️ Failed to load canonical timeline recovery state";
        // Only the first attempt reconciles the stop lines on failure. Later failures leave them
        // alone, and the events published earlier stay in place either way.
        if (!m_hasTriedThreadEvents) {
            m_hasTriedThreadEvents = true;
            m_chat.stopLines().reconcileMessages();
        }
    } else {
        m_hasTriedThreadEvents = true;
        m_notifier.assign(m_threadTimelineEvents, withoutCompletedTurns(events),
            ChatViewModel::Field::threadTimelineEvents);
        m_chat.stopLines().reconcileMessages();
        // Gets the events with those of completed turns still among them, unlike the published
        // list. It has to come before the recovery below, which moves the list away.
        m_chat.streamingManager().answerer().recordResolvedApprovals(events, threadId, capture.userId);
        // Recovery needs a trustworthy answer that no turn is active. This check also takes the
        // pending message id from the capture, which stillCurrent leaves out.
        if (authoritativeEmpty
            && canApplyTimelineRefresh(capture.generation, capture.context, capture.userId, capture.pendingMessageId)) {
            const RecoveryEnd end = co_await guarded(self, recoverLostWorkerFailure(std::move(events), capture));
            // loadActivity goes on below; returnLoaded ends with true, because the events are
            // already applied; stop ends with false.
            if (end != RecoveryEnd::loadActivity)
                co_return end == RecoveryEnd::returnLoaded;
        }
    }

    std::optional<TurnsAPI::ThreadActivityListResponse> activity;
    std::exception_ptr activityError;
    try {
        activity = co_await dependencies.loadThreadActivity(threadId, 0);
    } catch (...) {
        activityError = std::current_exception();
    }
    if (!stillCurrent() || isSupersededTimelineWait(activityError))
        co_return eventsLoaded;
    // A failed load keeps the activity published before, and the result still speaks for the
    // events alone.
    if (activity) {
        m_notifier.assign(m_threadTimelineActivityEvents, withoutCompletedTurns(activity->events),
            ChatViewModel::Field::threadTimelineActivityEvents);
    } else {
        qCInfo(lcChat) << "⚠️ Failed to load thread activity for timeline";
    }
    co_return eventsLoaded;
}

// Two refreshes started in a row from generation 5 capture 6 and 7, which makes the first one
// stale. No session gives no pending id at all, which is distinct from a session whose pending
// message has an empty id.
ChatTimeline::RefreshCapture ChatTimeline::beginRefresh()
{
    const std::shared_ptr<StreamingSession> session = m_chat.currentSession();
    return RefreshCapture{
        .generation = ++m_timelineRefreshGeneration,
        .context = m_chat.dependencies().messageCacheContext(),
        .userId = m_chat.currentUserId(),
        .pendingMessageId = session ? std::optional<QString>(session->pendingUserMessage.id) : std::nullopt,
    };
}

// The pending message id is left out on purpose of scope: a changed pending message doesn't stop
// the lists from being applied, only the recovery.
bool ChatTimeline::isRefreshCurrent(const RefreshCapture &capture) const
{
    return isTimelineLoadCurrent(capture.generation, capture.context, capture.userId);
}

// Events and capture are taken by value because the coroutine must own them across its wait.
QCoro::Task<ChatTimeline::RecoveryEnd> ChatTimeline::recoverLostWorkerFailure(QList<ThreadsAPI::ThreadEvent> events,
    RefreshCapture capture)
{
    const QPointer<ChatViewModel> self(&m_chat.facade());
    std::optional<ChatMessage> failure;
    std::exception_ptr error;
    try {
        failure = co_await guarded(self,
            ChatStreamingManager::lostWorkerFailureFromEvents(m_chat.thread().id, std::move(events),
                m_chat.dependencies().loadTurnState));
    } catch (...) {
        error = std::current_exception();
    }
    // A refresh whose screen went ends here too: the guard's Cancelled.
    if (isSupersededTimelineWait(error))
        co_return RecoveryEnd::stop;
    // An ordinary failure costs only the recovery; a refresh that is still current goes on to the
    // activity.
    if (error) {
        if (!isRefreshCurrent(capture))
            co_return RecoveryEnd::stop;
        qCInfo(lcChat) << "⚠️ Failed to load canonical timeline recovery state";
        co_return RecoveryEnd::loadActivity;
    }
    if (!canApplyTimelineRefresh(capture.generation, capture.context, capture.userId, capture.pendingMessageId))
        co_return RecoveryEnd::returnLoaded;
    // Also called when no failure was found, so that failure messages from an earlier recovery are
    // removed.
    applyLostWorkerRecovery(failure);
    co_return RecoveryEnd::loadActivity;
}

// Removes every lost-worker failure and then adds at most the one given, so repeated refreshes
// don't pile them up.
void ChatTimeline::applyLostWorkerRecovery(const std::optional<ChatMessage> &failure)
{
    QList<ChatMessage> kept;
    for (const ChatMessage &message : m_chat.messageList().messages()) {
        if (!isLostWorkerFailure(message))
            kept.append(message);
    }
    m_chat.messageList().setMessages(std::move(kept));
    m_chat.messagesDidChange();
    // The copy waiting for a page is dropped as well; otherwise the removed failure would still be
    // held there.
    if (const std::optional<ChatMessage> &held = m_chat.messageList().completedMessageAwaitingPage();
        held && isLostWorkerFailure(*held))
        m_chat.messageList().setCompletedMessageAwaitingPage(std::nullopt);
    if (failure) {
        m_chat.messageList().holdCompletedMessageForPage(*failure);
        // Merges into the list as just cleaned, not into the one read at the start.
        m_chat.messageList().setMessages(upsertMessage(*failure, m_chat.messageList().messages()));
        m_chat.messagesDidChange();
    }
    // Stored last, so the cache gets the final list. Without an account context nothing is stored.
    if (const std::optional<WorkspaceAccountMutationContext> &context = m_chat.messageCacheContext())
        m_chat.dependencies().storeMessages(m_chat.thread().id, m_chat.messageList().messages(), *context);
}

} // namespace quorell
