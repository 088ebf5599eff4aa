#include "viewmodels/chat/ChatViewModel.h"

#include "models/timeline/ChatTimelineEntry.h"
#include "services/streaming/ChatStreamingManager.h"
#include "viewmodels/chat/ChatContext.h"

#include <utility>

namespace quorell {

ChatViewModel::ChatViewModel(Thread thread, Wyrle wyrle, QList<Role> roles, ChatViewModelDependencies dependencies,
    Services services, QObject *parent)
    : QObject(parent), m_context(std::make_unique<ChatContext>(*this, std::move(thread), std::move(wyrle),
                           std::move(roles), std::move(dependencies), std::move(services)))
{
    // Any number of session changes within one pass of the main loop make
    // one sync.
    connect(&m_context->services().streamingManager, &ChatStreamingManager::changed, this,
        [this] {
            m_context->scheduleStreamingSync();
            Q_EMIT liveSessionsChanged();
        });
}

ChatViewModel::~ChatViewModel() = default;

const Thread &ChatViewModel::thread() const { return m_context->thread(); }
const Wyrle &ChatViewModel::wyrle() const { return m_context->wyrle(); }
const QList<Role> &ChatViewModel::roles() const { return m_context->roles(); }
void ChatViewModel::setRoles(QList<Role> roles) { m_context->setRoles(std::move(roles)); }
const QList<WyrleMember> &ChatViewModel::wyrleMembers() const { return m_context->wyrleMembers(); }
void ChatViewModel::setWyrleMembers(QList<WyrleMember> members) { m_context->setWyrleMembers(std::move(members)); }
bool ChatViewModel::threadHasOtherPeople() const { return m_context->threadHasOtherPeople(); }
void ChatViewModel::setThreadHasOtherPeople(bool value) { m_context->setThreadHasOtherPeople(value); }
const ChatViewModelDependencies &ChatViewModel::dependencies() const { return m_context->dependencies(); }
const std::optional<WorkspaceAccountMutationContext> &ChatViewModel::messageCacheContext() const
{
    return m_context->messageCacheContext();
}

const std::optional<QString> &ChatViewModel::accountFirebaseUserID() const
{
    return m_context->accountFirebaseUserID();
}

void ChatViewModel::setOnPersistedMessages(std::function<void(const QList<ChatMessage> &)> callback)
{
    m_context->setOnPersistedMessages(std::move(callback));
}

std::optional<QString> ChatViewModel::currentUserId() const { return m_context->currentUserId(); }
bool ChatViewModel::isAgentSendBlocked() const { return m_context->isAgentSendBlocked(); }
std::shared_ptr<StreamingSession> ChatViewModel::currentSession() const { return m_context->currentSession(); }
TaskGroup &ChatViewModel::tasks() { return m_context->tasks(); }
const QList<ChatMessage> &ChatViewModel::messages() const { return m_context->messages(); }
void ChatViewModel::setMessages(QList<ChatMessage> messages) { m_context->setMessages(std::move(messages)); }
const QList<ThreadsAPI::ThreadEvent> &ChatViewModel::threadTimelineEvents() const
{
    return m_context->threadTimelineEvents();
}

QCoro::Task<bool> ChatViewModel::refreshTimeline(std::optional<QList<TurnsAPI::ActiveTurnSummary>> activeTurns, bool isAuthoritative)
{
    return m_context->refreshTimeline(std::move(activeTurns), isAuthoritative);
}

bool ChatViewModel::isInitialLoading() const { return m_context->isInitialLoading(); }
bool ChatViewModel::didLoadInitialMessages() const { return m_context->didLoadInitialMessages(); }
bool ChatViewModel::isLoadingMore() const { return m_context->isLoadingMore(); }
bool ChatViewModel::hasMoreMessages() const { return m_context->hasMoreMessages(); }
const std::optional<QString> &ChatViewModel::oldestMessageId() const { return m_context->oldestMessageId(); }
bool ChatViewModel::isPrependingMessages() const { return m_context->isPrependingMessages(); }
const std::optional<QString> &ChatViewModel::pendingScrollAnchorId() const
{
    return m_context->pendingScrollAnchorId();
}

void ChatViewModel::clearPendingScrollAnchor() { m_context->clearPendingScrollAnchor(); }
void ChatViewModel::setOpeningConversation(std::optional<Journeys::ConversationInterval> interval)
{
    m_context->setOpeningConversation(std::move(interval));
}

QCoro::Task<void> ChatViewModel::loadInitialMessages() { return m_context->loadInitialMessages(); }
QCoro::Task<MessagePageReloadOutcome> ChatViewModel::reloadLatestMessages(std::optional<ChatMessage> pending)
{
    return m_context->reloadLatestMessages(std::move(pending));
}

QCoro::Task<std::optional<QString>> ChatViewModel::loadMoreMessagesIfNeeded()
{
    return m_context->loadMoreMessagesIfNeeded();
}

bool ChatViewModel::isSending() const { return m_context->isSending(); }
const std::optional<QString> &ChatViewModel::streamSessionError() const { return m_context->streamSessionError(); }
void ChatViewModel::setStreamSessionError(std::optional<QString> text)
{
    m_context->setStreamSessionError(std::move(text));
}

void ChatViewModel::syncStreamingSession() { m_context->syncStreamingSession(); }
QCoro::Task<void> ChatViewModel::settleStreamingSession() { return m_context->settleStreamingSession(); }
QList<ChatTimelineEntry> ChatViewModel::timelineEntries(const QList<SystemStatusCardViewModel> &systemStatuses) const
{
    return m_context->timelineEntries(systemStatuses);
}

std::optional<TurnSteeringMode> ChatViewModel::turnSteeringMode() const { return m_context->turnSteeringMode(); }
std::optional<QString> ChatViewModel::liveAgentName() const { return m_context->liveAgentName(); }
std::optional<StreamingSession::RecoveredAnswer> ChatViewModel::clarificationRecovery() const
{
    return m_context->clarificationRecovery();
}

void ChatViewModel::resumePausedTurn()
{
    m_context->services().streamingManager.resumePausedTurn(m_context->thread().id);
}

void ChatViewModel::answerQuestion(const QString &answer)
{
    m_context->services().streamingManager.answerQuestion(m_context->thread().id, answer);
}

double ChatViewModel::deviceAhead() const { return m_context->services().streamingManager.deviceAhead(); }

const QString &ChatViewModel::messageText() const { return m_context->messageText(); }
void ChatViewModel::setMessageText(QString text) { m_context->setMessageText(std::move(text)); }
const std::optional<ChatMessage> &ChatViewModel::replyingTo() const { return m_context->replyingTo(); }
void ChatViewModel::setReplyingTo(std::optional<ChatMessage> message) { m_context->setReplyingTo(std::move(message)); }
const std::optional<QString> &ChatViewModel::workspaceEventError() const { return m_context->workspaceEventError(); }
void ChatViewModel::setWorkspaceEventError(std::optional<QString> text)
{
    m_context->setWorkspaceEventError(std::move(text));
}

bool ChatViewModel::showSteerPrompt() const { return m_context->showSteerPrompt(); }
void ChatViewModel::setShowSteerPrompt(bool value) { m_context->setShowSteerPrompt(value); }
const std::optional<QString> &ChatViewModel::pendingSteeredFromTurnId() const
{
    return m_context->pendingSteeredFromTurnId();
}

void ChatViewModel::setPendingSteeredFromTurnId(std::optional<QString> turnId)
{
    m_context->setPendingSteeredFromTurnId(std::move(turnId));
}

QCoro::Task<bool> ChatViewModel::sendMessage(QList<FileAttachmentDetail> attachments)
{
    return m_context->sendMessage(std::move(attachments));
}

bool ChatViewModel::isProcessingWorkspaceEvent() const { return m_context->isProcessingWorkspaceEvent(); }
void ChatViewModel::setIsProcessingWorkspaceEvent(bool value) { m_context->setIsProcessingWorkspaceEvent(value); }
QCoro::Task<void> ChatViewModel::submitVoiceCommand(QString audioFileId, std::optional<QString> expectedUserId, std::shared_ptr<StreamingSession> sessionAtStart)
{
    return m_context->submitVoiceCommand(std::move(audioFileId), std::move(expectedUserId), std::move(sessionAtStart));
}

const std::optional<Role> &ChatViewModel::currentRole() const { return m_context->currentRole(); }
const std::optional<QString> &ChatViewModel::chosenRoleId() const { return m_context->chosenRoleId(); }
void ChatViewModel::setChosenRoleId(std::optional<QString> roleId) { m_context->setChosenRoleId(std::move(roleId)); }
bool ChatViewModel::isAddressedToPeopleOnly(const QString &text) const
{
    return m_context->isAddressedToPeopleOnly(text);
}

std::optional<QString> ChatViewModel::addressedAgentId(const QString &text, const std::optional<ChatMessage> &replyTarget) const
{
    return m_context->addressedAgentId(text, replyTarget);
}

QCoro::Task<void> ChatViewModel::loadThreadAgentRole() { return m_context->loadThreadAgentRole(); }
void ChatViewModel::beginReply(const QString &messageId) { m_context->beginReply(messageId); }
QHash<QString, QString> ChatViewModel::recomputedReplyParentPreviews() const
{
    return m_context->recomputedReplyParentPreviews();
}

std::optional<ChatViewModel::SteeringTarget> ChatViewModel::steeringTarget(const std::optional<QString> &addressedRoleId) const
{
    return m_context->steeringTarget(addressedRoleId);
}

bool ChatViewModel::isResolvingFailureRetry() const { return m_context->isResolvingFailureRetry(); }
void ChatViewModel::retryFailedTurn(const FailedTurnRetryIdentity &identity, const std::optional<QString> &userId, const std::optional<QDateTime> &movedAt)
{
    m_context->retryFailedTurn(identity, userId, movedAt);
}

const std::optional<ThreadClaude> &ChatViewModel::claude() const { return m_context->claude(); }
const std::optional<ClaudeContext> &ChatViewModel::claudeContext() const { return m_context->claudeContext(); }
void ChatViewModel::chooseClaude(const ThreadClaude &settings) { m_context->chooseClaude(settings); }
void ChatViewModel::adoptClaude(const std::optional<ThreadClaude> &claude, const std::optional<QDateTime> &asOf)
{
    m_context->adoptClaude(claude, asOf);
}

void ChatViewModel::adoptClaudeContext(const std::optional<ClaudeContext> &context, const std::optional<QDateTime> &asOf)
{
    m_context->adoptClaudeContext(context, asOf);
}

const std::optional<ChatViewModel::LastHereLine> &ChatViewModel::lastHere() const { return m_context->lastHere(); }
void ChatViewModel::setLastHere(std::optional<LastHereLine> line) { m_context->setLastHere(std::move(line)); }
QCoro::Task<void> ChatViewModel::refreshLastHere(QDateTime lastVisit)
{
    return m_context->refreshLastHere(std::move(lastVisit));
}

const QSet<QString> &ChatViewModel::repliesInViewport() const { return m_context->repliesInViewport(); }
void ChatViewModel::setRepliesInViewport(QSet<QString> messageIds)
{
    m_context->setRepliesInViewport(std::move(messageIds));
}

void ChatViewModel::reportRenderedReplies(bool isVisible) { m_context->reportRenderedReplies(isVisible); }

} // namespace quorell
