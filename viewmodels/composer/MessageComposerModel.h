#pragma once

#include "base/async/TaskGroup.h"
#include "base/notify/FieldNotifier.h"
#include "base/ref/OptionalRef.h"
#include "services/drafts/DraftSync.h"
#include "viewmodels/composer/ComposerDraftBanner.h"
#include "viewmodels/composer/ComposerUploads.h"
#include "viewmodels/composer/ComposerSendControls.h"
#include "viewmodels/composer/MessageComposerInputs.h"

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <functional>
#include <optional>

class QLocale;
class QTimeZone;

namespace quorell {

class AccessibilityAnnouncer;
class AlongsideApprovals;
class AnalyticsService;
class AppState;
class Clock;
class ComposerAttachments;
class ComposerMentionController;
class ComposerSendActions;
class Journeys;
class ThreadTurnRecords;

// The message composer's logic, tested without painting: the owner's inputs,
// the composer's own state (attachments, the send in flight, the key check,
// the "@" panel), the send action and its rules, stop, announcements, the
// approvals beside the conversation, the launch interval, and the drafts
// (the app state's local ones, those handed back, the cross-device sync and
// its banner). Owns no text: every edit goes to the owner's setter. The view
// calls shown() and hidden() as it appears and goes. Main thread only.
class MessageComposerModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        AppState &appState;
        AccessibilityAnnouncer &announcer;
        AnalyticsService &analytics;
        // "now" of the draft banner and the conflict announcement.
        Clock &clock;
        // The threads' queue failures and returned drafts (a thread that
        // does not exist yet has none).
        ThreadTurnRecords &turnRecords;
        // None: no cross-device drafts.
        OptionalRef<DraftSync> draftSync{};
        // None: the composer ends no launch interval.
        OptionalRef<Journeys> journeys{};
        // The identity-service user whose content the composer is in, for
        // whom its uploads go; empty: nothing can be attached.
        QString accountId{};
        // The signed-in account's uploads; none: nothing can be attached.
        ComposerUploads::UploadFile uploadFile{};
        // The system beep of a refused upload request.
        std::function<void()> beep{};
    };

    explicit MessageComposerModel(Dependencies dependencies, QObject *parent = nullptr);
    // Unregisters from the draft sync; a send in flight finishes without it.
    ~MessageComposerModel() override;

    const MessageComposerInputs &inputs() const { return m_inputs; }
    // Idempotent; the first inputs are the baseline nothing is announced for.
    void setInputs(MessageComposerInputs inputs);
    // The approvals beside the conversation, when the window has them.
    void setAlongsideApprovals(AlongsideApprovals *approvals);

    // Restores the local draft, takes returned attachments and drafts,
    // registers with the draft sync and ends the launch interval.
    void shown();
    void hidden();
    bool isShown() const { return m_isShown; }
    // The scene became active: the server draft is fetched again.
    void applicationBecameActive();

    // An edit the person made in the editor.
    void textEdited(const QString &text);
    void editorFocusChanged(bool focused);

    // Return and the Send button: hands the text to the owner's onSend
    // unless a blocker is set or isSendBlocked() holds.
    void send();
    bool isSendBlocked() const;
    bool isSubmittingSend() const { return m_isSubmittingSend; }
    bool isKeyVerified() const { return m_isKeyVerified; }

    ComposerAttachments &attachments() const { return *m_attachments; }
    // None without an upload function: nothing can be attached.
    ComposerUploads *uploads() const { return m_uploads; }
    // Attaching is offered and possible now (attach button, paste, drop).
    bool acceptsAttachments() const;
    // The voice press, mic, Space hold, Escape and Stop.
    ComposerSendActions &sendActions() const { return *m_sendActions; }
    // The "@" suggestion panel.
    ComposerMentionController &mentions() const { return *m_mentions; }
    // What the send and voice rules read now.
    ComposerSendState sendState() const;

    // Why the thread's queued send failed, while that text is not blank.
    std::optional<QString> queueFailure() const;
    // The blocker's message above the editor, while there is text.
    std::optional<QString> blockerNotice() const;
    // The text over an empty editor.
    QString placeholderText() const;
    bool showsPlaceholder() const { return m_inputs.messageText.isEmpty(); }
    // The mic is offered without a blocker, or while a recording runs or
    // was just asked for here.
    bool showsMic() const;

    // The action the Thread menu's Stop calls while an agent runs and the
    // owner can stop it; none otherwise.
    std::optional<std::function<void()>> stopAction() const;
    // Records the stop and calls the owner's onStop.
    void stopRunningTurn(AnalyticsEntryPoint entryPoint);

    std::optional<ComposerDraftBanner> draftBanner(const QLocale &locale, const QTimeZone &zone) const;
    // The banner's buttons.
    void addBelowMine();
    void keepMine();

    // What may read differently now: the owner's inputs, the shown flag,
    // the text, the send controls, the mention popup, the attachments, the
    // draft sync's notes or conflicts, the running send, the queue failure
    // line or the key's verification.
    enum class Field {
        inputs,
        isShown,
        text,
        sendActions,
        mentions,
        attachments,
        draftNotes,
        draftConflicts,
        isSubmittingSend,
        queueFailure,
        isKeyVerified,
    };

