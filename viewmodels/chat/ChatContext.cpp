/*
 * Holds what the parts of one chat view model share, and builds and owns the parts. Each part gets
 * a reference to this context and reaches the others through the accessors here, as the composer
 * does to edit the message list. The members and the other-people flag are set through the
 * notifier, which announces real changes, while the roles are replaced without an announcement.
 * The thread, the wyrle, the cache context and the account id keep their values from construction
 * on. Session and user id are asked of the services at each call instead.
 */
#include "viewmodels/chat/ChatContext.h"

#include "base/async/TaskGroup.h"
#include "services/account/BackendUser.h"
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

// Keeps the parts by value in one allocation, so the header needs only forward declarations of
// their classes. They are built in field order and destroyed in reverse, so a part declared later
// may still use an earlier one while it is being destroyed.
struct ChatContext::Parts
{
    // The context's m_parts is not set until this constructor has returned. A part may store the
    // reference it gets, but must not reach for another part in its own constructor.
    Parts(ChatContext &vm, RunLoopObservers &runLoop)
        : messageList(vm)
        , stopLines(vm)
        , displayMessages(vm)
        , timeline(vm)
        , pages(vm)
        , sessionSync(vm, runLoop)
        , timelineInput(vm)
        , livePrompts(vm)
        , composer(vm)
        , voiceCommands(vm)
        , addressing(vm)
        , steering(vm)
        , retry(vm)
        , claude(vm)
        , attention(vm)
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

// The members are initialised in the order the header declares them. The cache context and the
// account id read m_dependencies, and the parts read m_services, so those two must stay declared
// first. An empty account id becomes nullopt, which lets callers test for presence: the composer
// then skips marking the thread as read.
ChatContext::ChatContext(ChatViewModel &facade, Thread thread, Wyrle wyrle, QList<Role> roles,
    ChatViewModelDependencies dependencies, ChatViewModel::Services services)
    : m_facade(facade)
    , m_notifier(facade, &ChatViewModel::changed)
    , m_thread(std::move(thread))
    , m_wyrle(std::move(wyrle))
    , m_roles(std::move(roles))
    , m_dependencies(std::move(dependencies))
    , m_services(std::move(services))
    , m_messageCacheContext(m_dependencies.messageCacheContext())
    , m_accountFirebaseUserID(m_dependencies.accountId.isEmpty() ? std::nullopt
                                                                 : std::optional(m_dependencies.accountId))
    , m_parts(std::make_unique<Parts>(*this, m_services.runLoop))
{
}

// A page load still in flight when the screen goes ends the opening here,
// not when it returns: the journeys may have gone with the app by then.
ChatContext::~ChatContext()
{
    // The body runs before any member is destroyed, so the pages and the services can still be
    // used here.
    m_services.journeys.endOpenConversation(m_parts->pages.openingConversation(), Journeys::ConversationOutcome::left);
}

// --- context

const Thread &ChatContext::thread() const
{
    return m_thread;
}
const Wyrle &ChatContext::wyrle() const
{
    return m_wyrle;
}
const QList<Role> &ChatContext::roles() const
{
    return m_roles;
}
// Announces nothing by itself. The display messages pass the roles to their memo at each read, so
// new names come in with the next timelineMessages call.
void ChatContext::setRoles(QList<Role> roles)
{
    m_roles = std::move(roles);
}
const QList<WyrleMember> &ChatContext::wyrleMembers() const
{
    return m_wyrleMembers;
}

// Setting an equal list announces nothing. On a real change the listeners run inside this call, so
// they may read the context before the setter returns.
void ChatContext::setWyrleMembers(QList<WyrleMember> members)
{
    m_notifier.assign(m_wyrleMembers, std::move(members), ChatViewModel::Field::wyrleMembers);
}

bool ChatContext::threadHasOtherPeople() const
{
    return m_threadHasOtherPeople;
}

void ChatContext::setThreadHasOtherPeople(bool value)
{
    m_notifier.assign(m_threadHasOtherPeople, value, ChatViewModel::Field::threadHasOtherPeople);
}

const ChatViewModelDependencies &ChatContext::dependencies() const
{
    return m_dependencies;
}
const ChatViewModel::Services &ChatContext::services() const
{
    return m_services;
}
// A const context still hands out a mutable manager: the services refer to it, and constness does
// not pass through a reference. The same holds for the analytics below.
ChatStreamingManager &ChatContext::streamingManager() const
{
    return m_services.streamingManager;
}
AnalyticsService &ChatContext::analytics() const
{
    return m_services.analytics;
}

// Asked of the dependencies once, in the constructor, so a change there afterwards does not show
// here.
const std::optional<WorkspaceAccountMutationContext> &ChatContext::messageCacheContext() const
{
    return m_messageCacheContext;
}

// Fixed at construction and null when no account id was given. It is a different id from
// currentUserId, so the two must not be compared with each other.
const std::optional<QString> &ChatContext::accountFirebaseUserID() const
{
    return m_accountFirebaseUserID;
}

// There is one callback: setting another replaces it.
void ChatContext::setOnPersistedMessages(std::function<void(const QList<ChatMessage> &)> callback)
{
    m_onPersistedMessages = std::move(callback);
}

// Empty until a callback has been set. Calling an empty std::function throws, so test it first.
const std::function<void(const QList<ChatMessage> &)> &ChatContext::onPersistedMessages() const
{
    return m_onPersistedMessages;
}

// Read anew at each call, so it can go from absent to present while the screen is open. The
// display messages therefore count it among their inputs.
std::optional<QString> ChatContext::currentUserId() const
{
    return m_services.backendUser.id();
}
bool ChatContext::isAgentSendBlocked() const
{
    return m_services.isAgentSendBlocked();
}

// The shared pointer keeps the session alive for as long as the caller holds it. Keep the result
// rather than calling twice, as a second call may find another session or none.
std::shared_ptr<StreamingSession> ChatContext::currentSession() const
{
    return m_services.streamingManager.session(m_thread.id);
}

ChatNotifier &ChatContext::notifier()
{
    return m_notifier;
}
TaskGroup &ChatContext::tasks()
{
    return m_parts->tasks;
}

// Call it after the list has been set, as the composer does when it adds, replaces or removes a
// message: both steps belong to the new state of the list.
void ChatContext::messagesDidChange()
{
    m_parts->stopLines.reconcileMessages();
    m_parts->stopLines.syncSessionSettledState();
}

// --- the parts

ChatMessageList &ChatContext::messageList()
{
    return m_parts->messageList;
}
// A unique_ptr does not pass constness on to what it owns, so this overload, like its fellows
// below, adds the const itself. The references stay valid as long as the context.
const ChatMessageList &ChatContext::messageList() const
{
    return m_parts->messageList;
}
ChatStopLines &ChatContext::stopLines()
{
    return m_parts->stopLines;
}
const ChatStopLines &ChatContext::stopLines() const
{
    return m_parts->stopLines;
}
ChatDisplayMessages &ChatContext::displayMessages()
{
    return m_parts->displayMessages;
}
const ChatDisplayMessages &ChatContext::displayMessages() const
{
    return m_parts->displayMessages;
}
ChatTimeline &ChatContext::timeline()
{
    return m_parts->timeline;
}
const ChatTimeline &ChatContext::timeline() const
{
    return m_parts->timeline;
}
ChatPages &ChatContext::pages()
{
    return m_parts->pages;
}
const ChatPages &ChatContext::pages() const
{
    return m_parts->pages;
}
ChatSessionSync &ChatContext::sessionSync()
{
    return m_parts->sessionSync;
}
const ChatSessionSync &ChatContext::sessionSync() const
{
    return m_parts->sessionSync;
}
ChatTimelineInput &ChatContext::timelineInput()
{
    return m_parts->timelineInput;
}
const ChatTimelineInput &ChatContext::timelineInput() const
{
    return m_parts->timelineInput;
}
ChatLivePrompts &ChatContext::livePrompts()
{
    return m_parts->livePrompts;
}
const ChatLivePrompts &ChatContext::livePrompts() const
{
    return m_parts->livePrompts;
}
ChatComposer &ChatContext::composer()
{
    return m_parts->composer;
}
const ChatComposer &ChatContext::composer() const
{
    return m_parts->composer;
}
ChatVoiceCommands &ChatContext::voiceCommands()
{
    return m_parts->voiceCommands;
}
const ChatVoiceCommands &ChatContext::voiceCommands() const
{
    return m_parts->voiceCommands;
}
ChatAddressing &ChatContext::addressing()
{
    return m_parts->addressing;
}
const ChatAddressing &ChatContext::addressing() const
{
    return m_parts->addressing;
}
ChatSteering &ChatContext::steering()
{
    return m_parts->steering;
}
const ChatSteering &ChatContext::steering() const
{
    return m_parts->steering;
}
ChatRetry &ChatContext::retry()
{
    return m_parts->retry;
}
const ChatRetry &ChatContext::retry() const
{
    return m_parts->retry;
}
ChatClaude &ChatContext::claude()
{
    return m_parts->claude;
}
const ChatClaude &ChatContext::claude() const
{
    return m_parts->claude;
}
ChatAttention &ChatContext::attention()
{
    return m_parts->attention;
}
const ChatAttention &ChatContext::attention() const
{
    return m_parts->attention;
}

} // namespace quorell
