/*
 * Stacks the steering overlay, the prompt after a cancelled turn and the message composer, in that
 * order from the top, and keeps them in step with the chat's view model. A change signal from the
 * view model or the voice object runs refresh(), which syncs the three in turn. Overlay and prompt
 * come and go with the state, while the composer stays for the life of the bar and receives a full
 * set of inputs each time. The sheet methods let the owner measure the overlay and limit its
 * height, with signals telling when to ask again.
 */
#include "ui/thread/ThreadBottomBar.h"

#include "models/chat/MessageDetails.h"
#include "services/streaming/StreamingSessionWaits.h"
#include "ui/composer/MessageComposer.h"
#include "ui/design/ReadingWidth.h"
#include "ui/message/PostCancelSteerPrompt.h"
#include "ui/message/TurnSteeringOverlay.h"
#include "ui/thread/ThreadParticipantsBar.h"
#include "viewmodels/chat/ChatComposerSend.h"
#include "viewmodels/chat/ChatComposing.h"
#include "viewmodels/chat/ChatViewModel.h"
#include "viewmodels/chat/TurnSteeringMode.h"
#include "viewmodels/thread/EnhancedChatVoice.h"
#include "viewmodels/thread/ThreadBottomBarValues.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace quorell {

namespace {

// Beneath the steering overlay, above the composer.
constexpr int sheetBottomInset = 8;

// content with the given insets around it.
QWidget *bottomBarInset(QWidget *content, int left, int top, int right, int bottom)
{
    // Made without a parent; inserting the host into a layout gives it one. The content becomes
    // the host's child, so deleting the host deletes the content too.
    auto *host = new QWidget;
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(0);
    layout->addWidget(content);
    return host;
}

} // namespace

