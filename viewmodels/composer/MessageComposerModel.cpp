/*
 * Takes the owner's inputs, compares them with the ones before and runs the steps each difference
 * calls for, then signals the changed field. The controllers for sending, mentions and uploads
 * work from m_inputs, either through callbacks or through the values syncControllers() pushes to
 * them. Text changes from either side meet in applyText(). A send runs as a task on copies taken
 * when it was asked for, and finishSend() brings its result back to whichever thread or key it
 * came from. Attachments belong to an owner key and are parked in memory while another owner is
 * shown.
 */
#include "viewmodels/composer/MessageComposerModel.h"

#include "base/text/Whitespace.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "viewmodels/approvals/AlongsideApprovals.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "services/encryption/KeyVerificationStatus.h"
#include "services/journeys/Journeys.h"
#include "services/streaming/ThreadTurnRecords.h"
#include "viewmodels/composer/ComposerAttachRules.h"
#include "viewmodels/composer/ComposerAttachments.h"
#include "viewmodels/composer/ComposerMentions.h"
#include "viewmodels/composer/ComposerSendActions.h"

#include <QtCore/QScopedValueRollback>

#include <utility>

namespace quorell {

namespace {

bool composerKeyIsVerified(const AppState &appState)
{
    return appState.keyCheck().keyVerificationStatus().caseAs<keyverification::Verified>() != nullptr;
}

// Reduces a blocker to the text that is read out, so that two blockers can be compared by it.
std::optional<QString> composerBlockerMessage(const std::optional<ComposerSendBlocker> &blocker)
{
    return blocker ? std::optional<QString>(blocker->message) : std::nullopt;
}

} // namespace

// The key's state is read once here, so a key already verified counts as the baseline and is not
// announced. The controllers are children of this object, which keeps the pointer captured by
// their callbacks valid while they live.
MessageComposerModel::MessageComposerModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(dependencies)
    , m_isKeyVerified(composerKeyIsVerified(m_deps.appState))
    , m_attachments(new ComposerAttachments(this))
    , m_sendActions(new ComposerSendActions({.turnRecords = m_deps.turnRecords, .analytics = m_deps.analytics}, this))
    , m_mentions(new ComposerMentionController({
                                                   .text = [this] { return m_inputs.messageText; },
                                                   .setText = [this](const QString &text) { textEdited(text); },
                                               },
          this))
{
    // First, so that every view reading the controllers sees them current.
    connect(this, &MessageComposerModel::changed, this, &MessageComposerModel::syncControllers);
    // Without an upload function m_uploads stays null, and acceptsAttachments() answers false.
    if (m_deps.uploadFile) {
        m_uploads = new ComposerUploads({
                                            .attachments = *m_attachments,
                                            .threadId = [this] { return m_inputs.threadId; },
                                            .accountId = m_deps.accountId,
                                            .uploadFile = m_deps.uploadFile,
                                            .beep = m_deps.beep ? m_deps.beep : [] {},
                                        },
            this);
    }
    connect(m_sendActions, &ComposerSendActions::changed, this, [this] { m_notifier.notify(Field::sendActions); });
    connect(m_mentions, &ComposerMentionController::changed, this, [this] { m_notifier.notify(Field::mentions); });
    connect(&m_deps.appState, &AppState::changed, this, [this](AppState::Field field) {
        if (field == AppState::Field::keyVerificationStatus)
            keyVerificationChanged();
    });
    // Runs for a change of whichever field; refreshQueueFailure() compares with the last line
    // itself and stays quiet when it is the same.
    connect(&m_deps.turnRecords, &ThreadTurnRecords::changed, this, &MessageComposerModel::refreshQueueFailure);
    connect(&m_deps.turnRecords, &ThreadTurnRecords::changed, this, [this](ThreadTurnRecords::Field field) {
        if (field == ThreadTurnRecords::Field::returnedDrafts && m_isShown)
            takeReturnedDraft();
    });
    connect(m_attachments, &ComposerAttachments::changed, this, [this] {
        // While the owner is switched, or a draft is taken in quietly, the list is only half of a
        // change; saving then would store it beside a text it does not belong to. The views are
        // still told.
        if (!m_switchingOwner)
            saveLocalDraft();
        m_notifier.notify(Field::attachments);
    });
    if (m_deps.draftSync) {
        connect(m_deps.draftSync.pointer(), &DraftSync::changed, this, [this](DraftSync::Observed field) {
            if (field == DraftSync::Observed::conflicts)
                conflictsChanged();
            else if (field == DraftSync::Observed::notes)
                m_notifier.notify(Field::draftNotes);
        });
    }
}

MessageComposerModel::~MessageComposerModel()
{
    unregisterDraftSync();
}

void MessageComposerModel::setInputs(MessageComposerInputs inputs)
{
    const bool first = !m_hasInputs;
    // From here m_inputs holds the new values, which the helpers below read; before serves only
    // for comparison.
    const MessageComposerInputs before = std::exchange(m_inputs, std::move(inputs));
    m_hasInputs = true;
    // Called directly, since the steps below use the controllers before the changed signal at the
    // end would sync them.
    syncControllers();
    const std::optional<QString> ownerBefore = first ? attachmentsOwner(m_inputs) : attachmentsOwner(before);
    if (!first && (before.threadId != m_inputs.threadId || before.draftKey != m_inputs.draftKey)) {
        // A batch still running for the previous thread or key no longer
        // counts; nothing is saved under the new key before its own list is back.
        const QScopedValueRollback quiet(m_switchingOwner, true);
        m_attachments->resetUploads();
        // Must come before applyText(), which saves the text with the attachments held at that
        // moment: the new key would otherwise get the previous thread's files.
        switchAttachmentsOwner(ownerBefore);
    }
    // Only a shown composer is registered with the sync; a hidden one registers under its key of
    // the moment in shown().
    if (!first && before.draftKey != m_inputs.draftKey && m_isShown) {
        unregisterDraftSync();
        registerDraftSync();
    }
    // The first text is the owner's as it stands, not an edit: saving it
    // would drop the local draft that shown() restores.
    if (!first && before.messageText != m_inputs.messageText)
        applyText(m_inputs.messageText);
    if (!first)
        announceBlockerChange(before.sendBlocker);
    // The launch was left untaken while the composer was disabled, so it is taken when that ends.
    if (m_isShown && before.isDisabled && !m_inputs.isDisabled)
        takeLaunch();
    if (m_isShown && m_inputs.returnedAttachments && !m_inputs.returnedAttachments->isEmpty())
        takeReturnedAttachments();
    if (m_isShown && before.threadId != m_inputs.threadId)
        takeReturnedDraft();
    refreshQueueFailure();
    m_notifier.notify(Field::inputs);
}

void MessageComposerModel::setAlongsideApprovals(AlongsideApprovals *approvals)
{
    m_approvals = approvals;
}

void MessageComposerModel::shown()
{
    if (m_isShown)
        return;
    m_isShown = true;
    // The order matters. The local draft is restored only into an empty composer, so it goes
    // first; returned attachments and text are then joined to it. The sync is bound last, when the
    // text is complete.
    restoreLocalDraft();
    takeReturnedAttachments();
    takeReturnedDraft();
    registerDraftSync();
    if (!m_inputs.isDisabled)
        takeLaunch();
    m_notifier.notify(Field::isShown);
}

void MessageComposerModel::hidden()
{
    if (!m_isShown)
        return;
    // Text, attachments and running tasks stay as they are; only the sync binding ends.
    m_isShown = false;
    unregisterDraftSync();
}

void MessageComposerModel::textEdited(const QString &text)
{
    // Stops the echo. After an edit to "Hi", m_inputs.messageText is already "Hi" when the owner's
    // setter runs, so inputs coming back with "Hi" show no difference and the edit is not applied
    // twice.
    if (text == m_inputs.messageText)
        return;
    applyText(text);
    if (m_inputs.setMessageText)
        m_inputs.setMessageText(text);
    m_notifier.notify(Field::text);
}

// The steps of every change of the text, whoever made it.
void MessageComposerModel::applyText(const QString &text)
{
    // Set first, because the steps below read it: the local save, the send state and the text
    // callback of the mentions.
    m_inputs.messageText = text;
    saveLocalDraft();
    if (m_inputs.draftKey && m_deps.draftSync)
        m_deps.draftSync->textDidChange(*m_inputs.draftKey, text);
    syncControllers();
    m_mentions->updateMentionState();
    if (m_approvals)
        m_approvals->composerTextChanged();
}

void MessageComposerModel::editorFocusChanged(bool focused)
{
    if (m_approvals)
        m_approvals->composerFocusChanged(focused);
}

ComposerSendState MessageComposerModel::sendState() const
{
    return {
        .text = m_inputs.messageText,
        .isDisabled = m_inputs.isDisabled,
        .isKeyVerified = m_isKeyVerified,
        .isUploading = m_attachments->isUploading(),
        .isSubmittingSend = m_isSubmittingSend,
        .isRecordingVoice = m_inputs.isRecordingVoice,
        .hasSendBlocker = m_inputs.sendBlocker.has_value(),
        .isVoiceBusy = m_inputs.isVoiceBusy,
    };
}

bool MessageComposerModel::isSendBlocked() const
{
    // The qualification is needed: the member function of the same name hides the free one that
    // holds the rule.
    return quorell::isSendBlocked(sendState());
}

bool MessageComposerModel::acceptsAttachments() const
{
    // A null uploads controller ends the check here, whatever the other rules say.
    return m_uploads
        && acceptsPastedAttachments({
            .allowsAttachments = m_inputs.allowsAttachments,
            .isUploading = m_attachments->isUploading(),
            .isSubmittingSend = m_isSubmittingSend,
            .isDisabled = m_inputs.isDisabled,
        });
}

// Connected to changed, so the controllers must not signal from these setters: their own changed
// signals lead back here through the notifier.
void MessageComposerModel::syncControllers()
{
    m_sendActions->setInputs({
        .state = sendState(),
        .voice = {.start = m_inputs.onVoiceRecordStart,
            .stop = m_inputs.onVoiceRecordStop,
            .cancel = m_inputs.onVoiceRecordCancel},
        .threadId = m_inputs.threadId,
        .onStop = m_inputs.onStop,
    });
    m_mentions->setMentionables(m_inputs.mentionableRoles, m_inputs.mentionableMembers);
}

void MessageComposerModel::send()
{
    if (m_inputs.sendBlocker || isSendBlocked() || !m_inputs.onSend)
        return;
    std::optional<DraftSync::SendTicket> ticket;
    // Told before the owner takes the text, while it is still in m_inputs. The ticket goes back to
    // the sync if the send fails.
    if (m_inputs.draftKey && m_deps.draftSync)
        ticket = m_deps.draftSync->composerDidSend(*m_inputs.draftKey, m_inputs.messageText);
    // The attachments of this moment. One added while the send runs is not in the snapshot, so it
    // is not counted as sent.
    QList<FileAttachmentDetail> snapshot = m_attachments->attachments();
    // Set before the task starts, so sendState() already shows the send to a second Return pressed
    // in between.
    m_isSubmittingSend = true;
    m_notifier.notify(Field::isSubmittingSend);
    // Thread, owner, text and key are copied, since the composer may show another thread by the
    // time the send ends.
    m_tasks.startLater([self = QPointer<MessageComposerModel>(this),
                           drafts = QPointer<DraftSync>(m_deps.draftSync.pointer()), onSend = m_inputs.onSend,
                           snapshot = std::move(snapshot), text = m_inputs.messageText, key = m_inputs.draftKey, ticket,
                           threadId = m_inputs.threadId, owner = attachmentsOwner(m_inputs)](CancellationToken) {
        // The coroutine takes its parameters by value, so they live in its own frame and do not
        // depend on this lambda's captures.
        return runSend(self, drafts, onSend, snapshot, text, key, ticket, threadId, owner);
    });
}

// The send runs on after the composer went; only its own state needs it.
QCoro::Task<void> MessageComposerModel::runSend(QPointer<MessageComposerModel> self, QPointer<DraftSync> drafts,
    std::function<QCoro::Task<bool>(QList<FileAttachmentDetail>)> onSend, QList<FileAttachmentDetail> snapshot,
    QString text, std::optional<QString> draftKey, std::optional<DraftSync::SendTicket> ticket,
    std::optional<QString> threadId, std::optional<QString> owner)
{
    bool taken = false;
    try {
        taken = co_await onSend(snapshot);
    } catch (...) {
        // The owner reports its own errors; a throw counts as not taken.
        taken = false;
    }
    // The draft sync was told of the send before it happened.
    if (!taken && drafts && draftKey && ticket)
        drafts->composerSendFailed(*draftKey, text, *ticket);
    // Checked after the await, during which the composer may have gone; the draft sync has been
    // told of a failure either way.
    if (self)
        self->finishSend(taken, snapshot, threadId, owner);
}

void MessageComposerModel::finishSend(bool taken, const QList<FileAttachmentDetail> &snapshot,
    const std::optional<QString> &threadId, const std::optional<QString> &owner)
{
    // Cleared for a failed send too, so that the person can try again; text and attachments are
    // then left as they are.
    m_isSubmittingSend = false;
    if (taken) {
        // The failure line of the thread the message went to.
        if (threadId == m_inputs.threadId)
            m_sendActions->clearQueueFailure();
        if (m_approvals)
            m_approvals->composerDidSend();
        // Sent from "thread:A" and now showing "thread:B", the parked list of A loses the sent
        // files and B's list stays. When neither has an owner the two are equal and the shown list
        // is cleaned. A list without an owner is not parked, so after a switch from one there is
        // nothing to remove.
        if (owner == attachmentsOwner(m_inputs)) {
            m_attachments->removeSent(snapshot);
        } else if (owner) {
            // Sent from another thread or key than the one shown now.
            removeSentAttachments(m_parkedAttachments[*owner], snapshot);
        }
        m_mentions->close();
    }
    m_notifier.notify(Field::isSubmittingSend);
}

std::optional<QString> MessageComposerModel::queueFailure() const
{
    return m_queueFailure;
}

void MessageComposerModel::refreshQueueFailure()
{
    std::optional<QString> failure;
    if (m_inputs.threadId) {
        // A thread without an entry gives an empty string, which counts as blank and so as no
        // failure.
        const QString text = m_deps.turnRecords.queueFailures().value(*m_inputs.threadId);
        if (!text::isBlank(text))
            failure = text;
    }
    if (failure == m_queueFailure)
        return;
    m_queueFailure = failure;
    m_notifier.notify(Field::queueFailure);
}

std::optional<QString> MessageComposerModel::blockerNotice() const
{
    if (!m_inputs.sendBlocker || m_inputs.messageText.isEmpty())
        return std::nullopt;
    return m_inputs.sendBlocker->message;
}

QString MessageComposerModel::placeholderText() const
{
    // The blocker comes first: while it is set, the recipient makes no difference to the text.
    if (m_inputs.sendBlocker)
        return QStringLiteral("Connect an AI to send");
    if (m_inputs.recipient.toPeople)
        return QStringLiteral("Message everyone here, or @ one of your agents");
    return QStringLiteral("Message");
}

bool MessageComposerModel::showsMic() const
{
    return m_sendActions->showsMicButton();
}

std::optional<std::function<void()>> MessageComposerModel::stopAction() const
{
    if (!m_inputs.isAgentRunning || !m_inputs.onStop)
        return std::nullopt;
    // The caller may keep the action longer than the composer lives, hence the weak pointer. The
    // cast is needed because stopping is not const. onStop is read when the action runs, not now.
    return [self = QPointer<MessageComposerModel>(const_cast<MessageComposerModel *>(this))] {
        if (self)
            self->stopRunningTurn(AnalyticsEntryPoint::menuCommand);
    };
}

void MessageComposerModel::stopRunningTurn(AnalyticsEntryPoint entryPoint)
{
    if (!m_inputs.onStop)
        return;
    // A copy: stopping may bring new inputs.
    const std::function<void()> onStop = m_inputs.onStop;
    stopTurn(m_deps.analytics, entryPoint, onStop);
}

void MessageComposerModel::keyVerificationChanged()
{
    const bool verified = composerKeyIsVerified(m_deps.appState);
    if (verified == m_isKeyVerified)
        return;
    m_isKeyVerified = verified;
    // Said once per verification, by the first composer that sees it.
    if (verified && m_deps.appState.keyCheck().takeSendAvailableAnnouncement())
        m_deps.announcer.announce(QStringLiteral("Send is available"));
    m_notifier.notify(Field::isKeyVerified);
}

void MessageComposerModel::announceBlockerChange(const std::optional<ComposerSendBlocker> &before)
{
    const std::optional<QString> message = composerBlockerMessage(m_inputs.sendBlocker);
    // Compares messages, not blockers. From none to "X" is announced; from "X" to another blocker
    // that also says "X", or to none, is silent.
    if (message && message != composerBlockerMessage(before))
        m_deps.announcer.announce(*message);
}

void MessageComposerModel::takeLaunch()
{
    const OptionalRef<Journeys> journeys = m_deps.journeys;
    if (!journeys)
        return;
    // Empty when there is no launch interval to take, and then nothing is ended.
    const std::optional<SignpostInterval> launch = journeys->takeLaunch();
    if (!launch)
        return;
    // After the enabled composer has been drawn.
    journeys->afterNextRunLoopPass([journeys, interval = *launch] { journeys->endLaunch(interval); });
}

// The thread form has the same prefix as a draft key. Thread 42 gives "thread:42" with or without
// its draft key, so turning drafts off does not switch the attachments. None for a thread that
// does not exist yet and has no key.
std::optional<QString> MessageComposerModel::attachmentsOwner(const MessageComposerInputs &inputs)
{
    if (inputs.draftKey)
        return inputs.draftKey;
    if (inputs.threadId)
        return QStringLiteral("thread:") + *inputs.threadId;
    return std::nullopt;
}

// Each draft key keeps its own attachments, so one thread's files never show
// in, get saved with, or get sent to another.
void MessageComposerModel::switchAttachmentsOwner(const std::optional<QString> &before)
{
    const std::optional<QString> after = attachmentsOwner(m_inputs);
    // A new thread id under an unchanged draft key keeps the list. A key going from "new:w" to
    // "thread:7" is a change of owner.
    if (before == after)
        return;
    // Without an owner there is no key to park under, and the list is replaced below.
    if (before)
        m_parkedAttachments.insert(*before, m_attachments->attachments());
    // The parked list wins over the saved draft, and taking it removes the entry, since the shown
    // list is then the live one. An owner with neither starts empty, so the previous files do not
    // stay.
    QList<FileAttachmentDetail> next;
    if (after && m_parkedAttachments.contains(*after))
        next = m_parkedAttachments.take(*after);
    else if (m_inputs.draftKey)
        next = m_deps.appState.composerDraft(*m_inputs.draftKey).value_or(ComposerDraft{}).attachments;
    setAttachmentsQuietly(std::move(next));
}

} // namespace quorell
