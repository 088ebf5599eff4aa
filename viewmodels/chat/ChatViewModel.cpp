/*
 * Builds the context that holds the parts of a thread screen, connects it to the streaming manager
 * and passes each later call on to the part that does the work. Only the constructor has logic of
 * its own: it turns streaming changes into a scheduled sync and a signal. The other methods keep
 * no state here, and what they return by reference lives behind the context and can change with
 * the next call that writes to it. Resuming a turn, answering a question and reading the clock
 * offset go to the streaming manager directly instead of to a part.
 */
#include "viewmodels/chat/ChatViewModel.h"

#include "models/timeline/ChatTimelineEntry.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "services/streaming/TurnAnswerer.h"
#include "viewmodels/chat/ChatAddressing.h"
#include "viewmodels/chat/ChatAttention.h"
#include "viewmodels/chat/ChatClaude.h"
#include "viewmodels/chat/ChatComposer.h"
#include "viewmodels/chat/ChatContext.h"
#include "viewmodels/chat/ChatLivePrompts.h"
#include "viewmodels/chat/ChatMessageList.h"
#include "viewmodels/chat/ChatPages.h"
#include "viewmodels/chat/ChatRetry.h"
#include "viewmodels/chat/ChatSessionSync.h"
#include "viewmodels/chat/ChatSteering.h"
#include "viewmodels/chat/ChatTimeline.h"
#include "viewmodels/chat/ChatTimelineInput.h"
#include "viewmodels/chat/ChatVoiceCommands.h"

#include <utility>