ThreadBottomBar::ThreadBottomBar(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_deps(std::move(dependencies))
    , m_layout(new QVBoxLayout(this))
{
    // Made before the first refresh(), because syncing the composer, and retiring a view that
    // holds the focus, use it without a check.
    m_composer = new MessageComposer(m_deps.composer, this);
    setObjectName(QStringLiteral("ThreadBottomBar"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(readingColumn(bottomBarInset(m_composer, 16, 16, 16, 16)));

    connect(&m_deps.viewModel, &ChatViewModel::changed, this, &ThreadBottomBar::refresh);
    if (m_deps.voice)
        connect(m_deps.voice.pointer(), &EnhancedChatVoice::changed, this, &ThreadBottomBar::refresh);
    refresh();
}

ThreadBottomBar::~ThreadBottomBar() = default;

void ThreadBottomBar::refresh()
{
    // The overlay goes first, since the prompt's index in the layout depends on whether an overlay
    // is there.
    syncOverlay();
    syncPrompt();
    syncComposer();
}

void ThreadBottomBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A change of width alone is not announced. The height is stored before the signal, so a
    // resize caused by a listener compares with the new value.
    if (event->size().height() == m_lastHeight)
        return;
    m_lastHeight = event->size().height();
    Q_EMIT heightChanged(m_lastHeight);
}

// Made afresh each time a steering mode appears, so nothing typed carries over.
void ThreadBottomBar::syncOverlay()
{
    ChatViewModel &vm = m_deps.viewModel;
    const std::optional<TurnSteeringMode> mode = vm.turnSteeringMode();
    if (!mode) {
        if (m_overlayHost) {
            // Cleared before the signal, so a listener that asks for the sheet's heights gets 0
            // although the old widget still waits to be deleted. As retireLater() also clears the
            // host, further refreshes without a mode signal nothing.
            m_overlay = nullptr;
            retireLater(m_overlayHost);
            Q_EMIT sheetChanged();
        }
        return;
    }
    const std::optional<RecoveredAnswer> recovery = vm.clarificationRecovery();
    // While a steering mode lasts, the same overlay is updated in place, which keeps it and its
    // focus through refreshes.
    if (m_overlay) {
        m_overlay->setInputs(*mode, recovery);
        return;
    }
    const QPointer<ChatViewModel> model(&vm);
    auto *overlay = new TurnSteeringOverlay(*mode,
        {
            .onResume =
                [model] {
                    if (model)
                        model->resumePausedTurn();
                },
            .onCancelPause = m_deps.stopRunningTurn,
            .onSubmitClarification =
                [model](const QString &answer) {
                    if (model)
                        model->answerQuestion(answer);
                },
        },
        recovery, this);
    overlay->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_overlay = overlay;
    connect(overlay, &TurnSteeringOverlay::naturalHeightChanged, this, &ThreadBottomBar::sheetChanged);
    m_overlayHost = bottomBarInset(readingColumn(overlay), 12, 0, 12, sheetBottomInset);
    m_layout->insertWidget(0, m_overlayHost);
    // A bound set while there was no overlay was just stored, so it is applied now, before
    // listeners hear of the new sheet.
    applySheetBound();
    Q_EMIT sheetChanged();
}

int ThreadBottomBar::naturalSheetHeight() const
{
    return m_overlay ? m_overlay->naturalHeight() + sheetBottomInset : 0;
}

int ThreadBottomBar::leastSheetHeight() const
{
    // An overlay whose natural height is below leastHeight asks for no more than that natural
    // height. The gap beneath it is counted in both values.
    return m_overlay ? std::min(naturalSheetHeight(), TurnSteeringOverlay::leastHeight + sheetBottomInset) : 0;
}

int ThreadBottomBar::heightWithoutSheet() const
{
    // Subtracts the height the sheet has now, not its natural height, so a sheet squeezed by a
    // bound is taken out exactly.
    return height() - (m_overlayHost ? m_overlayHost->height() : 0);
}

void ThreadBottomBar::setSheetBound(std::optional<int> height)
{
    // Again even when unchanged: whether it is short follows the overlay too.
    m_sheetBound = height;
    applySheetBound();
}

void ThreadBottomBar::applySheetBound()
{
    if (!m_overlay || !m_overlayHost)
        return;
    // Short of room, the gap beneath the overlay goes first.
    const bool shortOfRoom = m_sheetBound && *m_sheetBound < naturalSheetHeight();
    // With an overlay of natural height 200 the sheet wants 208. A bound of 208 keeps the gap of 8
    // and leaves the overlay 200. A bound of 204 drops the gap and offers the overlay all 204, so
    // it still fits whole. At 150 the gap is gone and the overlay is held to 150. Without a bound
    // it is not limited.
    m_overlayHost->layout()->setContentsMargins(12, 0, 12, shortOfRoom ? 0 : sheetBottomInset);
    m_overlay->setHeightBound(m_sheetBound ? std::optional<int>(*m_sheetBound - (shortOfRoom ? 0 : sheetBottomInset))
                                           : std::nullopt);
}

void ThreadBottomBar::syncPrompt()
{
    ChatViewModel &vm = m_deps.viewModel;
    const std::optional<QString> turnId = ThreadBottomBarValues::steerPromptTurnId(vm.composer().showSteerPrompt(),
        vm.composer().pendingSteeredFromTurnId());
    // The prompt sits inside an inset host, so it is looked up there instead of being held in a
    // second pointer that would have to be kept in step.
    auto *shown = m_promptHost ? m_promptHost->findChild<PostCancelSteerPrompt *>() : nullptr;
    // The same turn keeps its prompt. Another turn id falls through, so the old prompt is retired
    // and a new one built.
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
            // Here the turn id is kept and the prompt hidden; the other callback hides the prompt
            // and drops the id. Both change state that this method reads, so a refresh may retire
            // the prompt while its callback is still running.
            model->composer().setPendingSteeredFromTurnId(id);
            model->composer().setShowSteerPrompt(false);
        },
        [model] {
            if (!model)
                return;
            model->composer().setShowSteerPrompt(false);
            model->composer().setPendingSteeredFromTurnId(std::nullopt);
        });
    m_promptHost = bottomBarInset(prompt, 16, 0, 16, 8);
    // Index 1 puts the prompt beneath the overlay, index 0 at the top when there is none. Either
    // way it stays above the composer.
    m_layout->insertWidget(m_overlayHost ? 1 : 0, m_promptHost);
}

// The view's own key or click handler may be running below this call (an
// action removes its view): it goes once that has returned. Focus held in
// it goes to the composer's field first, where the person types on; hiding
// a focused view would pass it to the window's first control instead.
void ThreadBottomBar::retireLater(QPointer<QWidget> &host)
{
    if (!host)
        return;
    const QWidget *focused = QApplication::focusWidget();
    if (focused && host->isAncestorOf(focused))
        m_composer->focusEditor();
    host->hide();
    // Taken out of the layout at once, though deleted later, so the insert positions used by the
    // sync methods do not count a retired view.
    m_layout->removeWidget(host);
    host->deleteLater();
    // The host is passed by reference, so this clears the caller's member and the next sync sees
    // that nothing is shown.
    host = nullptr;
}

