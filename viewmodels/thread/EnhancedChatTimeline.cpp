/*
 * Turns what a user does on a timeline row into calls on the chat view model, the streaming
 * services or the callables in Dependencies, and works out what a row may show or offer. Little
 * state is held here: the expanded asset ids and two flags, which let rendered() start the
 * connected-apps load a single time. The rest is read afresh from the view model on each call. The
 * collapsed set made by collapsedAssetEntryIds() is handed back in by the caller, so assetRow(),
 * showsFullAssetCard() and rendered() should be given the same set within one rendering.
 */
#include "viewmodels/thread/EnhancedChatTimeline.h"

#include "models/chat/ChatMessage.h"
#include "models/chat/ThreadEvent.h"
#include "models/timeline/AssetTimelineCardViewModel.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "models/timeline/MessageBubbleViewModel.h"
#include "models/timeline/SystemStatusCardViewModel.h"
#include "models/workspace/WorkspaceTab.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/SendQueue.h"
#include "services/timeline/WorkspaceTimelineRendering.h"
#include "viewmodels/chat/ChatAttending.h"
#include "viewmodels/chat/ChatContext.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "services/streaming/TurnAnswerer.h"
#include "services/streaming/TurnStopper.h"

#include <QtCore/QPointer>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <variant>

namespace quorell {

namespace {

// An agent already posted a message in the user's place in the failed
// turn's run: running it again would answer twice.
bool timelineAgentAnsweredForUser(const FailedTurnRetryIdentity &identity, const QList<ThreadsAPI::ThreadEvent> &events)
{
    // An event counts when it is a "message.created" of the same thread and source turn, written
    // by an agent, with the payload role "user". An agent's ordinary reply in that turn has
    // another role and does not stand in the way of a retry.
    return std::any_of(events.cbegin(), events.cend(), [&](const ThreadsAPI::ThreadEvent &event) {
        if (event.threadId != identity.threadId || event.eventType != QLatin1String("message.created")
            || event.turnId.toOptional() != identity.sourceTurnId || event.authorType != QLatin1String("agent"))
            return false;
        const auto role = event.payload.constFind(QStringLiteral("role"));
        if (role == event.payload.cend())
            return false;
        // The payload value is a variant; a role that holds something other than a string gives
        // null here and counts as no match.
        const auto *text = std::get_if<QString>(&role->value);
        return text && *text == QLatin1String("user");
    });
}

} // namespace

EnhancedChatTimeline::EnhancedChatTimeline(ChatViewModel &chat, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_chat(chat)
    , m_dependencies(std::move(dependencies))
{
}

QSet<QString> EnhancedChatTimeline::collapsedAssetEntryIds(const QList<ChatTimelineEntry> &entries) const
{
    // The opening time is part of the dependencies and stays the same between renderings, so a
    // card is not folded merely because the screen has been open for long.
    return WorkspaceTimelineRendering::settledAssetEntryIds(entries, m_dependencies.openedAt);
}

EnhancedChatTimeline::AssetRow EnhancedChatTimeline::assetRow(const AssetTimelineCardViewModel &card,
    const QSet<QString> &collapsed) const
{
    // Deletion is tested first, so a deleted asset shows as deleted even if its id is in the
    // collapsed or the expanded set. After that an expansion beats folding: with card "a1" in both
    // sets the row goes on to the full card.
    if (card.proposalStatus == AssetProposalStatus::deleted)
        return AssetRow::deleted;
    if (collapsed.contains(card.id) && !m_expandedAssetEntryIds.contains(card.id))
        return AssetRow::collapsed;
    return card.proposalId ? AssetRow::proposalCard : AssetRow::discussionCard;
}

void EnhancedChatTimeline::expandAsset(const QString &entryId)
{
    // Inserting an id twice changes nothing, so a full card may report itself each time it comes
    // on screen. No signal is sent from here.
    m_expandedAssetEntryIds.insert(entryId);
}

bool EnhancedChatTimeline::showsFullAssetCard(const QList<ChatTimelineEntry> &entries,
    const QSet<QString> &collapsed) const
{
    return std::any_of(entries.cbegin(), entries.cend(), [&](const ChatTimelineEntry &entry) {
        const auto *card = entry.as<AssetTimelineCardViewModel>();
        return card && (!collapsed.contains(card->id) || m_expandedAssetEntryIds.contains(card->id));
    });
}

void EnhancedChatTimeline::rendered(const QList<ChatTimelineEntry> &entries, const QSet<QString> &collapsed)
{
    const bool showsFull = showsFullAssetCard(entries, collapsed);
    // The exchange comes first so that the flag follows each rendering, whichever test then
    // returns. For renderings with full card no, yes, no, yes, the load starts at the second; the
    // fourth is a change again but stops at the loaded flag.
    if (std::exchange(m_showsFullAssetCard, showsFull) == showsFull || !showsFull || m_hasLoadedConnectedApps)
        return;
    // Set before the task starts, so a rendering that arrives while the load runs cannot start a
    // second one. It is not cleared afterwards, so a failed load is not repeated either.
    m_hasLoadedConnectedApps = true;
    const QString wyrleId = m_chat.wyrle().id;
    // The callable and the wyrle id are captured by value: the load is for the wyrle shown at this
    // rendering, though the task starts later.
    m_tasks.startLater([load = m_dependencies.loadConnectedApps, wyrleId](CancellationToken) -> QCoro::Task<void> {
        co_await load(wyrleId);
    });
}

void EnhancedChatTimeline::showWorkTrace(const QString &turnId)
{
    WorkTraceTarget target{.threadId = m_chat.thread().id, .turnId = turnId};
    // The window's action wins when it is set. The sheet callable is called without a test, so it
    // has to be set whenever the window's action is empty.
    if (m_dependencies.openWorkTrace)
        m_dependencies.openWorkTrace(std::move(target));
    else
        m_dependencies.presentWorkTraceSheet(std::move(target));
}

void EnhancedChatTimeline::openDeepLink(const QString &url)
{
    if (m_dependencies.openInlineDeepLink)
        m_dependencies.openInlineDeepLink(url);
}

void EnhancedChatTimeline::openAssetsPage(const QString &assetId)
{
    m_dependencies.revealAsset(assetId);
    const QString wyrleId = m_chat.wyrle().id;
    // The tab id is built from the wyrle, "assets-w1" for wyrle "w1", so repeated calls for one
    // wyrle name the same tab.
    m_dependencies.openTab(
        WorkspaceTab(QStringLiteral("assets-") + wyrleId, WorkspaceTabType::assets(wyrleId), QStringLiteral("Assets")));
}

void EnhancedChatTimeline::openAssetInLibrary(const QString &assetId, const std::optional<QString> &assetWyrleId)
{
    // An asset without a wyrle id compares unequal to any id and therefore does not open.
    if (assetWyrleId == m_chat.wyrle().id)
        openAssetsPage(assetId);
}

void EnhancedChatTimeline::stopRunningTurn()
{
    ChatContext::get(m_chat).services().streamingManager.stopper().stopTurn(m_chat.thread().id);
    // Synced after the stop, so that the view model takes over the session as the stop left it.
    m_chat.syncStreamingSession();
}

bool EnhancedChatTimeline::canStop() const
{
    return m_dependencies.isTurnInFlight();
}

std::optional<QString> EnhancedChatTimeline::parentPreview(const MessageBubbleViewModel &message) const
{
    if (!message.origin->parentMessageId)
        return std::nullopt;
    // Kept in a local because the iterator below points into it and is read in the return.
    const QHash<QString, QString> previews = m_chat.recomputedReplyParentPreviews();
    const auto found = previews.constFind(*message.origin->parentMessageId);
    return found == previews.cend() ? std::nullopt : std::optional<QString>(*found);
}

void EnhancedChatTimeline::reply(const QString &messageId)
{
    m_chat.beginReply(messageId);
}

QCoro::Task<CreateTasksFromSourceResponse> EnhancedChatTimeline::createTasksAfterClose()
{
    // The co_return below is not reached, but it makes this function a coroutine: the exception is
    // stored in the task and reaches the caller at the await, as a failed request would, instead
    // of being thrown by the call itself.
    throw std::runtime_error("The thread was closed before its tasks were made.");
    co_return CreateTasksFromSourceResponse();
}

QCoro::Task<CreateTasksFromSourceResponse> EnhancedChatTimeline::createTasks(const MessageBubbleViewModel &message,
    QList<CreateTaskDraft> drafts) const
{
    // Not a coroutine: the callable is called now, so nothing of this part is
    // touched once the request is on its way.
    return m_dependencies.createTasksFromSource(message.threadId,
        CreateTasksFromSourceRequest{.sourceMessageId = message.messageId, .tasks = std::move(drafts)},
        m_chat.currentUserId());
}

std::optional<FailedTurnRetryIdentity> EnhancedChatTimeline::retryIdentity(const MessageBubbleViewModel &message) const
{
    if (!message.isError)
        return std::nullopt;
    const std::optional<QString> userId = m_chat.currentUserId();
    // A provider failure is tried first, and a lost worker only when that gives no identity.
    // Either one is then dropped if an agent has already answered in the user's place.
    std::optional<FailedTurnRetryIdentity> identity =
        FailedTurnRetryIdentity::forProviderFailure(message.messageId, m_chat.messages(), userId);
    if (!identity)
        identity = FailedTurnRetryIdentity::forLostWorker(message.messageId, m_chat.messages(), userId);
    if (identity && timelineAgentAnsweredForUser(*identity, m_chat.threadTimelineEvents()))
        return std::nullopt;
    return identity;
}

bool EnhancedChatTimeline::isRetryEnabled() const
{
    return !m_chat.isSending() && !m_chat.isResolvingFailureRetry();
}

void EnhancedChatTimeline::retry(const FailedTurnRetryIdentity &identity, const std::optional<QDateTime> &movedAt)
{
    m_chat.retryFailedTurn(identity, m_chat.currentUserId(), movedAt);
}

bool EnhancedChatTimeline::reportsVisibility(const MessageBubbleViewModel &message)
{
    return message.role == QLatin1String("assistant") && !message.isIntermediate;
}

void EnhancedChatTimeline::replyVisibilityChanged(const MessageBubbleViewModel &message, bool visible)
{
    // A bubble that does not report is removed even while visible, so an id does not linger when
    // its message turns out to be intermediate.
    const bool shown = visible && reportsVisibility(message);
    QSet<QString> inViewport = m_chat.attention().repliesInViewport();
    if (shown)
        inViewport.insert(message.messageId);
    else
        inViewport.remove(message.messageId);
    m_chat.attention().setRepliesInViewport(std::move(inViewport));
    // Reported after the new set is stored, so that the report sees this change.
    m_chat.attention().reportRenderedReplies(m_dependencies.isTimelineVisible());
}

bool EnhancedChatTimeline::canDismiss() const
{
    return !m_dependencies.turnCompletedWithoutReply();
}

void EnhancedChatTimeline::dismiss(const SystemStatusCardViewModel &card)
{
    // The same condition as canDismiss(), tested again because the state may have changed since
    // the row was drawn.
    if (m_dependencies.turnCompletedWithoutReply())
        return;
    const QString threadId = m_chat.thread().id;
    // The key ties the card to this thread, "local-stream-error-t1" for thread "t1". Such a card
    // can stand for a session error or a failed approval, so both are cleared; other cards go to
    // the screen's general dismissal.
    if (card.statusKey == QStringLiteral("local-stream-error-") + threadId) {
        m_chat.setStreamSessionError(std::nullopt);
        ChatContext::get(m_chat).services().streamingManager.answerer().dismissApprovalFailure(threadId);
        return;
    }
    m_dependencies.dismissCurrentError();
}

bool EnhancedChatTimeline::canResendUnsent(const SystemStatusCardViewModel &card) const
{
    return card.statusKey == QStringLiteral("local-stream-error-") + m_chat.thread().id
        && m_chat.canResendUnsentMessage();
}

void EnhancedChatTimeline::resendUnsent()
{
    m_chat.resendUnsentMessage();
}

QList<QueuedMessage> EnhancedChatTimeline::queuedMessages() const
{
    // A thread without queued messages gives an empty list, since value() falls back to a
    // default-constructed one.
    return ChatContext::get(m_chat).services().streamingManager.records().queuedMessages().value(m_chat.thread().id);
}

QString EnhancedChatTimeline::queuedAgentName() const
{
    return m_chat.liveAgentName().value_or(QStringLiteral("the agent"));
}

void EnhancedChatTimeline::editQueuedMessage(const QUuid &id)
{
    ChatContext::get(m_chat).services().sendQueue.editQueuedMessage(id, m_chat.thread().id);
}

void EnhancedChatTimeline::removeQueuedMessage(const QUuid &id)
{
    ChatContext::get(m_chat).services().sendQueue.removeQueuedMessage(id, m_chat.thread().id);
}

} // namespace quorell
