#include "viewmodels/chat/ChatContext.h"

#include "base/async/TaskGroup.h"
#include "models/chat/EnhancedChatMessage.h"
#include "models/timeline/ChatTimelineEntry.h"
#include "services/streaming/ChatStreamingManager.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatAttention.h"
#include "viewmodels/chat/ChatClaude.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatDisplayMessages.h"
#include "viewmodels/chat/ChatLivePrompts.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatPages.h"
#include "viewmodels/chat/ChatRetry.h"
#include "viewmodels/chat/ChatSessionSync.h"
#include "viewmodels/chat/ChatSteering.h"
#include "viewmodels/chat/ChatStopLines.h"
#include "viewmodels/chat/ChatTimeline.h"
#include "viewmodels/chat/ChatTimelineInput.h"
#include "viewmodels/chat/ChatVoiceCommands.h"

namespace quorell {

struct ChatContext::Parts
{
    Parts(ChatContext &vm, RunLoopObservers &runLoop)
        : messageList(vm), stopLines(vm), displayMessages(vm), timeline(vm), pages(vm), sessionSync(vm, runLoop),
          timelineInput(vm), livePrompts(vm), composer(vm), voiceCommands(vm), addressing(vm), steering(vm),
          retry(vm), claude(vm), attention(vm)
    {
    }

