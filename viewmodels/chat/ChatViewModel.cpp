#include "viewmodels/chat/ChatViewModel.h"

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

struct ChatViewModel::Parts
{
    Parts(ChatViewModel &vm, RunLoopObservers &runLoop)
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

ChatViewModel::ChatViewModel(Thread thread, Wyrle wyrle, QList<Role> roles, ChatViewModelDependencies dependencies,
    Services services, QObject *parent)
    : QObject(parent), m_thread(std::move(thread)), m_wyrle(std::move(wyrle)), m_roles(std::move(roles)),
      m_dependencies(std::move(dependencies)), m_services(std::move(services)),
      m_messageCacheContext(m_dependencies.messageCacheContext()),
      m_accountFirebaseUserID(m_dependencies.currentFirebaseUserID()),
      m_parts(std::make_unique<Parts>(*this, m_services.runLoop))
{
    // Any number of session changes within one pass of the main loop make
    // one sync.
    connect(&m_services.streamingManager, &ChatStreamingManager::changed, this,
        [this] { m_parts->sessionSync.scheduleStreamingSync(); });
}

// A page load still in flight when the screen goes ends the opening here,
// not when it returns: the journeys may have gone with the app by then.
ChatViewModel::~ChatViewModel()
{
    m_services.journeys.endOpenConversation(
        m_parts->pages.openingConversation(), Journeys::ConversationOutcome::left);
}

// --- context

const Thread &ChatViewModel::thread() const { return m_thread; }
const Wyrle &ChatViewModel::wyrle() const { return m_wyrle; }
const QList<Role> &ChatViewModel::roles() const { return m_roles; }
void ChatViewModel::setRoles(QList<Role> roles) { m_roles = std::move(roles); }
const QList<WyrleMember> &ChatViewModel::wyrleMembers() const { return m_wyrleMembers; }

void ChatViewModel::setWyrleMembers(QList<WyrleMember> members)
{
    if (m_wyrleMembers == members)
        return;
    m_wyrleMembers = std::move(members);
    notify(Field::wyrleMembers);
}

bool ChatViewModel::threadHasOtherPeople() const { return m_threadHasOtherPeople; }

void ChatViewModel::setThreadHasOtherPeople(bool value)
{
    if (m_threadHasOtherPeople == value)
        return;
    m_threadHasOtherPeople = value;
    notify(Field::threadHasOtherPeople);
}

const ChatViewModelDependencies &ChatViewModel::dependencies() const { return m_dependencies; }
const ChatViewModel::Services &ChatViewModel::services() const { return m_services; }
ChatStreamingManager &ChatViewModel::streamingManager() const { return m_services.streamingManager; }
AnalyticsService &ChatViewModel::analytics() const { return m_services.analytics; }

const std::optional<WorkspaceAccountMutationContext> &ChatViewModel::messageCacheContext() const
{
    return m_messageCacheContext;
}

const std::optional<QString> &ChatViewModel::accountFirebaseUserID() const { return m_accountFirebaseUserID; }

void ChatViewModel::setOnPersistedMessages(std::function<void(const QList<ChatMessage> &)> callback)
{
    m_onPersistedMessages = std::move(callback);
}

const std::function<void(const QList<ChatMessage> &)> &ChatViewModel::onPersistedMessages() const
{
    return m_onPersistedMessages;
}

std::optional<QString> ChatViewModel::currentUserId() const { return m_services.currentUserId(); }
bool ChatViewModel::isAgentSendBlocked() const { return m_services.isAgentSendBlocked(); }

std::shared_ptr<StreamingSession> ChatViewModel::currentSession() const
{
    return m_services.streamingManager.session(m_thread.id);
}

void ChatViewModel::notify(Field field) { Q_EMIT changed(field); }
TaskGroup &ChatViewModel::tasks() { return m_parts->tasks; }

// --- messages and what awaits a page

const QList<ChatMessage> &ChatViewModel::messages() const { return m_parts->messageList.messages(); }
void ChatViewModel::setMessages(QList<ChatMessage> messages) { m_parts->messageList.setMessages(std::move(messages)); }

const QHash<QString, QString> &ChatViewModel::replyParentPreviews() const
{
    return m_parts->messageList.replyParentPreviews();
}

void ChatViewModel::setReplyParentPreviews(QHash<QString, QString> previews)
{
    m_parts->messageList.setReplyParentPreviews(std::move(previews));
}

const std::optional<ChatMessage> &ChatViewModel::pendingMessageAwaitingPage() const
{
    return m_parts->messageList.pendingMessageAwaitingPage();
}

const std::optional<ChatMessage> &ChatViewModel::completedMessageAwaitingPage() const
{
    return m_parts->messageList.completedMessageAwaitingPage();
}

void ChatViewModel::setCompletedMessageAwaitingPage(std::optional<ChatMessage> message)
{
    m_parts->messageList.setCompletedMessageAwaitingPage(std::move(message));
}

const QList<ChatMessage> &ChatViewModel::sentIntoRunAwaitingPage() const
{
    return m_parts->messageList.sentIntoRunAwaitingPage();
}

void ChatViewModel::setSentIntoRunAwaitingPage(QList<ChatMessage> messages)
{
    m_parts->messageList.setSentIntoRunAwaitingPage(std::move(messages));
}

void ChatViewModel::holdPendingMessageForPage(const std::optional<ChatMessage> &candidate)
{
    m_parts->messageList.holdPendingMessageForPage(candidate);
}

QList<ChatMessage> ChatViewModel::withMessagesAwaitingPage(const QList<ChatMessage> &page)
{
    return m_parts->messageList.withMessagesAwaitingPage(page);
}

void ChatViewModel::holdCompletedMessageForPage(const ChatMessage &message)
{
    m_parts->messageList.holdCompletedMessageForPage(message);
}

void ChatViewModel::dropRefusedPendingMessage() { m_parts->messageList.dropRefusedPendingMessage(); }
bool ChatViewModel::showCachedMessages() { return m_parts->messageList.showCachedMessages(); }

void ChatViewModel::reportPersistedMessages(const QList<ChatMessage> &messages)
{
    m_parts->messageList.reportPersistedMessages(messages);
}

// --- stop lines and settled state

void ChatViewModel::messagesDidChange()
{
    reconcileMessages();
    syncSessionSettledState();
}

void ChatViewModel::reconcileMessages() { m_parts->stopLines.reconcileMessages(); }
void ChatViewModel::syncSessionSettledState() { m_parts->stopLines.syncSessionSettledState(); }
ChatViewModel::StopRequests ChatViewModel::stopRequestedTurnIds() const { return m_parts->stopLines.stopRequestedTurnIds(); }

// --- the messages the timeline shows

QList<EnhancedChatMessage> ChatViewModel::timelineMessages() const { return m_parts->displayMessages.timelineMessages(); }

EnhancedChatMessage ChatViewModel::enhancedMessage(const ChatMessage &message) const
{
    return m_parts->displayMessages.enhancedMessage(message);
}

EnhancedChatMessage ChatViewModel::applyingMessageMarkers(EnhancedChatMessage decorated,
    const ChatMessage &message) const
{
    return m_parts->displayMessages.applyingMessageMarkers(std::move(decorated), message);
}

std::optional<QString> ChatViewModel::senderName(const ChatMessage &message) const
{
    return m_parts->displayMessages.senderName(message);
}

// --- timeline sources

const QList<TurnsAPI::ActiveTurnSummary> &ChatViewModel::activeTimelineTurns() const
{
    return m_parts->timeline.activeTimelineTurns();
}

const QList<ThreadsAPI::ThreadEvent> &ChatViewModel::threadTimelineEvents() const
{
    return m_parts->timeline.threadTimelineEvents();
}

const QList<TurnsAPI::ThreadActivityEvent> &ChatViewModel::threadTimelineActivityEvents() const
{
    return m_parts->timeline.threadTimelineActivityEvents();
}

const QSet<QString> &ChatViewModel::locallyCompletedTimelineTurnIds() const
{
    return m_parts->timeline.locallyCompletedTimelineTurnIds();
}

bool ChatViewModel::hasTriedThreadEvents() const { return m_parts->timeline.hasTriedThreadEvents(); }

bool ChatViewModel::activeTurnSnapshotIsAuthoritative() const
{
    return m_parts->timeline.activeTurnSnapshotIsAuthoritative();
}

qint64 ChatViewModel::timelineRefreshGeneration() const { return m_parts->timeline.timelineRefreshGeneration(); }
void ChatViewModel::raiseTimelineRefreshGeneration() { m_parts->timeline.raiseTimelineRefreshGeneration(); }

QCoro::Task<bool> ChatViewModel::refreshTimeline(std::optional<QList<TurnsAPI::ActiveTurnSummary>> activeTurns,
    bool isAuthoritative)
{
    return m_parts->timeline.refreshTimeline(std::move(activeTurns), isAuthoritative);
}

void ChatViewModel::markTimelineTurnCompletedLocally(const std::optional<QString> &turnId,
    const std::optional<QString> &agentRunId)
{
    m_parts->timeline.markTimelineTurnCompletedLocally(turnId, agentRunId);
}

bool ChatViewModel::isTimelineLoadCurrent(qint64 generation,
    const std::optional<WorkspaceAccountMutationContext> &context, const std::optional<QString> &expectedUserId) const
{
    return m_parts->timeline.isTimelineLoadCurrent(generation, context, expectedUserId);
}

bool ChatViewModel::canApplyTimelineRefresh(qint64 generation,
    const std::optional<WorkspaceAccountMutationContext> &context, const std::optional<QString> &expectedUserId,
    const std::optional<QString> &expectedPendingMessageId) const
{
    return m_parts->timeline.canApplyTimelineRefresh(generation, context, expectedUserId, expectedPendingMessageId);
}

// --- message pages and late messages

bool ChatViewModel::isInitialLoading() const { return m_parts->pages.isInitialLoading(); }
bool ChatViewModel::didLoadInitialMessages() const { return m_parts->pages.didLoadInitialMessages(); }
bool ChatViewModel::isLoadingMore() const { return m_parts->pages.isLoadingMore(); }
bool ChatViewModel::hasMoreMessages() const { return m_parts->pages.hasMoreMessages(); }
const std::optional<QString> &ChatViewModel::oldestMessageId() const { return m_parts->pages.oldestMessageId(); }
void ChatViewModel::setOldestMessageId(std::optional<QString> id) { m_parts->pages.setOldestMessageId(std::move(id)); }
bool ChatViewModel::isPrependingMessages() const { return m_parts->pages.isPrependingMessages(); }

const std::optional<QString> &ChatViewModel::pendingScrollAnchorId() const
{
    return m_parts->pages.pendingScrollAnchorId();
}

void ChatViewModel::clearPendingScrollAnchor() { m_parts->pages.clearPendingScrollAnchor(); }

void ChatViewModel::setOpeningConversation(std::optional<Journeys::ConversationInterval> interval)
{
    m_parts->pages.setOpeningConversation(std::move(interval));
}

const std::optional<Journeys::ConversationInterval> &ChatViewModel::openingConversation() const
{
    return m_parts->pages.openingConversation();
}

QCoro::Task<void> ChatViewModel::loadInitialMessages() { return m_parts->pages.loadInitialMessages(); }

QCoro::Task<MessagePageReloadOutcome> ChatViewModel::reloadLatestMessages(std::optional<ChatMessage> pending)
{
    return m_parts->pages.reloadLatestMessages(std::move(pending));
}

QCoro::Task<std::optional<QString>> ChatViewModel::loadMoreMessagesIfNeeded()
{
    return m_parts->pages.loadMoreMessagesIfNeeded();
}

QCoro::Task<void> ChatViewModel::loadMissingReplyParentPreviews()
{
    return m_parts->pages.loadMissingReplyParentPreviews();
}

void ChatViewModel::startLateMessageIfNeeded() { m_parts->pages.startLateMessageIfNeeded(); }

const std::optional<QString> &ChatViewModel::lateMessageRefusedHere() const
{
    return m_parts->pages.lateMessageRefusedHere();
}

// --- the live session

bool ChatViewModel::isSending() const { return m_parts->sessionSync.isSending(); }
int ChatViewModel::succeededTurns() const { return m_parts->sessionSync.succeededTurns(); }
const QList<AgentTask> &ChatViewModel::streamingTasks() const { return m_parts->sessionSync.streamingTasks(); }

const QString &ChatViewModel::reasoningLoadingMessage() const
{
    return m_parts->sessionSync.reasoningLoadingMessage();
}

void ChatViewModel::setReasoningLoadingMessage(QString text)
{
    m_parts->sessionSync.setReasoningLoadingMessage(std::move(text));
}

const std::optional<QString> &ChatViewModel::streamSessionError() const
{
    return m_parts->sessionSync.streamSessionError();
}

void ChatViewModel::setStreamSessionError(std::optional<QString> text)
{
    m_parts->sessionSync.setStreamSessionError(std::move(text));
}

void ChatViewModel::scheduleStreamingSync() { m_parts->sessionSync.scheduleStreamingSync(); }
void ChatViewModel::syncStreamingSession() { m_parts->sessionSync.syncStreamingSession(); }
void ChatViewModel::adoptCompletedStreamMessage() { m_parts->sessionSync.adoptCompletedStreamMessage(); }

std::optional<QString> ChatViewModel::agentDisplayName(const StreamingSession &session) const
{
    return m_parts->sessionSync.agentDisplayName(session);
}

QCoro::Task<void> ChatViewModel::settleStreamingSession() { return m_parts->sessionSync.settleStreamingSession(); }
void ChatViewModel::resetStreamingDisplay() { m_parts->sessionSync.resetStreamingDisplay(); }

// --- the timeline's input

QList<ChatTimelineEntry> ChatViewModel::timelineEntries(const QList<SystemStatusCardViewModel> &systemStatuses) const
{
    return m_parts->timelineInput.timelineEntries(systemStatuses);
}

std::optional<QString> ChatViewModel::idleSessionTurnId() const { return m_parts->timelineInput.idleSessionTurnId(); }

std::optional<ChatTimelineTurnInput> ChatViewModel::liveTurnInput() const
{
    return m_parts->timelineInput.liveTurnInput();
}

std::optional<ChatTimelineTurnInput> ChatViewModel::backendTurnForDisplay(std::optional<ChatTimelineTurnInput> turn,
    const std::optional<QString> &idleTurnId) const
{
    return m_parts->timelineInput.backendTurnForDisplay(std::move(turn), idleTurnId);
}

std::optional<ChatTimelineTurnInput> ChatViewModel::markingSettledTurn(std::optional<ChatTimelineTurnInput> turn,
    const QList<EnhancedChatMessage> &messages, bool checkSettled) const
{
    return m_parts->timelineInput.markingSettledTurn(std::move(turn), messages, checkSettled);
}

std::optional<QString> ChatViewModel::agentDisplayName(const std::optional<QString> &turnId) const
{
    return m_parts->timelineInput.agentDisplayName(turnId);
}

std::optional<QString> ChatViewModel::sessionAgentName(const StreamingSession &session) const
{
    return m_parts->timelineInput.sessionAgentName(session);
}

std::optional<LocalAgentPresence> ChatViewModel::localAgentPresence(const QString &turnId) const
{
    return m_parts->timelineInput.localAgentPresence(turnId);
}

bool ChatViewModel::agentsOffHere(const QString &turnId) const { return m_parts->timelineInput.agentsOffHere(turnId); }

// --- live turn prompts

std::optional<TurnSteeringMode> ChatViewModel::turnSteeringMode() const
{
    return m_parts->livePrompts.turnSteeringMode();
}

std::optional<QString> ChatViewModel::liveAgentName() const { return m_parts->livePrompts.liveAgentName(); }

std::optional<StreamingSession::RecoveredAnswer> ChatViewModel::clarificationRecovery() const
{
    return m_parts->livePrompts.clarificationRecovery();
}

// --- the composer

const QString &ChatViewModel::messageText() const { return m_parts->composer.messageText(); }
void ChatViewModel::setMessageText(QString text) { m_parts->composer.setMessageText(std::move(text)); }
const std::optional<ChatMessage> &ChatViewModel::replyingTo() const { return m_parts->composer.replyingTo(); }

void ChatViewModel::setReplyingTo(std::optional<ChatMessage> message)
{
    m_parts->composer.setReplyingTo(std::move(message));
}

const std::optional<QString> &ChatViewModel::workspaceEventError() const
{
    return m_parts->composer.workspaceEventError();
}

void ChatViewModel::setWorkspaceEventError(std::optional<QString> text)
{
    m_parts->composer.setWorkspaceEventError(std::move(text));
}

bool ChatViewModel::isSubmittingMessage() const { return m_parts->composer.isSubmittingMessage(); }
bool ChatViewModel::showSteerPrompt() const { return m_parts->composer.showSteerPrompt(); }
void ChatViewModel::setShowSteerPrompt(bool value) { m_parts->composer.setShowSteerPrompt(value); }

const std::optional<QString> &ChatViewModel::pendingSteeredFromTurnId() const
{
    return m_parts->composer.pendingSteeredFromTurnId();
}

void ChatViewModel::setPendingSteeredFromTurnId(std::optional<QString> turnId)
{
    m_parts->composer.setPendingSteeredFromTurnId(std::move(turnId));
}

QCoro::Task<bool> ChatViewModel::sendMessage(QList<FileAttachmentDetail> attachments)
{
    return m_parts->composer.sendMessage(std::move(attachments));
}

void ChatViewModel::restoreComposer(const QString &text, const std::optional<ChatMessage> &replyTarget)
{
    m_parts->composer.restoreComposer(text, replyTarget);
}

QCoro::Task<bool> ChatViewModel::postPeopleMessage(QString text, std::optional<QString> parentMessageId,
    QStringList attachmentIds)
{
    return m_parts->composer.postPeopleMessage(std::move(text), std::move(parentMessageId), std::move(attachmentIds));
}

QCoro::Task<void> ChatViewModel::addMentionedParticipants(QString text)
{
    return m_parts->composer.addMentionedParticipants(std::move(text));
}

// --- voice commands

bool ChatViewModel::isProcessingWorkspaceEvent() const { return m_parts->voiceCommands.isProcessingWorkspaceEvent(); }

void ChatViewModel::setIsProcessingWorkspaceEvent(bool value)
{
    m_parts->voiceCommands.setIsProcessingWorkspaceEvent(value);
}

QCoro::Task<void> ChatViewModel::submitVoiceCommand(QString audioFileId, std::optional<QString> expectedUserId,
    std::shared_ptr<StreamingSession> sessionAtStart)
{
    return m_parts->voiceCommands.submitVoiceCommand(std::move(audioFileId), std::move(expectedUserId),
        std::move(sessionAtStart));
}

void ChatViewModel::finishWorkspaceEvent(const QString &savedReasoning)
{
    m_parts->voiceCommands.finishWorkspaceEvent(savedReasoning);
}

// --- addressee, route and roles

const std::optional<Role> &ChatViewModel::currentRole() const { return m_parts->addressing.currentRole(); }
const std::optional<QString> &ChatViewModel::chosenRoleId() const { return m_parts->addressing.chosenRoleId(); }
void ChatViewModel::setChosenRoleId(std::optional<QString> roleId) { m_parts->addressing.setChosenRoleId(std::move(roleId)); }
bool ChatViewModel::isAddressedToPeopleOnly(const QString &text) const { return m_parts->addressing.isAddressedToPeopleOnly(text); }

std::optional<QString> ChatViewModel::addressedAgentId(const QString &text,
    const std::optional<ChatMessage> &replyTarget) const
{
    return m_parts->addressing.addressedAgentId(text, replyTarget);
}

TurnRoute ChatViewModel::turnRoute(const std::optional<QString> &roleId) const { return m_parts->addressing.turnRoute(roleId); }

std::optional<Role> ChatViewModel::sessionRole(const QString &id, const StreamingSession &session) const
{
    return m_parts->addressing.sessionRole(id, session);
}

QCoro::Task<void> ChatViewModel::loadThreadAgentRole() { return m_parts->addressing.loadThreadAgentRole(); }

std::optional<QString> ChatViewModel::knownRoleId(const std::optional<QString> &roleId) const
{
    return m_parts->addressing.knownRoleId(roleId);
}

std::optional<QString> ChatViewModel::agentRoleId(const ChatMessage &message) const
{
    return m_parts->addressing.agentRoleId(message);
}

std::optional<QString> ChatViewModel::lastAgentRoleId() const { return m_parts->addressing.lastAgentRoleId(); }
std::optional<QString> ChatViewModel::roleName(const QString &roleId) const { return m_parts->addressing.roleName(roleId); }
bool ChatViewModel::isFinalAnswer(const ChatMessage &message) const { return m_parts->addressing.isFinalAnswer(message); }
QStringList ChatViewModel::turnKeys(const ChatMessage &message) const { return m_parts->addressing.turnKeys(message); }

std::optional<QString> ChatViewModel::metadataString(const ChatMessage &message, const QString &key) const
{
    return m_parts->addressing.metadataString(message, key);
}

void ChatViewModel::beginReply(const QString &messageId) { m_parts->addressing.beginReply(messageId); }

QHash<QString, QString> ChatViewModel::recomputedReplyParentPreviews() const
{
    return m_parts->addressing.recomputedReplyParentPreviews();
}

// --- steering

std::optional<ChatViewModel::SteeringTarget> ChatViewModel::steeringTarget(
    const std::optional<QString> &addressedRoleId) const
{
    return m_parts->steering.steeringTarget(addressedRoleId);
}

std::optional<TurnRoute> ChatViewModel::steerableRoute() const { return m_parts->steering.steerableRoute(); }

QCoro::Task<bool> ChatViewModel::steerRunningTurn(QString text, QString runId, TurnRoute route)
{
    return m_parts->steering.steerRunningTurn(std::move(text), std::move(runId), route);
}

void ChatViewModel::startReplyFollow() { m_parts->steering.startReplyFollow(); }

// --- retrying a failed turn

bool ChatViewModel::isResolvingFailureRetry() const { return m_parts->retry.isResolvingFailureRetry(); }

void ChatViewModel::retryFailedTurn(const FailedTurnRetryIdentity &identity, const std::optional<QString> &userId,
    const std::optional<QDateTime> &movedAt)
{
    m_parts->retry.retryFailedTurn(identity, userId, movedAt);
}

bool ChatViewModel::isRetryStillCurrent(const std::optional<QDateTime> &movedAt,
    const FailedTurnRetryIdentity &identity) const
{
    return m_parts->retry.isRetryStillCurrent(movedAt, identity);
}

// --- Claude settings

const std::optional<ThreadClaude> &ChatViewModel::claude() const { return m_parts->claude.claude(); }
const std::optional<ThreadClaude> &ChatViewModel::savedClaude() const { return m_parts->claude.savedClaude(); }
int ChatViewModel::claudeRejections() const { return m_parts->claude.claudeRejections(); }
const std::optional<ClaudeContext> &ChatViewModel::claudeContext() const { return m_parts->claude.claudeContext(); }
void ChatViewModel::chooseClaude(const ThreadClaude &settings) { m_parts->claude.chooseClaude(settings); }

QCoro::Task<bool> ChatViewModel::saveClaudePick(ThreadClaude settings, int pick)
{
    return m_parts->claude.saveClaudePick(std::move(settings), pick);
}

QCoro::Task<void> ChatViewModel::reloadClaudeAfterSaves() { return m_parts->claude.reloadClaudeAfterSaves(); }

void ChatViewModel::adoptClaude(const std::optional<ThreadClaude> &claude, const std::optional<QDateTime> &asOf)
{
    m_parts->claude.adoptClaude(claude, asOf);
}

void ChatViewModel::adoptClaudeContext(const std::optional<ClaudeContext> &context,
    const std::optional<QDateTime> &asOf)
{
    m_parts->claude.adoptClaudeContext(context, asOf);
}

// --- last visit and replies on screen

const std::optional<ChatViewModel::LastHereLine> &ChatViewModel::lastHere() const { return m_parts->attention.lastHere(); }
void ChatViewModel::setLastHere(std::optional<LastHereLine> line) { m_parts->attention.setLastHere(std::move(line)); }
QCoro::Task<void> ChatViewModel::refreshLastHere(QDateTime lastVisit) { return m_parts->attention.refreshLastHere(std::move(lastVisit)); }
const QSet<QString> &ChatViewModel::repliesInViewport() const { return m_parts->attention.repliesInViewport(); }

void ChatViewModel::setRepliesInViewport(QSet<QString> messageIds)
{
    m_parts->attention.setRepliesInViewport(std::move(messageIds));
}

void ChatViewModel::reportRenderedReplies(bool isVisible) { m_parts->attention.reportRenderedReplies(isVisible); }

} // namespace quorell
