#pragma once

#include "base/async/Cancellation.h"
#include "base/notify/FieldNotifier.h"
#include "models/tasks/ScheduledTaskDetail.h"
#include "services/account/AccountHandle.h"
#include "services/analytics/AttemptVocabulary.h"
#include "viewmodels/common/ActionPhase.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLocale;
class QTimeZone;

namespace quorell {

class AccessibilityAnnouncer;
class AnalyticsService;
class AutomationChanges;
class Clock;
struct SetExecutionSpecRequest;

// Behind the page of one automation: its loads under a generation fence, the
// busy rule that holds every change control, the changes (each one through
// the run's AutomationChanges, so one automation has one change in flight on
// any screen), the confirmed revoke and delete with their analytics, and the
// drafts of what it does and of a new plan, which keep what the user typed
// across replies. The page lives inside one account's content and goes with
// it, so every call is that account's; once deleted the page loads nothing
// more. Main thread only.
class ScheduledTaskDetailModel final : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // The scheduled-task calls, each sent only while `userId` is signed in.
        std::function<QCoro::Task<ScheduledTaskDetail>(QString taskId, std::optional<QString> userId,
            CancellationToken token)>
            fetchDetail;
        std::function<QCoro::Task<ScheduledTaskDetail>(QString taskId, SetExecutionSpecRequest request,
            std::optional<QString> userId, CancellationToken token)>
            updateExecutionSpec;
        std::function<QCoro::Task<ScheduledTaskDetail>(QString taskId, std::optional<QString> userId,
            CancellationToken token)>
            reauthorize;
        // addBack: the item goes back into the grant; otherwise it is taken out.
        std::function<QCoro::Task<ScheduledTaskDetail>(QString taskId, GrantItemKind kind, QString itemId, bool addBack,
            std::optional<QString> userId, CancellationToken token)>
            setHold;
        std::function<QCoro::Task<bool>(QString taskId, std::optional<QString> userId, CancellationToken token)>
            revokeGrant;
        std::function<QCoro::Task<void>(QString taskId, std::optional<QString> userId, CancellationToken token)>
            deleteTask;
        // The account of the content the page is made in.
        AccountHandle account;
        AutomationChanges &changes;
        AnalyticsService &analytics;
        AccessibilityAnnouncer &announcer;
        Clock &clock;
    };

    struct Callbacks
    {
        // After every change that took effect, a deletion included.
        std::function<void()> onChanged;
        // After a deletion, right after onChanged.
        std::function<void()> onDeleted;
    };

    enum class Phase { save, plan, reauthorize };
    enum class Confirmation { none, revoke, deleteAutomation };

    enum class Field { detail, loading, drafts, phases, actionError, confirmation, busy };
    Q_ENUM(Field)

    static inline const QString busyHoldingText =
        QStringLiteral("Another change to this automation is still running. Try again.");

    ScheduledTaskDetailModel(QString taskId, Callbacks callbacks, Dependencies dependencies, QObject *parent = nullptr);
    // Reports a confirmation's attempt still open as cancelled.
    ~ScheduledTaskDetailModel() override;

    const QString &taskId() const { return m_taskId; }
    const std::optional<ScheduledTaskDetail> &detail() const { return m_detail; }
    bool isLoading() const { return m_loading; }
    bool loadFailed() const { return m_loadFailed; }
    bool refreshFailed() const { return m_refreshFailed; }
    bool isDeleted() const { return m_deleted; }
    // Holds every control that changes the automation (not "Try Again").
    bool isBusy() const;
    // The task's title, or "Automation" while none is loaded.
    QString title() const;
    // The "Next run" row: the label of the next run as of the clock's time
    // while the automation is on, in the zone and locale given; none hides
    // the row.
    std::optional<QString> nextRunLabel(const QTimeZone &zone, const QLocale &locale) const;
    QString deleteMessage() const;

    const QString &objectiveDraft() const { return m_objectiveDraft; }
    const QString &planDraft() const { return m_planDraft; }
    bool canSaveObjective() const;
    bool canCreatePlan() const;
    ActionPhase phase(Phase which) const;
    const std::optional<QString> &actionError() const { return m_actionError; }
    Confirmation confirmation() const { return m_confirmation; }
    const std::optional<FeatureAttempt> &confirmingAttempt() const { return m_confirmingAttempt; }

    // --- Intents ---------------------------------------------------------------

    // Loads while shown; hiding cancels the loads and any open confirmation.
    void shown();
    void hidden();
    // "Try Again".
    void retry();
    // What the user typed; the same text again counts as no edit.
    void editObjective(const QString &text);
    void editPlan(const QString &text);
    void tapSave();
    void tapCreatePlan();
    void tapReauthorize();
    // Opens the confirmation with its analytics attempt.
    void tapRevoke();
    void tapDelete();
    // The confirmation's destructive button.
    void confirm();
    // However the confirmation closed: an attempt not confirmed is cancelled.
    void confirmationClosed();

    // --- Flows (the intents start them; tests await them) ------------------------

    QCoro::Task<void> load();
    QCoro::Task<bool> saveObjective();
    QCoro::Task<bool> createPlan();
    QCoro::Task<bool> reauthorize();
    // What the holdings page runs to remove an item or add it back: none on
    // success, else the sentence it shows; announced while the page's
    // account lasts.
    QCoro::Task<std::optional<QString>> changeHolding(GrantItemKind kind, GrantItem item, bool addBack);
    // The same for a holdings page that may outlive the model: once it has
    // gone, the page hears busyHoldingText.
    static QCoro::Task<std::optional<QString>> changeHoldingWhileAlive(QPointer<ScheduledTaskDetailModel> model,
        GrantItemKind kind, GrantItem item, bool addBack);

