#include "ui/thread/ThreadBottomBar.h"

#include "models/chat/MessageDetails.h"
#include "services/streaming/ChatStreamingManager.h"
#include "services/voice/VoiceCaptureService.h"
#include "ui/design/ReadingWidth.h"
#include "ui/design/ScaledLength.h"
#include "ui/message/PostCancelSteerPrompt.h"
#include "ui/message/TurnSteeringOverlay.h"
#include "ui/thread/MessageComposerPlaceholder.h"
#include "ui/thread/ThreadParticipantsBar.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/chat/TurnSteeringMode.h"
#include "viewmodels/thread/EnhancedChatVoice.h"
#include "viewmodels/thread/ThreadBottomBarValues.h"

#include <QCoro/QCoroTask>

#include <QtCore/QVariant>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QVBoxLayout>

namespace quorell {

namespace {

// The composer's send: the view model's, refused once the screen has gone.
QCoro::Task<bool> bottomBarSend(QPointer<ChatViewModel> model, QList<FileAttachmentDetail> attachments)
{
    if (!model)
        co_return false;
    co_return co_await model->sendMessage(std::move(attachments));
}

// The composer button's send: no attachments in the stand-in.
QCoro::Task<void> bottomBarSendNow(QPointer<ChatViewModel> model)
{
    co_await bottomBarSend(std::move(model), {});
}

// content with the given insets around it.
QWidget *bottomBarInset(QWidget *content, int left, int top, int right, int bottom)
{
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    layout->addWidget(content);
    return host;
}

} // namespace

ThreadBottomBar::ThreadBottomBar(Dependencies dependencies, QWidget *parent)
    : QWidget(parent), m_deps(std::move(dependencies)), m_layout(new QVBoxLayout(this))
{
    const QPointer<ChatViewModel> model(&m_deps.viewModel);
    m_composer = new MessageComposerPlaceholder({
        .setText = [model](const QString &text) {
            if (model)
                model->setMessageText(text);
        },
        .send = [this, model] {
            m_sends.startNow([model](CancellationToken) { return bottomBarSendNow(model); });
            return true;
        },
    });
    setObjectName(QStringLiteral("ThreadBottomBar"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // Like the views they stand for, the placeholders fill their reading column.
    m_composer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_layout->addWidget(readingColumn(bottomBarInset(m_composer, 16, 16, 16, 16)));
    wireComposer();

    connect(&m_deps.viewModel, &ChatViewModel::changed, this, &ThreadBottomBar::refresh);
    if (m_deps.voice)
        connect(m_deps.voice, &EnhancedChatVoice::changed, this, &ThreadBottomBar::refresh);
    if (m_deps.capture)
        connect(m_deps.capture, &VoiceCaptureService::isRecordingChanged, this, &ThreadBottomBar::refresh);
    refresh();
}

ThreadBottomBar::~ThreadBottomBar() = default;

void ThreadBottomBar::refresh()
{
    syncOverlay();
    syncPrompt();
    syncComposer();
}

void ThreadBottomBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (event->size().height() == m_lastHeight)
        return;
    m_lastHeight = event->size().height();
    Q_EMIT heightChanged(m_lastHeight);
}

// Made afresh each time a steering mode appears, so its edits start empty.
void ThreadBottomBar::syncOverlay()
{
    ChatViewModel &vm = m_deps.viewModel;
    const std::optional<TurnSteeringMode> mode = vm.turnSteeringMode();
    if (!mode) {
        retireLater(m_overlayHost);
        return;
    }
    const std::optional<StreamingSession::RecoveredAnswer> recovery = vm.clarificationRecovery();
    if (auto *overlay = m_overlayHost ? m_overlayHost->findChild<TurnSteeringOverlay *>() : nullptr) {
        overlay->setInputs(*mode, recovery);
        return;
    }
    const QPointer<ChatViewModel> model(&vm);
    const std::function<Thread()> thread = m_deps.thread;
    auto *overlay = new TurnSteeringOverlay(*mode,
        {
            // The resume request carries no body: the turn resumes as it
            // stands, whatever was edited or added.
            .onResume = [model, thread](const QList<EditableTask> &, const QString &) {
                if (model)
                    model->streamingManager().resumePausedTurn(thread().id);
            },
            .onCancelPause = m_deps.stopRunningTurn,
            .onSubmitClarification = [model, thread](const QString &answer) {
                if (model)
                    model->streamingManager().answerQuestion(thread().id, answer);
            },
        },
        recovery);
    overlay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_overlayHost = bottomBarInset(readingColumn(overlay), 12, 0, 12, 8);
    m_layout->insertWidget(0, m_overlayHost);
}

void ThreadBottomBar::syncPrompt()
{
    ChatViewModel &vm = m_deps.viewModel;
    const std::optional<QString> turnId =
        ThreadBottomBarValues::steerPromptTurnId(vm.showSteerPrompt(), vm.pendingSteeredFromTurnId());
    auto *shown = m_promptHost ? m_promptHost->findChild<PostCancelSteerPrompt *>() : nullptr;
    if (shown && turnId && shown->cancelledTurnId() == *turnId)
        return;
    retireLater(m_promptHost);
    if (!turnId)
        return;
    const QPointer<ChatViewModel> model(&vm);
    auto *prompt = new PostCancelSteerPrompt(
        *turnId,
        [model](const QString &id) {
            if (!model)
                return;
            model->setPendingSteeredFromTurnId(id);
            model->setShowSteerPrompt(false);
        },
        [model] {
            if (!model)
                return;
            model->setShowSteerPrompt(false);
            model->setPendingSteeredFromTurnId(std::nullopt);
        });
    m_promptHost = bottomBarInset(prompt, 16, 0, 16, 8);
    m_layout->insertWidget(m_overlayHost ? 1 : 0, m_promptHost);
}

// The view's own key or click handler may be running below this call (an
// action removes its view): it goes once that has returned.
void ThreadBottomBar::retireLater(QPointer<QWidget> &host)
{
    if (!host)
        return;
    host->hide();
    m_layout->removeWidget(host);
    host->deleteLater();
    host = nullptr;
}

// The composer's callbacks; they hold what they call weakly.
void ThreadBottomBar::wireComposer()
{
    const QPointer<ChatViewModel> model(&m_deps.viewModel);
    const QPointer<EnhancedChatVoice> voice(m_deps.voice);
    QWidget &c = *m_composer;
    c.setProperty("setMessageText", QVariant::fromValue(std::function<void(QString)>([model](const QString &text) {
        if (model)
            model->setMessageText(text);
    })));
    c.setProperty("onSend",
        QVariant::fromValue(std::function<QCoro::Task<bool>(QList<FileAttachmentDetail>)>(
            [model](QList<FileAttachmentDetail> attachments) { return bottomBarSend(model, std::move(attachments)); })));
    c.setProperty("onStop", QVariant::fromValue(m_deps.stopRunningTurn));
    c.setProperty("isDisabled", false);
    c.setProperty("allowsAttachments", true);
    c.setProperty("autoFocus", m_deps.autoFocusComposer);
    c.setProperty("takesVoiceOverFocus", false);
    c.setProperty("onVoiceRecordStart", QVariant::fromValue(std::function<void()>([voice] {
        if (voice)
            voice->startVoiceRecording();
    })));
    c.setProperty("onVoiceRecordStop", QVariant::fromValue(std::function<void()>([voice] {
        if (voice)
            voice->stopVoiceRecording();
    })));
    c.setProperty("onVoiceRecordCancel", QVariant::fromValue(std::function<void()>([voice] {
        if (voice)
            voice->cancelVoiceRecordingNow();
    })));
    c.setProperty("onCancelReply", QVariant::fromValue(std::function<void()>([model] {
        if (model)
            model->setReplyingTo(std::nullopt);
    })));
    c.setProperty("returnedAttachments", QVariant());
    c.setProperty("recipientIconSize", scaledLength(20, TextStyle::footnote));
}

void ThreadBottomBar::syncComposer()
{
    ChatViewModel &vm = m_deps.viewModel;
    const Thread thread = m_deps.thread();
    const Wyrle wyrle = m_deps.wyrle();
    const std::shared_ptr<StreamingSession> session = vm.currentSession();
    const std::optional<ChatViewModel::SteeringTarget> runTarget =
        vm.steeringTarget(vm.addressedAgentId(vm.messageText(), vm.replyingTo()));
    QWidget &c = *m_composer;
    c.setProperty("messageText", vm.messageText());
    m_composer->setText(vm.messageText());
    m_composer->setBlocker(m_deps.sendBlocker());
    c.setProperty("isAgentRunning", m_deps.isTurnInFlight());
    c.setProperty("onlyThreadStateUpdateLeft", ThreadBottomBarValues::onlyThreadStateUpdateLeft(session.get()));
    c.setProperty("threadId", thread.id);
    c.setProperty("mentionableRoles", QVariant::fromValue(vm.roles()));
    c.setProperty("mentionableMembers",
        QVariant::fromValue(ThreadBottomBarValues::mentionableMembers(wyrle, m_deps.otherWyrleMembers())));
    c.setProperty("initialAction", QVariant::fromValue(thread.initialAction));
    c.setProperty("isRecordingVoice", m_deps.capture && m_deps.capture->isRecording());
    c.setProperty("isVoiceBusy", m_deps.isProcessingVoiceOrWorkspaceEvent());
    m_composer->setRecipient(m_deps.recipient());
    c.setProperty("runningAgentName", QVariant::fromValue(vm.liveAgentName()));
    c.setProperty("goesIntoRunOn",
        QVariant::fromValue(runTarget ? std::optional<TurnRoute>(runTarget->route) : std::nullopt));
    c.setProperty("replyingToPreview", QVariant::fromValue(ThreadBottomBarValues::replyPreview(vm.replyingTo())));
    c.setProperty("draftKey", ThreadBottomBarValues::draftKey(thread.id));
    c.setProperty("isKeyVerified", m_deps.isKeyVerified());
    syncPeopleBar();
}

void ThreadBottomBar::syncPeopleBar()
{
    const std::optional<EnhancedChatRecipients::PeopleBar> inputs = m_deps.peopleBar();
    // The participants are the screen's list: a new one is drawn again too.
    const QList<ThreadParticipant> participants = m_deps.participants();
    if (inputs == m_peopleBarInputs && participants == m_peopleBarParticipants && (m_peopleBar || !inputs))
        return;
    m_peopleBarInputs = inputs;
    m_peopleBarParticipants = participants;
    if (!inputs) {
        m_composer->setPeopleBar(nullptr);
        m_composer->setProperty("peopleBar", QVariant());
        return;
    }
    if (auto *bar = qobject_cast<ThreadParticipantsBar *>(m_peopleBar.data())) {
        bar->model().setMembers(inputs->members, inputs->currentUserId);
        bar->model().setThreadId(inputs->threadId);
        return;
    }
    auto *bar = new ThreadParticipantsBar(
        ThreadParticipantsBarModel::Dependencies{
            .threads = m_deps.threads, .participants = m_deps.participants, .setParticipants = m_deps.setParticipants},
        ThreadParticipantsBarModel::Fields{.wyrle = inputs->wyrle,
            .threadId = inputs->threadId,
            .members = inputs->members,
            .currentUserId = inputs->currentUserId},
        inputs->compact, m_composer);
    bar->model().setShowAddSheet(inputs->showAddSheet);
    m_composer->setPeopleBar(bar);
    m_peopleBar = bar;
    m_composer->setProperty("peopleBar", QVariant::fromValue<QWidget *>(bar));
}

} // namespace quorell