// The composer's inputs; its callbacks hold what they call weakly.
void ThreadBottomBar::syncComposer()
{
    ChatViewModel &vm = m_deps.viewModel;
    const Thread thread = m_deps.thread();
    const Wyrle wyrle = m_deps.wyrle();
    // Worked out from the text and the message replied to, as both can change which agent is
    // addressed. No target leaves goesIntoRunOn empty below.
    const std::optional<ChatViewModel::SteeringTarget> runTarget =
        vm.steeringTarget(vm.addressedAgentId(vm.composer().messageText(), vm.composer().replyingTo()));
    const QPointer<ChatViewModel> model(&vm);
    const QPointer<EnhancedChatVoice> voice(m_deps.voice.pointer());
    // The inputs are handed over whole at each refresh, so a value missing from this list would
    // fall back to its default instead of keeping its former state.
    m_composer->setInputs({
        .messageText = vm.composer().messageText(),
        .setMessageText =
            [model](const QString &text) {
                if (model)
                    model->composer().setMessageText(text);
            },
        .onSend = chatComposerSend(vm),
        .onStop = m_deps.stopRunningTurn,
        .isDisabled = false,
        .sendBlocker = m_deps.sendBlocker(),
        .isAgentRunning = m_deps.isTurnInFlight(),
        .onlyThreadStateUpdateLeft = vm.onlyThreadStateUpdateLeft(),
        .threadId = thread.id,
        .allowsAttachments = true,
        .mentionableRoles = vm.roles(),
        .mentionableMembers = ThreadBottomBarValues::mentionableMembers(wyrle, m_deps.otherWyrleMembers()),
        .autoFocus = m_deps.autoFocusComposer,
        .takesVoiceOverFocus = false,
        .initialAction = thread.initialAction,
        .onVoiceRecordStart =
            [voice] {
                if (voice)
                    voice->startVoiceRecording();
            },
        .onVoiceRecordStop =
            [voice] {
                if (voice)
                    voice->stopVoiceRecording();
            },
        .onVoiceRecordCancel =
            [voice] {
                if (voice)
                    voice->cancelVoiceRecordingNow();
            },
        .isRecordingVoice = m_deps.voice && m_deps.voice->isRecording(),
        .isVoiceBusy = m_deps.isProcessingVoiceOrWorkspaceEvent(),
        .recipient = m_deps.recipient(),
        .runningAgentName = vm.liveAgentName(),
        .goesIntoRunOn = runTarget ? std::optional<TurnRoute>(runTarget->route) : std::nullopt,
        .replyingToPreview = ThreadBottomBarValues::replyPreview(vm.composer().replyingTo()),
        .onCancelReply =
            [model] {
                if (model)
                    model->composer().setReplyingTo(std::nullopt);
            },
        .draftKey = ThreadBottomBarValues::draftKey(thread.id),
    });
    syncPeopleBar();
}

void ThreadBottomBar::syncPeopleBar()
{
    const std::optional<EnhancedChatRecipients::PeopleBar> inputs = m_deps.peopleBar();
    // The participants are the screen's list: a new one is drawn again too.
    const QList<ThreadParticipant> participants = m_deps.participants();
    // The last condition covers a bar that has been destroyed while its inputs stayed the same:
    // the pointer is then null, and the bar is built again. With no inputs, a null pointer is as
    // it should be and nothing is done.
    if (inputs == m_peopleBarInputs && participants == m_peopleBarParticipants && (m_peopleBar || !inputs))
        return;
    m_peopleBarInputs = inputs;
    m_peopleBarParticipants = participants;
    if (!inputs) {
        m_composer->setPeopleBar(nullptr);
        return;
    }
    // A bar that is still alive gets the new members and thread id through its model instead of
    // being replaced.
    if (auto *bar = qobject_cast<ThreadParticipantsBar *>(m_peopleBar.data())) {
        bar->model().setMembers(inputs->members, inputs->currentUserId);
        bar->model().setThreadId(inputs->threadId);
        return;
    }
    auto *bar = new ThreadParticipantsBar(ThreadParticipantsBarModel::Dependencies{.threads = m_deps.threads,
                                              .participants = m_deps.participants,
                                              .setParticipants = m_deps.setParticipants},
        ThreadParticipantsBarModel::Fields{.wyrle = inputs->wyrle,
            .threadId = inputs->threadId,
            .members = inputs->members,
            .currentUserId = inputs->currentUserId},
        inputs->compact, m_composer);
    // Set before the composer receives the bar, so the bar arrives there with its starting state
    // complete.
    bar->model().setShowAddSheet(inputs->showAddSheet);
    m_composer->setPeopleBar(bar);
    m_peopleBar = bar;
}

} // namespace quorell