Q_SIGNALS:
    void changed(MessageComposerModel::Field field);

private:
    // The attachments' owner of the moment: the draft key, else the thread.
    static std::optional<QString> attachmentsOwner(const MessageComposerInputs &inputs);

    void applyText(const QString &text);
    // Hands the controllers the values they read; they emit nothing.
    void syncControllers();
    void keyVerificationChanged();
    void announceBlockerChange(const std::optional<ComposerSendBlocker> &before);
    void switchAttachmentsOwner(const std::optional<QString> &before);
    void takeLaunch();
    void refreshQueueFailure();
    static QCoro::Task<void> runSend(QPointer<MessageComposerModel> self, QPointer<DraftSync> drafts,
        std::function<QCoro::Task<bool>(QList<FileAttachmentDetail>)> onSend, QList<FileAttachmentDetail> snapshot,
        QString text, std::optional<QString> draftKey, std::optional<DraftSync::SendTicket> ticket,
        std::optional<QString> threadId, std::optional<QString> owner);
    void finishSend(bool taken, const QList<FileAttachmentDetail> &snapshot, const std::optional<QString> &threadId,
        const std::optional<QString> &owner);

    // Drafts (MessageComposerDrafts.cpp).
    void saveLocalDraft();
    void restoreLocalDraft();
    void takeReturnedAttachments();
    void takeReturnedDraft();
    void registerDraftSync();
    void unregisterDraftSync();
    void pullDraft();
    void conflictsChanged();
    void setAttachmentsQuietly(QList<FileAttachmentDetail> attachments);

    FieldNotifier<MessageComposerModel, Field> m_notifier{*this, &MessageComposerModel::changed};
    Dependencies m_deps;
    MessageComposerInputs m_inputs;
    bool m_hasInputs = false;
    bool m_isShown = false;
    bool m_isKeyVerified = false;
    bool m_isSubmittingSend = false;
    std::optional<QString> m_queueFailure;
    ComposerAttachments *m_attachments;
    ComposerUploads *m_uploads = nullptr;
    ComposerSendActions *m_sendActions;
    ComposerMentionController *m_mentions;
    // Attachments of the other draft keys (or threads) this composer showed.
    QHash<QString, QList<FileAttachmentDetail>> m_parkedAttachments;
    // While set, attachment changes are not saved as the local draft.
    bool m_switchingOwner = false;
    QPointer<AlongsideApprovals> m_approvals;
    std::optional<QUuid> m_syncToken;
    std::optional<QString> m_syncKey;
    // The key's conflict as last seen: only a new one is announced.
    std::optional<RemoteDraft> m_seenConflict;
    TaskGroup m_tasks;
};

} // namespace quorell