Q_SIGNALS:
    void changed(ScheduledTaskDetailModel::Field field);

private:
    struct Change
    {
        FeatureAction action;
        Phase phase;
        QString failureMessage;
        bool syncsObjective = false;
        std::function<QCoro::Task<ScheduledTaskDetail>(std::optional<QString> userId, CancellationToken token)>
            operation;
    };
    enum class Confirmed { revoke, deleteAutomation };

    QCoro::Task<bool> runChange(Change change);
    QCoro::Task<void> runConfirmed(Confirmed which, std::optional<FeatureAttempt> attempt);
    QCoro::Task<std::optional<QString>> applyHoldingChange(GrantItemKind kind, QString itemId, bool addBack);
    void runningChanged();
    void applyDetail(ScheduledTaskDetail detail);
    void syncObjectiveDraft(const QString &text);
    void setPhase(Phase which, ActionPhase value);
    Binding<ActionPhase> phaseBinding(Phase which);
    void setActionError(std::optional<QString> text);
    void openConfirmation(Confirmation which, FeatureAction action);
    void cancelConfirmingAttempt();
    void finishNotReady(const FeatureAttempt &attempt);

    QString m_taskId;
    Callbacks m_callbacks;
    Dependencies m_deps;

    std::optional<ScheduledTaskDetail> m_detail;
    bool m_loading = true;
    bool m_loadFailed = false;
    bool m_refreshFailed = false;
    bool m_deleted = false;
    bool m_wasRunning = false;
    quint64 m_loadGeneration = 0;

    QString m_objectiveDraft;
    int m_objectiveDraftEdits = 0;
    int m_objectiveSyncedAtEdits = 0;
    QString m_planDraft;
    int m_planDraftEdits = 0;
    ActionPhase m_savePhase = ActionPhase::idle;
    ActionPhase m_planPhase = ActionPhase::idle;
    ActionPhase m_reauthorizePhase = ActionPhase::idle;
    std::optional<QString> m_actionError;
    Confirmation m_confirmation = Confirmation::none;
    std::optional<FeatureAttempt> m_confirmingAttempt;

    // Loads live while the page is shown; changes and flashes while it exists.
    CancellationSource m_shownLoads;
    CancellationSource m_lifetime;
    FieldNotifier<ScheduledTaskDetailModel, Field> m_notifier{*this, &ScheduledTaskDetailModel::changed};
};

} // namespace quorell