namespace quorell {

// The context receives this object while m_context is still null. Code that runs during the
// context's construction may keep the reference but must not call the forwarding methods, which
// all go through m_context. The parameters are moved from here, so the body reads the thread and
// the services back from the context.
ChatViewModel::ChatViewModel(Thread thread, Wyrle wyrle, QList<Role> roles, ChatViewModelDependencies dependencies,
    Services services, QObject *parent)
    : QObject(parent)
    , m_context(std::make_unique<ChatContext>(*this, std::move(thread), std::move(wyrle), std::move(roles),
          std::move(dependencies), std::move(services)))
{
    // Any number of changes within one pass of the main loop make one sync.
    // The sessions of other threads are none of this screen's business; the
    // records (queued messages, stop lines, approvals) are few and carry no
    // thread.
    const auto resync = [this] {
        // Only the sync is merged; the signal goes out each time. Five changes in one pass of the
        // loop give five signals and one sync, so a directly connected slot can run before that
        // sync has happened.
        m_context->sessionSync().scheduleStreamingSync();
        Q_EMIT liveSessionsChanged();
    };
    ChatStreamingManager &streaming = m_context->services().streamingManager;
    // With this object as the connection's context, Qt drops the connection when it is destroyed,
    // so the captured pointer isn't used afterwards. The lambda is copied into the connection
    // because the local one ends with the constructor.
    connect(&streaming, &ChatStreamingManager::changed, this, [resync](ChatStreamingManager::Field field) {
        // Session changes are left out here because the observer below reports them for this
        // thread alone. Handling them in both places would let every other thread's session wake
        // this screen.
        if (field != ChatStreamingManager::Field::sessions)
            resync();
    });
    // Which session fields changed doesn't matter: any change to this thread's session leads to
    // the same resync. The id is read once, so the observation stays with the thread the screen
    // opened with.
    streaming.threadChanges().observe(m_context->thread().id, this, [resync](StreamingSession::Fields) { resync(); });
}

// Defined here because the header only forward-declares ChatContext, and the unique_ptr needs the
// complete type to delete it.
ChatViewModel::~ChatViewModel() = default;

// Const covers only the facade: the interface handed out can still change the part's state. The
// reference must not be kept longer than this object, which owns the context.
ChatPaging &ChatViewModel::pages() const
{
    return m_context->pages();
}
ChatComposing &ChatViewModel::composer() const
{
    return m_context->composer();
}
ChatAttending &ChatViewModel::attention() const
{
    return m_context->attention();
}

const Thread &ChatViewModel::thread() const
{
    return m_context->thread();
}
const Wyrle &ChatViewModel::wyrle() const
{
    return m_context->wyrle();
}
const QList<Role> &ChatViewModel::roles() const
{
    return m_context->roles();
}
void ChatViewModel::setRoles(QList<Role> roles)
{
    m_context->setRoles(std::move(roles));
}
const QList<WyrleMember> &ChatViewModel::wyrleMembers() const
{
    return m_context->wyrleMembers();
}
void ChatViewModel::setWyrleMembers(QList<WyrleMember> members)
{
    m_context->setWyrleMembers(std::move(members));
}
bool ChatViewModel::threadHasOtherPeople() const
{
    return m_context->threadHasOtherPeople();
}
void ChatViewModel::setThreadHasOtherPeople(bool value)
{
    m_context->setThreadHasOtherPeople(value);
}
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

// Returned by value, so a caller can hold it across a wait and compare it with a later reading.
std::optional<QString> ChatViewModel::currentUserId() const
{
    return m_context->currentUserId();
}
bool ChatViewModel::isAgentSendBlocked() const
{
    return m_context->isAgentSendBlocked();
}
// The caller shares ownership, so a session it holds stays alive even after the manager has
// replaced or dropped it. To learn whether it is still the current one, ask again and compare.
std::shared_ptr<StreamingSession> ChatViewModel::currentSession() const
{
    return m_context->currentSession();
}
// The reference shows the list as it is now, and setMessages may replace its contents. Code that
// changes messages while walking them should copy the list first, which is cheap with Qt's
// implicit sharing.
const QList<ChatMessage> &ChatViewModel::messages() const
{
    return m_context->messageList().messages();
}

void ChatViewModel::setMessages(QList<ChatMessage> messages)
{
    m_context->messageList().setMessages(std::move(messages));
}

const QList<ThreadsAPI::ThreadEvent> &ChatViewModel::threadTimelineEvents() const
{
    return m_context->timeline().threadTimelineEvents();
}

// Not a coroutine itself: it hands back the timeline's own task. Without activeTurns the timeline
// loads them, and isAuthoritative is then ignored, because success of that load decides it. With a
// list given, the flag says whether an empty list may count as proof that no turn is running.
QCoro::Task<bool> ChatViewModel::refreshTimeline(std::optional<QList<TurnsAPI::ActiveTurnSummary>> activeTurns,
    bool isAuthoritative)
{
    return m_context->timeline().refreshTimeline(std::move(activeTurns), isAuthoritative);
}

bool ChatViewModel::isSending() const
{
    return m_context->sessionSync().isSending();
}

const std::optional<QString> &ChatViewModel::streamSessionError() const
{
    return m_context->sessionSync().streamSessionError();
}

void ChatViewModel::setStreamSessionError(std::optional<QString> text)
{
    m_context->sessionSync().setStreamSessionError(std::move(text));
}

// Calls the sync directly, where the streaming changes watched by the constructor only schedule
// one.
void ChatViewModel::syncStreamingSession()
{
    m_context->sessionSync().syncStreamingSession();
}
QCoro::Task<void> ChatViewModel::settleStreamingSession()
{
    return m_context->sessionSync().settleStreamingSession();
}
QList<ChatTimelineEntry> ChatViewModel::timelineEntries(const QList<SystemStatusCardViewModel> &systemStatuses) const
{
    return m_context->timelineInput().timelineEntries(systemStatuses);
}

std::optional<TurnSteeringMode> ChatViewModel::turnSteeringMode() const
{
    return m_context->livePrompts().turnSteeringMode();
}

std::optional<QString> ChatViewModel::liveAgentName() const
{
    return m_context->livePrompts().liveAgentName();
}
bool ChatViewModel::onlyThreadStateUpdateLeft() const
{
    return m_context->livePrompts().onlyThreadStateUpdateLeft();
}
std::optional<RecoveredAnswer> ChatViewModel::clarificationRecovery() const
{
    return m_context->livePrompts().clarificationRecovery();
}

// The turn isn't named by the caller; the answerer is given only the thread id. Nothing is
// returned, so the effect shows up through the streaming changes and not here.
void ChatViewModel::resumePausedTurn()
{
    m_context->services().streamingManager.answerer().resumePausedTurn(m_context->thread().id);
}

// Like resuming, this goes by thread id and returns no result. The answer given and the text of a
// refusal are read through clarificationRecovery.
void ChatViewModel::answerQuestion(const QString &answer)
{
    m_context->services().streamingManager.answerer().answerQuestion(m_context->thread().id, answer);
}

double ChatViewModel::deviceAhead() const
{
    return m_context->services().streamingManager.deviceAhead();
}

bool ChatViewModel::isProcessingWorkspaceEvent() const
{
    return m_context->voiceCommands().isProcessingWorkspaceEvent();
}

void ChatViewModel::setIsProcessingWorkspaceEvent(bool value)
{
    m_context->voiceCommands().setIsProcessingWorkspaceEvent(value);
}

// The arguments are taken by value and moved on, so the task never depends on the caller's
// variables. Holding sessionAtStart as a shared pointer keeps that session alive for as long as
// the task needs it.
QCoro::Task<void> ChatViewModel::submitVoiceCommand(QString audioFileId, std::optional<QString> expectedUserId,
    std::shared_ptr<StreamingSession> sessionAtStart)
{
    return m_context->voiceCommands().submitVoiceCommand(std::move(audioFileId), std::move(expectedUserId),
        std::move(sessionAtStart));
}

const std::optional<Role> &ChatViewModel::currentRole() const
{
    return m_context->addressing().currentRole();
}
const std::optional<QString> &ChatViewModel::chosenRoleId() const
{
    return m_context->addressing().chosenRoleId();
}

void ChatViewModel::setChosenRoleId(std::optional<QString> roleId)
{
    m_context->addressing().setChosenRoleId(std::move(roleId));
}

bool ChatViewModel::isAddressedToPeopleOnly(const QString &text) const
{
    return m_context->addressing().isAddressedToPeopleOnly(text);
}

std::optional<QString> ChatViewModel::addressedAgentId(const QString &text,
    const std::optional<ChatMessage> &replyTarget) const
{
    return m_context->addressing().addressedAgentId(text, replyTarget);
}

QCoro::Task<void> ChatViewModel::loadThreadAgentRole()
{
    return m_context->addressing().loadThreadAgentRole();
}
void ChatViewModel::beginReply(const QString &messageId)
{
    m_context->addressing().beginReply(messageId);
}
QHash<QString, QString> ChatViewModel::recomputedReplyParentPreviews() const
{
    return m_context->addressing().recomputedReplyParentPreviews();
}

std::optional<ChatViewModel::SteeringTarget> ChatViewModel::steeringTarget(
    const std::optional<QString> &addressedRoleId) const
{
    return m_context->steering().steeringTarget(addressedRoleId);
}

bool ChatViewModel::isResolvingFailureRetry() const
{
    return m_context->retry().isResolvingFailureRetry();
}
void ChatViewModel::retryFailedTurn(const FailedTurnRetryIdentity &identity, const std::optional<QString> &userId,
    const std::optional<QDateTime> &movedAt)
{
    m_context->retry().retryFailedTurn(identity, userId, movedAt);
}
bool ChatViewModel::canResendUnsentMessage() const
{
    return m_context->retry().canResendUnsentMessage();
}
void ChatViewModel::resendUnsentMessage()
{
    m_context->retry().resendUnsentMessage();
}

// The first claude() reaches the part, the second the settings it holds; none are held when the
// optional is empty.
const std::optional<ThreadClaude> &ChatViewModel::claude() const
{
    return m_context->claude().claude();
}
const std::optional<ClaudeContext> &ChatViewModel::claudeContext() const
{
    return m_context->claude().claudeContext();
}
void ChatViewModel::chooseClaude(const ThreadClaude &settings)
{
    m_context->claude().chooseClaude(settings);
}
// Unlike chooseClaude, this carries the time the value dates from. Both value and time may be
// absent and are passed on as they are, so any weighing of old against new belongs to the part.
void ChatViewModel::adoptClaude(const std::optional<ThreadClaude> &claude, const std::optional<QDateTime> &asOf)
{
    m_context->claude().adoptClaude(claude, asOf);
}

void ChatViewModel::adoptClaudeContext(const std::optional<ClaudeContext> &context,
    const std::optional<QDateTime> &asOf)
{
    m_context->claude().adoptClaudeContext(context, asOf);
}

} // namespace quorell
