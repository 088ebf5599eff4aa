/*
 * Builds the bottom bar's parts over the screen's view model, wires them to one another and takes
 * them down when that view model is destroyed. A part's change signal leads to publishChanges,
 * which reads the state back through the model's forwards, compares it with the last snapshot and
 * emits the model's field changes. The forwards at the end look a part up on each call and answer
 * with a neutral value when it is absent, so callers need no knowledge of the parts' lifetime.
 * Hand-offs must be made before recipients, which keep a raw pointer to them.
 */
#include "viewmodels/thread/EnhancedChatModelBottom.h"

#include "services/appstate/AppState.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/threads/ThreadService.h"
#include "viewmodels/agents/AgentModelChoices.h"
#include "viewmodels/chat/ChatContext.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/thread/EnhancedChatHandoffs.h"
#include "viewmodels/thread/EnhancedChatModel.h"
#include "viewmodels/thread/EnhancedChatTimeline.h"
#include "viewmodels/thread/EnhancedChatVoice.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <stdexcept>
#include <utility>

namespace quorell {

namespace {

QCoro::Task<void> bottomNothingToLoad()
{
    // This makes the function a coroutine, so the caller gets a real, awaitable task that finishes
    // without doing work.
    co_return;
}

// The voice part's upload: the account's, which only the account's end
// cancels.
EnhancedChatVoice::UploadFile bottomVoiceUpload(ComposerUploads::UploadFile upload)
{
    // An empty upload must stay empty: wrapped in the lambda it would look usable, then throw
    // std::bad_function_call when called.
    if (!upload)
        return {};
    return [upload = std::move(upload)](QByteArray data, QString fileName, QString mimeType, QString uid) {
        return upload(std::move(data), std::move(fileName), std::move(mimeType), std::move(uid), CancellationToken());
    };
}

} // namespace

EnhancedChatBottom::EnhancedChatBottom(EnhancedChatModel &model)
    : m_model(model)
    , m_choices(model.dependencies().bottom.makeChoices())
{
    // The model is the context object, so the connection ends with it. Choices reach the model
    // directly, not through publishChanges, which compares the parts' state alone.
    QObject::connect(m_choices.get(), &AgentModelChoices::changed, &model,
        [&model] { model.m_notifier.notify(EnhancedChatModel::Field::agentChoices); });
    // The model's m_bottom cannot hold this object until the constructor returns, so the model's
    // forwards do not reach the new parts while makeParts runs.
    makeParts();
    EnhancedChatModel *const owner = &model;
    // The hooks outlast the parts, so they ask the model for the recipients on each call instead
    // of keeping a pointer. With none left, the load returns a finished task and the refresh does
    // nothing.
    model.setHooks({
        .loadAgentChoices = [owner]() -> QCoro::Task<void> {
            if (EnhancedChatRecipients *recipients = owner->recipients())
                return recipients->loadAgentChoices();
            return bottomNothingToLoad();
        },
        .refreshThreadHasOtherPeople =
            [owner](bool announce) {
                if (EnhancedChatRecipients *recipients = owner->recipients())
                    recipients->refreshThreadHasOtherPeople(announce);
            },
    });
}

EnhancedChatBottom::~EnhancedChatBottom()
{
    // This connection's context is the model, not this object, yet its lambda captures this. Left
    // connected, a later end of the view model would call dropParts on a destroyed object.
    QObject::disconnect(m_viewModelGone);
}

void EnhancedChatBottom::makeParts()
{
    ChatViewModel *const vm = m_model.viewModel();
    if (!vm)
        return;
    // The lambdas below capture this local reference by reference, which binds them to the model
    // itself, so they stay valid after this function returns. They read the thread, wyrle and
    // participants when called and so see later inputs.
    EnhancedChatModel &model = m_model;
    const EnhancedChatBottomServices &services = model.dependencies().bottom;
    AppState &appState = model.dependencies().appState;
    const QString &accountId = model.dependencies().accountId;
    const auto threads = services.threads;
    const ChatViewModel::Services &chatServices = ChatContext::get(*vm).services();

    m_handoffs = std::make_unique<EnhancedChatHandoffs>(EnhancedChatHandoffs::Dependencies{
        .thread = [&model] { return model.thread(); },
        .wyrle = [&model] { return model.wyrle(); },
        .threadParticipants = [&model] { return model.threadParticipants(); },
        .backendUser = chatServices.backendUser,
        .accountId = accountId,
        .bootstrapGeneration = services.bootstrapGeneration,
        .saveAgentHandoffs = services.saveAgentHandoffs,
        .publishThreadUpdate =
            [threads](const Thread &thread, const QString &uid, qint64 generation) {
                // The service is looked up at publishing time, since the account may have signed
                // out by then. Throwing tells the caller that nothing was published.
                const OptionalRef<ThreadService> service = threads();
                if (!service)
                    throw std::runtime_error("signed out");
                return service->publishThreadUpdate(thread, uid, generation);
            },
        .announcer = chatServices.announcer,
    });

    EnhancedChatHandoffs *const handoffs = m_handoffs.get();
    m_recipients = std::make_unique<EnhancedChatRecipients>(EnhancedChatRecipients::Dependencies{
        .viewModel = *vm,
        .thread = [&model] { return model.thread(); },
        .wyrle = [&model] { return model.wyrle(); },
        .threadParticipants = [&model] { return model.threadParticipants(); },
        .isTurnInFlight = [&model] { return model.isTurnInFlight(); },
        .agentSendsBlocked = services.agentSendsBlocked,
        .handoffs = [handoffs] { return handoffs->composerHandoffs(); },
        .choices = m_choices,
        .handleDeepLink = [&appState](const QString &url,
                              AnalyticsEntryPoint entryPoint) { appState.handleDeepLink(url, entryPoint); },
        .clock = chatServices.clock,
        .announcer = chatServices.announcer,
    });

    // Without a capture service m_voice stays null, and the model then reports no voice error and
    // no submission under way.
    if (VoiceCaptureService *capture = model.voiceCaptureService()) {
        m_voice = std::make_unique<EnhancedChatVoice>(EnhancedChatVoice::Dependencies{
            .viewModel = *vm,
            .capture = *capture,
            .uploadFile = bottomVoiceUpload(services.uploadFile),
            .accountId = accountId,
        });
        QObject::connect(m_voice.get(), &EnhancedChatVoice::changed, &model, [this] { publishChanges(); });
    }
    QObject::connect(handoffs, &EnhancedChatHandoffs::changed, &model, [this] { publishChanges(); });
    // The parts read the view model: they go with it (an account's end deletes it first).
    m_viewModelGone = QObject::connect(vm, &QObject::destroyed, &model, [this] { dropParts(); });
}

void EnhancedChatBottom::dropParts()
{
    // Recipients go before hand-offs because their callback holds a raw pointer to that part. The
    // publish queued afterwards finds no parts and reads defaults: if saving was last announced as
    // true, it now reads false and that one field is announced.
    m_voice.reset();
    m_recipients.reset();
    m_handoffs.reset();
    // Later: the views that read the view model go in the same signal.
    QMetaObject::invokeMethod(
        &m_model, [this] { publishChanges(); }, Qt::QueuedConnection);
}

void EnhancedChatBottom::publishChanges()
{
    using Field = EnhancedChatModel::Field;
    const Announced now{
        .voiceCaptureError = m_model.voiceCaptureError(),
        .isSubmittingVoiceEvent = m_model.isSubmittingVoiceEvent(),
        .savingAgentHandoffs = m_model.savingAgentHandoffs(),
        .agentHandoffsError = m_model.agentHandoffsError(),
    };
    // The snapshot is replaced before anything is emitted, so a slot that leads back here compares
    // with the new values and does not announce the same change again.
    const Announced before = std::exchange(m_announced, now);
    // A slot may delete the model and this object with it. From here on the code uses locals and
    // checks the pointer before each emit.
    const QPointer<EnhancedChatModel> model(&m_model);
    const auto announce = [&model](bool differs, Field field) {
        if (differs && model)
            Q_EMIT model->changed(field);
    };
    // No error and an empty error text count as different. Going from none to "x" with the flags
    // unchanged emits this field alone.
    announce(before.voiceCaptureError != now.voiceCaptureError, Field::voiceCaptureError);
    announce(before.isSubmittingVoiceEvent != now.isSubmittingVoiceEvent, Field::isSubmittingVoiceEvent);
    announce(before.savingAgentHandoffs != now.savingAgentHandoffs, Field::savingAgentHandoffs);
    announce(before.agentHandoffsError != now.agentHandoffsError, Field::agentHandoffsError);
}

// --- the facade's forwards to the parts

EnhancedChatRecipients *EnhancedChatModel::recipients() const
{
    return m_bottom ? m_bottom->recipients() : nullptr;
}

EnhancedChatHandoffs *EnhancedChatModel::handoffs() const
{
    return m_bottom ? m_bottom->handoffs() : nullptr;
}

EnhancedChatVoice *EnhancedChatModel::voice() const
{
    return m_bottom ? m_bottom->voice() : nullptr;
}

bool EnhancedChatModel::isSubmittingVoiceEvent() const
{
    const EnhancedChatVoice *part = voice();
    return part && part->isSubmittingVoiceEvent();
}

std::optional<QString> EnhancedChatModel::voiceCaptureError() const
{
    const EnhancedChatVoice *part = voice();
    return part ? part->voiceCaptureError() : std::nullopt;
}

void EnhancedChatModel::setVoiceCaptureError(std::optional<QString> text)
{
    // Without a voice part the text is dropped, and voiceCaptureError() keeps returning none.
    if (EnhancedChatVoice *part = voice())
        part->setVoiceCaptureError(std::move(text));
}

bool EnhancedChatModel::savingAgentHandoffs() const
{
    const EnhancedChatHandoffs *part = handoffs();
    return part && part->isSaving();
}

bool EnhancedChatModel::agentHandoffsError() const
{
    const EnhancedChatHandoffs *part = handoffs();
    return part && part->hasError();
}

OptionalRef<ThreadService> EnhancedChatModel::threadService() const
{
    return m_deps.bottom.threads();
}

std::optional<MessageComposerModel::Dependencies> EnhancedChatModel::composerDependencies() const
{
    // The services read below are reached through the view model, so nothing can be put together
    // once it has gone.
    if (!m_viewModel)
        return std::nullopt;
    const ChatViewModel::Services &services = ChatContext::get(*m_viewModel).services();
    return MessageComposerModel::Dependencies{
        .appState = m_deps.appState,
        .announcer = services.announcer,
        .analytics = services.analytics,
        .clock = services.clock,
        .turnRecords = services.streamingManager.records(),
        .draftSync = m_deps.bottom.draftSync,
        .journeys = services.journeys,
        .accountId = m_deps.accountId,
        .uploadFile = m_deps.bottom.uploadFile,
    };
}

void EnhancedChatModel::stopRunningTurn()
{
    // The timeline's stop row and the bar's stop are one action.
    if (EnhancedChatTimeline *const parts = timeline())
        parts->stopRunningTurn();
}

} // namespace quorell