    ChatMessageList messageList;
    ChatStopLines stopLines;
    ChatDisplayMessages displayMessages;
    ChatTimeline timeline;
    ChatPages pages;
    ChatSessionSync sessionSync;
    ChatTimelineInput timelineInput;
    ChatLivePrompts livePrompts;
    ChatComposer composer;
    ChatVoiceCommands voiceCommands;
    ChatAddressing addressing;
    ChatSteering steering;
    ChatRetry retry;
    ChatClaude claude;
    ChatAttention attention;
    // Last, so that the tasks end before the parts they use.
    TaskGroup tasks;
};

ChatContext::ChatContext(ChatViewModel &facade, Thread thread, Wyrle wyrle, QList<Role> roles,
    ChatViewModelDependencies dependencies, ChatViewModel::Services services)
    : m_facade(facade), m_thread(std::move(thread)), m_wyrle(std::move(wyrle)), m_roles(std::move(roles)),
      m_dependencies(std::move(dependencies)), m_services(std::move(services)),
      m_messageCacheContext(m_dependencies.messageCacheContext()),
      m_accountFirebaseUserID(m_dependencies.currentFirebaseUserID()),
      m_parts(std::make_unique<Parts>(*this, m_services.runLoop))
{
}

// A page load still in flight when the screen goes ends the opening here,
// not when it returns: the journeys may have gone with the app by then.
ChatContext::~ChatContext()
{
    m_services.journeys.endOpenConversation(
        m_parts->pages.openingConversation(), Journeys::ConversationOutcome::left);
}

// --- context

const Thread &ChatContext::thread() const { return m_thread; }
const Wyrle &ChatContext::wyrle() const { return m_wyrle; }
const QList<Role> &ChatContext::roles() const { return m_roles; }
void ChatContext::setRoles(QList<Role> roles) { m_roles = std::move(roles); }
const QList<WyrleMember> &ChatContext::wyrleMembers() const { return m_wyrleMembers; }

void ChatContext::setWyrleMembers(QList<WyrleMember> members)
{
    if (m_wyrleMembers == members)
        return;
    m_wyrleMembers = std::move(members);
    notify(ChatViewModel::Field::wyrleMembers);
}

bool ChatContext::threadHasOtherPeople() const { return m_threadHasOtherPeople; }

void ChatContext::setThreadHasOtherPeople(bool value)
{
    if (m_threadHasOtherPeople == value)
        return;
    m_threadHasOtherPeople = value;
    notify(ChatViewModel::Field::threadHasOtherPeople);
}

const ChatViewModelDependencies &ChatContext::dependencies() const { return m_dependencies; }
const ChatViewModel::Services &ChatContext::services() const { return m_services; }
ChatStreamingManager &ChatContext::streamingManager() const { return m_services.streamingManager; }
AnalyticsService &ChatContext::analytics() const { return m_services.analytics; }

const std::optional<WorkspaceAccountMutationContext> &ChatContext::messageCacheContext() const
{
    return m_messageCacheContext;
}

const std::optional<QString> &ChatContext::accountFirebaseUserID() const { return m_accountFirebaseUserID; }

void ChatContext::setOnPersistedMessages(std::function<void(const QList<ChatMessage> &)> callback)
{
    m_onPersistedMessages = std::move(callback);
}

const std::function<void(const QList<ChatMessage> &)> &ChatContext::onPersistedMessages() const
{
    return m_onPersistedMessages;
}

std::optional<QString> ChatContext::currentUserId() const { return m_services.currentUserId(); }
bool ChatContext::isAgentSendBlocked() const { return m_services.isAgentSendBlocked(); }

std::shared_ptr<StreamingSession> ChatContext::currentSession() const
{
    return m_services.streamingManager.session(m_thread.id);
}

void ChatContext::notify(ChatViewModel::Field field) { Q_EMIT m_facade.changed(field); }
TaskGroup &ChatContext::tasks() { return m_parts->tasks; }

// --- messages and what awaits a page

const QList<ChatMessage> &ChatContext::messages() const { return m_parts->messageList.messages(); }
void ChatContext::setMessages(QList<ChatMessage> messages) { m_parts->messageList.setMessages(std::move(messages)); }

const QHash<QString, QString> &ChatContext::replyParentPreviews() const
{
    return m_parts->messageList.replyParentPreviews();
}

void ChatContext::setReplyParentPreviews(QHash<QString, QString> previews)
{
    m_parts->messageList.setReplyParentPreviews(std::move(previews));
}

const std::optional<ChatMessage> &ChatContext::pendingMessageAwaitingPage() const
{
    return m_parts->messageList.pendingMessageAwaitingPage();
}

const std::optional<ChatMessage> &ChatContext::completedMessageAwaitingPage() const
{
    return m_parts->messageList.completedMessageAwaitingPage();
}

void ChatContext::setCompletedMessageAwaitingPage(std::optional<ChatMessage> message)
{
    m_parts->messageList.setCompletedMessageAwaitingPage(std::move(message));
}

const QList<ChatMessage> &ChatContext::sentIntoRunAwaitingPage() const
{
    return m_parts->messageList.sentIntoRunAwaitingPage();
}

void ChatContext::setSentIntoRunAwaitingPage(QList<ChatMessage> messages)
{
    m_parts->messageList.setSentIntoRunAwaitingPage(std::move(messages));
}

void ChatContext::holdPendingMessageForPage(const std::optional<ChatMessage> &candidate)
{
    m_parts->messageList.holdPendingMessageForPage(candidate);
}

QList<ChatMessage> ChatContext::withMessagesAwaitingPage(const QList<ChatMessage> &page)
{
    return m_parts->messageList.withMessagesAwaitingPage(page);
}

void ChatContext::holdCompletedMessageForPage(const ChatMessage &message)
{
    m_parts->messageList.holdCompletedMessageForPage(message);
}

void ChatContext::dropRefusedPendingMessage() { m_parts->messageList.dropRefusedPendingMessage(); }
bool ChatContext::showCachedMessages() { return m_parts->messageList.showCachedMessages(); }

void ChatContext::reportPersistedMessages(const QList<ChatMessage> &messages)
{
    m_parts->messageList.reportPersistedMessages(messages);
}

// --- stop lines and settled state

void ChatContext::messagesDidChange()
{
    reconcileMessages();
    syncSessionSettledState();
}

void ChatContext::reconcileMessages() { m_parts->stopLines.reconcileMessages(); }
void ChatContext::syncSessionSettledState() { m_parts->stopLines.syncSessionSettledState(); }
ChatViewModel::StopRequests ChatContext::stopRequestedTurnIds() const { return m_parts->stopLines.stopRequestedTurnIds(); }

// --- the messages the timeline shows

QList<EnhancedChatMessage> ChatContext::timelineMessages() const { return m_parts->displayMessages.timelineMessages(); }

EnhancedChatMessage ChatContext::enhancedMessage(const ChatMessage &message) const
{
    return m_parts->displayMessages.enhancedMessage(message);
}

EnhancedChatMessage ChatContext::applyingMessageMarkers(EnhancedChatMessage decorated,
    const ChatMessage &message) const
{
    return m_parts->displayMessages.applyingMessageMarkers(std::move(decorated), message);
}

std::optional<QString> ChatContext::senderName(const ChatMessage &message) const
{
    return m_parts->displayMessages.senderName(message);
}

// --- timeline sources

const QList<TurnsAPI::ActiveTurnSummary> &ChatContext::activeTimelineTurns() const
{
    return m_parts->timeline.activeTimelineTurns();
}

const QList<ThreadsAPI::ThreadEvent> &ChatContext::threadTimelineEvents() const
{
    return m_parts->timeline.threadTimelineEvents();
}

const QList<TurnsAPI::ThreadActivityEvent> &ChatContext::threadTimelineActivityEvents() const
{
    return m_parts->timeline.threadTimelineActivityEvents();
}

const QSet<QString> &ChatContext::locallyCompletedTimelineTurnIds() const
{
    return m_parts->timeline.locallyCompletedTimelineTurnIds();
}

bool ChatContext::hasTriedThreadEvents() const { return m_parts->timeline.hasTriedThreadEvents(); }

bool ChatContext::activeTurnSnapshotIsAuthoritative() const
{
    return m_parts->timeline.activeTurnSnapshotIsAuthoritative();
}

qint64 ChatContext::timelineRefreshGeneration() const { return m_parts->timeline.timelineRefreshGeneration(); }
void ChatContext::raiseTimelineRefreshGeneration() { m_parts->timeline.raiseTimelineRefreshGeneration(); }

QCoro::Task<bool> ChatContext::refreshTimeline(std::optional<QList<TurnsAPI::ActiveTurnSummary>> activeTurns,
    bool isAuthoritative)
{
    return m_parts->timeline.refreshTimeline(std::move(activeTurns), isAuthoritative);
}

void ChatContext::markTimelineTurnCompletedLocally(const std::optional<QString> &turnId,
    const std::optional<QString> &agentRunId)
{
    m_parts->timeline.markTimelineTurnCompletedLocally(turnId, agentRunId);
}

bool ChatContext::isTimelineLoadCurrent(qint64 generation,
    const std::optional<WorkspaceAccountMutationContext> &context, const std::optional<QString> &expectedUserId) const
{
    return m_parts->timeline.isTimelineLoadCurrent(generation, context, expectedUserId);
}

bool ChatContext::canApplyTimelineRefresh(qint64 generation,
    const std::optional<WorkspaceAccountMutationContext> &context, const std::optional<QString> &expectedUserId,
    const std::optional<QString> &expectedPendingMessageId) const
{
    return m_parts->timeline.canApplyTimelineRefresh(generation, context, expectedUserId, expectedPendingMessageId);
}

// --- message pages and late messages

bool ChatContext::isInitialLoading() const { return m_parts->pages.isInitialLoading(); }
bool ChatContext::didLoadInitialMessages() const { return m_parts->pages.didLoadInitialMessages(); }
bool ChatContext::isLoadingMore() const { return m_parts->pages.isLoadingMore(); }
bool ChatContext::hasMoreMessages() const { return m_parts->pages.hasMoreMessages(); }
const std::optional<QString> &ChatContext::oldestMessageId() const { return m_parts->pages.oldestMessageId(); }
void ChatContext::setOldestMessageId(std::optional<QString> id) { m_parts->pages.setOldestMessageId(std::move(id)); }
bool ChatContext::isPrependingMessages() const { return m_parts->pages.isPrependingMessages(); }

const std::optional<QString> &ChatContext::pendingScrollAnchorId() const
{
    return m_parts->pages.pendingScrollAnchorId();
}

void ChatContext::clearPendingScrollAnchor() { m_parts->pages.clearPendingScrollAnchor(); }

void ChatContext::setOpeningConversation(std::optional<Journeys::ConversationInterval> interval)
{
    m_parts->pages.setOpeningConversation(std::move(interval));
}

const std::optional<Journeys::ConversationInterval> &ChatContext::openingConversation() const
{
    return m_parts->pages.openingConversation();
}

QCoro::Task<void> ChatContext::loadInitialMessages() { return m_parts->pages.loadInitialMessages(); }

QCoro::Task<MessagePageReloadOutcome> ChatContext::reloadLatestMessages(std::optional<ChatMessage> pending)
{
    return m_parts->pages.reloadLatestMessages(std::move(pending));
}

QCoro::Task<std::optional<QString>> ChatContext::loadMoreMessagesIfNeeded()
{
    return m_parts->pages.loadMoreMessagesIfNeeded();
}

QCoro::Task<void> ChatContext::loadMissingReplyParentPreviews()
{
    return m_parts->pages.loadMissingReplyParentPreviews();
}

void ChatContext::startLateMessageIfNeeded() { m_parts->pages.startLateMessageIfNeeded(); }

const std::optional<QString> &ChatContext::lateMessageRefusedHere() const
{
    return m_parts->pages.lateMessageRefusedHere();
}

// --- the live session

bool ChatContext::isSending() const { return m_parts->sessionSync.isSending(); }
int ChatContext::succeededTurns() const { return m_parts->sessionSync.succeededTurns(); }
const QList<AgentTask> &ChatContext::streamingTasks() const { return m_parts->sessionSync.streamingTasks(); }

const QString &ChatContext::reasoningLoadingMessage() const
{
    return m_parts->sessionSync.reasoningLoadingMessage();
}

void ChatContext::setReasoningLoadingMessage(QString text)
{
    m_parts->sessionSync.setReasoningLoadingMessage(std::move(text));
}

const std::optional<QString> &ChatContext::streamSessionError() const
{
    return m_parts->sessionSync.streamSessionError();
}

void ChatContext::setStreamSessionError(std::optional<QString> text)
{
    m_parts->sessionSync.setStreamSessionError(std::move(text));
}

void ChatContext::scheduleStreamingSync() { m_parts->sessionSync.scheduleStreamingSync(); }
void ChatContext::syncStreamingSession() { m_parts->sessionSync.syncStreamingSession(); }
void ChatContext::adoptCompletedStreamMessage() { m_parts->sessionSync.adoptCompletedStreamMessage(); }

std::optional<QString> ChatContext::agentDisplayName(const StreamingSession &session) const
{
    return m_parts->sessionSync.agentDisplayName(session);
}

QCoro::Task<void> ChatContext::settleStreamingSession() { return m_parts->sessionSync.settleStreamingSession(); }
void ChatContext::resetStreamingDisplay() { m_parts->sessionSync.resetStreamingDisplay(); }

// --- the timeline's input

QList<ChatTimelineEntry> ChatContext::timelineEntries(const QList<SystemStatusCardViewModel> &systemStatuses) const
{
    return m_parts->timelineInput.timelineEntries(systemStatuses);
}

std::optional<QString> ChatContext::idleSessionTurnId() const { return m_parts->timelineInput.idleSessionTurnId(); }

std::optional<ChatTimelineTurnInput> ChatContext::liveTurnInput() const
{
    return m_parts->timelineInput.liveTurnInput();
}

std::optional<ChatTimelineTurnInput> ChatContext::backendTurnForDisplay(std::optional<ChatTimelineTurnInput> turn,
    const std::optional<QString> &idleTurnId) const
{
    return m_parts->timelineInput.backendTurnForDisplay(std::move(turn), idleTurnId);
}

std::optional<ChatTimelineTurnInput> ChatContext::markingSettledTurn(std::optional<ChatTimelineTurnInput> turn,
    const QList<EnhancedChatMessage> &messages, bool checkSettled) const
{
    return m_parts->timelineInput.markingSettledTurn(std::move(turn), messages, checkSettled);
}

std::optional<QString> ChatContext::agentDisplayName(const std::optional<QString> &turnId) const
{
    return m_parts->timelineInput.agentDisplayName(turnId);
}

std::optional<QString> ChatContext::sessionAgentName(const StreamingSession &session) const
{
    return m_parts->timelineInput.sessionAgentName(session);
}

std::optional<LocalAgentPresence> ChatContext::localAgentPresence(const QString &turnId) const
{
    return m_parts->timelineInput.localAgentPresence(turnId);
}

bool ChatContext::agentsOffHere(const QString &turnId) const { return m_parts->timelineInput.agentsOffHere(turnId); }

// --- live turn prompts

std::optional<TurnSteeringMode> ChatContext::turnSteeringMode() const
{
    return m_parts->livePrompts.turnSteeringMode();
}

std::optional<QString> ChatContext::liveAgentName() const { return m_parts->livePrompts.liveAgentName(); }

std::optional<StreamingSession::RecoveredAnswer> ChatContext::clarificationRecovery() const
{
    return m_parts->livePrompts.clarificationRecovery();
}

// --- the composer

const QString &ChatContext::messageText() const { return m_parts->composer.messageText(); }
void ChatContext::setMessageText(QString text) { m_parts->composer.setMessageText(std::move(text)); }
const std::optional<ChatMessage> &ChatContext::replyingTo() const { return m_parts->composer.replyingTo(); }

void ChatContext::setReplyingTo(std::optional<ChatMessage> message)
{
    m_parts->composer.setReplyingTo(std::move(message));
}

const std::optional<QString> &ChatContext::workspaceEventError() const
{
    return m_parts->composer.workspaceEventError();
}

void ChatContext::setWorkspaceEventError(std::optional<QString> text)
{
    m_parts->composer.setWorkspaceEventError(std::move(text));
}

bool ChatContext::isSubmittingMessage() const { return m_parts->composer.isSubmittingMessage(); }
bool ChatContext::showSteerPrompt() const { return m_parts->composer.showSteerPrompt(); }
void ChatContext::setShowSteerPrompt(bool value) { m_parts->composer.setShowSteerPrompt(value); }

const std::optional<QString> &ChatContext::pendingSteeredFromTurnId() const
{
    return m_parts->composer.pendingSteeredFromTurnId();
}

void ChatContext::setPendingSteeredFromTurnId(std::optional<QString> turnId)
{
    m_parts->composer.setPendingSteeredFromTurnId(std::move(turnId));
}

QCoro::Task<bool> ChatContext::sendMessage(QList<FileAttachmentDetail> attachments)
{
    return m_parts->composer.sendMessage(std::move(attachments));
}

void ChatContext::restoreComposer(const QString &text, const std::optional<ChatMessage> &replyTarget)
{
    m_parts->composer.restoreComposer(text, replyTarget);
}

QCoro::Task<bool> ChatContext::postPeopleMessage(QString text, std::optional<QString> parentMessageId,
    QStringList attachmentIds)
{
    return m_parts->composer.postPeopleMessage(std::move(text), std::move(parentMessageId), std::move(attachmentIds));
}

QCoro::Task<void> ChatContext::addMentionedParticipants(QString text)
{
    return m_parts->composer.addMentionedParticipants(std::move(text));
}

// --- voice commands

bool ChatContext::isProcessingWorkspaceEvent() const { return m_parts->voiceCommands.isProcessingWorkspaceEvent(); }

void ChatContext::setIsProcessingWorkspaceEvent(bool value)
{
    m_parts->voiceCommands.setIsProcessingWorkspaceEvent(value);
}

QCoro::Task<void> ChatContext::submitVoiceCommand(QString audioFileId, std::optional<QString> expectedUserId,
    std::shared_ptr<StreamingSession> sessionAtStart)
{
    return m_parts->voiceCommands.submitVoiceCommand(std::move(audioFileId), std::move(expectedUserId),
        std::move(sessionAtStart));
}

void ChatContext::finishWorkspaceEvent(const QString &savedReasoning)
{
    m_parts->voiceCommands.finishWorkspaceEvent(savedReasoning);
}

// --- addressee, route and roles

const std::optional<Role> &ChatContext::currentRole() const { return m_parts->addressing.currentRole(); }
const std::optional<QString> &ChatContext::chosenRoleId() const { return m_parts->addressing.chosenRoleId(); }
void ChatContext::setChosenRoleId(std::optional<QString> roleId) { m_parts->addressing.setChosenRoleId(std::move(roleId)); }
bool ChatContext::isAddressedToPeopleOnly(const QString &text) const { return m_parts->addressing.isAddressedToPeopleOnly(text); }

std::optional<QString> ChatContext::addressedAgentId(const QString &text,
    const std::optional<ChatMessage> &replyTarget) const
{
    return m_parts->addressing.addressedAgentId(text, replyTarget);
}

TurnRoute ChatContext::turnRoute(const std::optional<QString> &roleId) const { return m_parts->addressing.turnRoute(roleId); }

std::optional<Role> ChatContext::sessionRole(const QString &id, const StreamingSession &session) const
{
    return m_parts->addressing.sessionRole(id, session);
}

QCoro::Task<void> ChatContext::loadThreadAgentRole() { return m_parts->addressing.loadThreadAgentRole(); }

std::optional<QString> ChatContext::knownRoleId(const std::optional<QString> &roleId) const
{
    return m_parts->addressing.knownRoleId(roleId);
}

std::optional<QString> ChatContext::agentRoleId(const ChatMessage &message) const
{
    return m_parts->addressing.agentRoleId(message);
}

std::optional<QString> ChatContext::lastAgentRoleId() const { return m_parts->addressing.lastAgentRoleId(); }
std::optional<QString> ChatContext::roleName(const QString &roleId) const { return m_parts->addressing.roleName(roleId); }
bool ChatContext::isFinalAnswer(const ChatMessage &message) const { return m_parts->addressing.isFinalAnswer(message); }
QStringList ChatContext::turnKeys(const ChatMessage &message) const { return m_parts->addressing.turnKeys(message); }

std::optional<QString> ChatContext::metadataString(const ChatMessage &message, const QString &key) const
{
    return m_parts->addressing.metadataString(message, key);
}

void ChatContext::beginReply(const QString &messageId) { m_parts->addressing.beginReply(messageId); }

QHash<QString, QString> ChatContext::recomputedReplyParentPreviews() const
{
    return m_parts->addressing.recomputedReplyParentPreviews();
}

// --- steering

std::optional<ChatViewModel::SteeringTarget> ChatContext::steeringTarget(
    const std::optional<QString> &addressedRoleId) const
{
    return m_parts->steering.steeringTarget(addressedRoleId);
}

std::optional<TurnRoute> ChatContext::steerableRoute() const { return m_parts->steering.steerableRoute(); }

QCoro::Task<bool> ChatContext::steerRunningTurn(QString text, QString runId, TurnRoute route)
{
    return m_parts->steering.steerRunningTurn(std::move(text), std::move(runId), route);
}

void ChatContext::startReplyFollow() { m_parts->steering.startReplyFollow(); }

// --- retrying a failed turn

bool ChatContext::isResolvingFailureRetry() const { return m_parts->retry.isResolvingFailureRetry(); }

void ChatContext::retryFailedTurn(const FailedTurnRetryIdentity &identity, const std::optional<QString> &userId,
    const std::optional<QDateTime> &movedAt)
{
    m_parts->retry.retryFailedTurn(identity, userId, movedAt);
}

bool ChatContext::isRetryStillCurrent(const std::optional<QDateTime> &movedAt,
    const FailedTurnRetryIdentity &identity) const
{
    return m_parts->retry.isRetryStillCurrent(movedAt, identity);
}

// --- Claude settings

const std::optional<ThreadClaude> &ChatContext::claude() const { return m_parts->claude.claude(); }
const std::optional<ThreadClaude> &ChatContext::savedClaude() const { return m_parts->claude.savedClaude(); }
int ChatContext::claudeRejections() const { return m_parts->claude.claudeRejections(); }
const std::optional<ClaudeContext> &ChatContext::claudeContext() const { return m_parts->claude.claudeContext(); }
void ChatContext::chooseClaude(const ThreadClaude &settings) { m_parts->claude.chooseClaude(settings); }

QCoro::Task<bool> ChatContext::saveClaudePick(ThreadClaude settings, int pick)
{
    return m_parts->claude.saveClaudePick(std::move(settings), pick);
}

QCoro::Task<void> ChatContext::reloadClaudeAfterSaves() { return m_parts->claude.reloadClaudeAfterSaves(); }

void ChatContext::adoptClaude(const std::optional<ThreadClaude> &claude, const std::optional<QDateTime> &asOf)
{
    m_parts->claude.adoptClaude(claude, asOf);
}

void ChatContext::adoptClaudeContext(const std::optional<ClaudeContext> &context,
    const std::optional<QDateTime> &asOf)
{
    m_parts->claude.adoptClaudeContext(context, asOf);
}

// --- last visit and replies on screen

const std::optional<ChatViewModel::LastHereLine> &ChatContext::lastHere() const { return m_parts->attention.lastHere(); }
void ChatContext::setLastHere(std::optional<ChatViewModel::LastHereLine> line) { m_parts->attention.setLastHere(std::move(line)); }
QCoro::Task<void> ChatContext::refreshLastHere(QDateTime lastVisit) { return m_parts->attention.refreshLastHere(std::move(lastVisit)); }
const QSet<QString> &ChatContext::repliesInViewport() const { return m_parts->attention.repliesInViewport(); }

void ChatContext::setRepliesInViewport(QSet<QString> messageIds)
{
    m_parts->attention.setRepliesInViewport(std::move(messageIds));
}

void ChatContext::reportRenderedReplies(bool isVisible) { m_parts->attention.reportRenderedReplies(isVisible); }

} // namespace quorell
