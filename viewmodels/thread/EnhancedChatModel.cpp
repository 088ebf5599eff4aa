/*
 * Holds the inputs and shared state of one chat screen and passes the work on to the parts it
 * owns: appearing and member loads to the lifecycle, reloads to the reload part, the bottom bar to
 * its own. Changes to that state are announced through one notifier, which the lifecycle listens
 * to as well. Questions such as whether the sending row shows are answered by handing the view
 * model's current state to EnhancedChatDerivedValues. The parts refer back to this object, so the
 * order in which they are made and destroyed matters.
 */
#include "viewmodels/thread/EnhancedChatModel.h"

#include "models/timeline/ChatTimelineEntry.h"
#include "services/appstate/AppState.h"
#include "services/appstate/FlowValues.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/voice/VoiceCaptureService.h"
#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/chat/ChatContext.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/thread/EnhancedChatDerivedValues.h"
#include "viewmodels/thread/EnhancedChatLifecycle.h"
#include "viewmodels/thread/EnhancedChatModelBottom.h"
#include "viewmodels/thread/EnhancedChatReload.h"
#include "viewmodels/thread/EnhancedChatScreenState.h"
#include "services/streaming/TurnAnswerer.h"

#include <utility>

namespace quorell {

EnhancedChatModel::EnhancedChatModel(Inputs inputs, ChatViewModel &viewModel, Dependencies dependencies,
    QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_deps(std::move(dependencies))
    , m_viewModel(&viewModel)
    , m_openedAt(ChatContext::get(viewModel).services().clock.now())
    , m_screenState(std::make_unique<EnhancedChatScreenState>(m_notifier))
{
    if (m_deps.audioCapture) {
        // Parented to this object, which deletes it; without an audio capture no capture service
        // is made.
        m_voiceCapture = new VoiceCaptureService({.capture = *m_deps.audioCapture,
                                                     .clock = ChatContext::get(viewModel).services().clock,
                                                     .temporaryFolder = m_deps.temporaryFolder},
            this);
    }
    // The view model starts as the thread's streaming session stands.
    viewModel.syncStreamingSession();

    observeConnectionUse();
    // The lifecycle's constructor reads the view model and the notification bus, so both must be
    // in place by now. It also comes after the sync, so its remembered sending flag starts from
    // the synced state.
    m_lifecycle = std::make_unique<EnhancedChatLifecycle>(*this);
    m_reload = std::make_unique<EnhancedChatReload>(*this);
    makeTimelineParts(viewModel);
    // bottom bar
    m_bottom = std::make_unique<EnhancedChatBottom>(*this);
}

ChatViewModel *EnhancedChatModel::viewModel() const
{
    // Can be null, so new callers must test the result as those here do.
    return m_viewModel.data();
}

EnhancedChatModel::~EnhancedChatModel()
{
    // The change feed must never call a screen that has gone.
    m_reload.reset();
    // Cancels the keyed tasks and gives back the change-feed registration. Done in the
    // destructor's body because that still needs m_tasks, m_deps and the notifier.
    m_lifecycle.reset();
    // bottom bar: its parts read the view model
    m_bottom.reset();
    // This object owns the view model although the constructor takes a reference, so the caller
    // must create it with new.
    delete m_viewModel.data();
}

bool EnhancedChatModel::isSharedWyrle() const
{
    return m_inputs.wyrle.wyrleType == WyrleType::shared;
}

void EnhancedChatModel::setInputs(Inputs inputs)
{
    const Thread before = m_inputs.thread;
    const bool rolesChanged = inputs.roles != m_inputs.roles;
    m_inputs = std::move(inputs);
    const Thread &after = m_inputs.thread;
    // The view model is brought up to date before the notifications go out, so a listener to
    // Field::thread or Field::roles finds it current.
    if (ChatViewModel *vm = viewModel()) {
        if (rolesChanged)
            vm->setRoles(m_inputs.roles);
        // Compared with the previous inputs and not with the view model, so setting the same
        // thread again does not push its values over newer ones adopted through the lifecycle's
        // threadUpdated.
        if (after.claude != before.claude)
            vm->adoptClaude(after.claude, after.updatedAt);
        if (after.claudeContext != before.claudeContext)
            vm->adoptClaudeContext(after.claudeContext, after.updatedAt);
    }
    if (!(after == before))
        m_notifier.notify(Field::thread);
    if (rolesChanged)
        m_notifier.notify(Field::roles);
}

void EnhancedChatModel::setThreadParticipants(QList<ThreadParticipant> participants)
{
    // The notifier announces this field, and the lifecycle answers by calling the
    // refreshThreadHasOtherPeople hook.
    m_notifier.assign(m_threadParticipants, std::move(participants), Field::threadParticipants);
}

void EnhancedChatModel::setChangeFeedRegistration(std::optional<QUuid> token)
{
    m_notifier.assign(m_changeFeedRegistration, std::move(token), Field::changeFeedRegistration);
}

// --- lifecycle

void EnhancedChatModel::appear()
{
    m_lifecycle->appear();
}
void EnhancedChatModel::disappear()
{
    m_lifecycle->disappear();
}

void EnhancedChatModel::applicationBecameActive()
{
    // A click on a thread's row in a window that was not active opens the
    // thread as the window comes forward: the open-thread load reads it
    // afresh, and a reload beside it would read its whole history twice.
    if (m_lifecycle->isOpeningThread())
        return;
    const QPointer<EnhancedChatModel> self(this);
    m_tasks.startLater([self](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->refreshAfterActivation();
    });
}

void EnhancedChatModel::signedInPersonBecameKnown()
{
    const QPointer<EnhancedChatModel> self(this);
    m_tasks.startLater([self](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->m_reload->refreshAfterPersonKnown();
    });
}

QCoro::Task<void> EnhancedChatModel::loadWyrleMembers(bool force, CancellationToken token)
{
    return m_lifecycle->loadWyrleMembers(force, std::move(token));
}

QCoro::Task<void> EnhancedChatModel::loadThreadParticipants(bool force, CancellationToken token)
{
    return m_lifecycle->loadThreadParticipants(force, std::move(token));
}

bool EnhancedChatModel::notificationConcernsWyrle(const std::optional<QString> &wyrleId) const
{
    return m_lifecycle->notificationConcernsWyrle(wyrleId);
}

void EnhancedChatModel::setHooks(Hooks hooks)
{
    // Replaces the whole set: a hook missing from the new one is unset afterwards.
    m_hooks = std::move(hooks);
}

void EnhancedChatModel::setTimelineCoverCheck(std::function<bool()> isCovered)
{
    m_isTimelineCovered = std::move(isCovered);
}

QCoro::Task<void> EnhancedChatModel::loadAgentChoices()
{
    // A copy: the hooks may be replaced while the load runs.
    const std::function<QCoro::Task<void>()> load = m_hooks.loadAgentChoices;
    if (load)
        co_await load();
}

// --- reloads

QCoro::Task<RefreshOutcome> EnhancedChatModel::reloadAfterThreadChange(CancellationToken token)
{
    return m_reload->reloadAfterThreadChange(std::move(token));
}

QCoro::Task<void> EnhancedChatModel::refreshAfterActivation()
{
    return m_reload->refreshAfterActivation();
}
QCoro::Task<void> EnhancedChatModel::refreshOnRequest()
{
    return m_reload->refreshOnRequest();
}
void EnhancedChatModel::handleDeletedThread()
{
    m_reload->handleDeletedThread();
}

// --- derived values

namespace {

// session is a raw pointer that the returned inputs do not keep alive, so the caller holds the
// shared_ptr for as long as they are used. A missing view model counts as neither sending nor
// processing.
EnhancedChatDerivedValues::SendingRowInputs modelSendingRowInputs(const EnhancedChatModel &model,
    const StreamingSession *session)
{
    const ChatViewModel *vm = model.viewModel();
    return {
        .isSending = vm && vm->isSending(),
        .isProcessingWorkspaceEvent = vm && vm->isProcessingWorkspaceEvent(),
        .isSubmittingVoiceEvent = model.isSubmittingVoiceEvent(),
        .session = session,
    };
}

std::shared_ptr<StreamingSession> modelSession(const EnhancedChatModel &model)
{
    const ChatViewModel *vm = model.viewModel();
    return vm ? vm->currentSession() : nullptr;
}

} // namespace

std::optional<QString> EnhancedChatModel::errorBannerText() const
{
    const ChatViewModel *vm = viewModel();
    return EnhancedChatDerivedValues::errorBannerText(voiceCaptureError(),
        vm ? vm->composer().workspaceEventError() : std::nullopt);
}

bool EnhancedChatModel::isTimelineVisible() const
{
    // With no cover check set the timeline counts as uncovered, so being on screen is enough.
    return m_screenState->isTimelineOnScreen() && !(m_isTimelineCovered && m_isTimelineCovered());
}

bool EnhancedChatModel::turnCompletedWithoutReply() const
{
    // The temporary shared_ptr lives to the end of the full expression, so the raw pointer stays
    // valid through the call.
    return EnhancedChatDerivedValues::turnCompletedWithoutReply(modelSession(*this).get());
}

QList<SystemStatusCardViewModel> EnhancedChatModel::localStreamStatuses() const
{
    const ChatViewModel *vm = viewModel();
    if (!vm)
        return {};
    // A stream session error, such as the one EnhancedChatJumpToTurn sets after its last look,
    // feeds the status cards from here.
    return EnhancedChatDerivedValues::localStreamStatuses(thread().id, vm->streamSessionError(),
        turnCompletedWithoutReply());
}

bool EnhancedChatModel::showsSendingRow(const QList<ChatTimelineEntry> &entries) const
{
    const std::shared_ptr<StreamingSession> session = modelSession(*this);
    return EnhancedChatDerivedValues::showsSendingRow(entries, modelSendingRowInputs(*this, session.get()));
}

bool EnhancedChatModel::sendingRowIsVoice() const
{
    // Passes no session, so the answer rests on the flags alone.
    return EnhancedChatDerivedValues::sendingRowIsVoice(modelSendingRowInputs(*this, nullptr));
}

bool EnhancedChatModel::isProcessingVoiceOrWorkspaceEvent() const
{
    const ChatViewModel *vm = viewModel();
    return isSubmittingVoiceEvent() || (vm && vm->isProcessingWorkspaceEvent());
}

QList<WyrleMember> EnhancedChatModel::otherWyrleMembers() const
{
    const ChatViewModel *vm = viewModel();
    if (!vm)
        return {};
    return WyrleMember::excludingUser(vm->wyrleMembers(), vm->currentUserId());
}

bool EnhancedChatModel::isTurnInFlight() const
{
    const ChatViewModel *vm = viewModel();
    const std::shared_ptr<StreamingSession> session = modelSession(*this);
    return EnhancedChatDerivedValues::isTurnInFlight(vm && vm->isSending(), session.get());
}

void EnhancedChatModel::dismissCurrentError()
{
    // Clears one error per call, in the order voice capture, workspace event, approval failure.
    // With the first two set, call one clears the voice error, call two the workspace event error,
    // and call three reaches the approval failure.
    if (voiceCaptureError()) {
        setVoiceCaptureError(std::nullopt);
        return;
    }
    ChatViewModel *vm = viewModel();
    if (!vm)
        return;
    if (vm->composer().workspaceEventError()) {
        vm->composer().setWorkspaceEventError(std::nullopt);
        return;
    }
    ChatContext::get(*vm).services().streamingManager.answerer().dismissApprovalFailure(thread().id);
}

void EnhancedChatModel::openLocalCodeFilesSettings()
{
    // The tab is requested before the window opens, so a newly opened window can find the request
    // waiting. Opening is optional: without the callback only the request is made.
    m_deps.appState.flows().requestSettings(WorkspaceTabType::localCodeFiles(), AnalyticsEntryPoint::inlineContent);
    if (m_deps.openSettingsWindow)
        m_deps.openSettingsWindow();
}

} // namespace quorell
