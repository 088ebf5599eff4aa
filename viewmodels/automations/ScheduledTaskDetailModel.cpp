/*
 * Runs the page of one automation: it loads the detail, sends changes and keeps drafts, phases and
 * messages in step with the replies. Save, plan and re-authorize share runChange(), a confirmed
 * revoke or delete goes through runConfirmed(), and holdings through applyHoldingChange(). These
 * three refuse while isBusy(), and call begin() on the AutomationChanges register before the
 * request and end() after it. runningChanged() sees that end and queues a fresh load.
 * m_loadGeneration lets newer state discard older loads, and the edit counts tell typed text from
 * synced text.
 */
#include "viewmodels/automations/ScheduledTaskDetailModel.h"

#include "base/async/CancellationError.h"
#include "base/async/GuardedAwait.h"
#include "base/async/TaskHandle.h"
#include "base/error/Error.h"
#include "base/text/Whitespace.h"
#include "base/time/Clock.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/FailureCategory.h"
#include "services/scheduledtasks/AutomationChanges.h"
#include "viewmodels/automations/AutomationDateLabels.h"

#include <QtCore/QPointer>

#include <utility>

namespace quorell {

namespace {

// Through the service itself: a change's attempt ends even after its page went.
void finishFeatureAttemptOf(AnalyticsService &analytics, const FeatureAttempt &attempt,
    const std::exception_ptr &failure)
{
    // A cancellation is kept apart from failures and carries no failure category.
    if (!failure)
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
    else if (isCancellationError(failure))
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::cancelled, std::nullopt);
    else
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
            analyticsFailureCategory(failure));
}

} // namespace

// m_wasRunning reads m_deps, so m_deps must stay declared before it. Starting from the register's
// real state lets a page opened during another screen's change notice when that change ends.
ScheduledTaskDetailModel::ScheduledTaskDetailModel(QString taskId, Callbacks callbacks, Dependencies dependencies,
    QObject *parent)
    : QObject(parent)
    , m_taskId(std::move(taskId))
    , m_callbacks(std::move(callbacks))
    , m_deps(std::move(dependencies))
    , m_wasRunning(m_deps.changes.isRunning(m_taskId))
{
    connect(&m_deps.changes, &AutomationChanges::changed, this, &ScheduledTaskDetailModel::runningChanged);
}

ScheduledTaskDetailModel::~ScheduledTaskDetailModel()
{
    // Requests hold tokens of these two sources, so both are cancelled. Flows still suspended
    // check their QPointer when they resume.
    m_shownLoads.cancel();
    m_lifetime.cancel();
    cancelConfirmingAttempt();
}

bool ScheduledTaskDetailModel::isBusy() const
{
    // m_loading starts true, so the controls are held until the first load settles. After a failed
    // refresh they stay held until a load succeeds, since the detail shown may be out of date. A
    // phase that is flashing success or failure holds them as well as a working one.
    return m_deps.changes.isRunning(m_taskId) || m_loading || m_refreshFailed || m_savePhase != ActionPhase::idle
        || m_planPhase != ActionPhase::idle || m_reauthorizePhase != ActionPhase::idle;
}

QString ScheduledTaskDetailModel::title() const
{
    return m_detail ? m_detail->task.title : QStringLiteral("Automation");
}

std::optional<QString> ScheduledTaskDetailModel::nextRunLabel(const QTimeZone &zone, const QLocale &locale) const
{
    if (!m_detail || !m_detail->task.isActive)
        return std::nullopt;
    return automationNextRunLabel(m_detail->task, m_deps.clock.now(), zone, locale);
}

QString ScheduledTaskDetailModel::deleteMessage() const
{
    const QString name = m_detail ? m_detail->task.title : QStringLiteral("this automation");
    return QStringLiteral("Delete \"") + name + QStringLiteral("\"? This cannot be undone.");
}

bool ScheduledTaskDetailModel::canSaveObjective() const
{
    // Saving needs a loaded execution spec to compare with. The texts are compared as typed, so
    // one added space is enough to allow a save, while a blank draft is refused.
    return !isBusy() && m_detail && m_detail->executionSpec && !text::isBlank(m_objectiveDraft)
        && m_objectiveDraft != m_detail->executionSpec->objective;
}

bool ScheduledTaskDetailModel::canCreatePlan() const
{
    return !isBusy() && !text::isBlank(m_planDraft);
}

ActionPhase ScheduledTaskDetailModel::phase(Phase which) const
{
    switch (which) {
    case Phase::save:
        return m_savePhase;
    case Phase::plan:
        return m_planPhase;
    case Phase::reauthorize:
        return m_reauthorizePhase;
    }
    return ActionPhase::idle;
}

// --- Intents -------------------------------------------------------------------

void ScheduledTaskDetailModel::shown()
{
    startTaskNow([this](CancellationToken) { return load(); });
}

void ScheduledTaskDetailModel::hidden()
{
    m_shownLoads.cancel();
    // Later loads take their token from this new source; with the old one they would start out
    // cancelled.
    m_shownLoads = CancellationSource();
    confirmationClosed();
}

void ScheduledTaskDetailModel::retry()
{
    // The task starts later, when the model may have gone, so it holds a QPointer instead of this.
    startTaskLater([self = QPointer(this)](CancellationToken) -> QCoro::Task<void> {
        if (self)
            co_await self->load();
    });
}

void ScheduledTaskDetailModel::editObjective(const QString &text)
{
    if (text == m_objectiveDraft)
        return;
    m_objectiveDraft = text;
    // The count only grows. Typing a letter and deleting it again adds two, so the draft counts as
    // edited although its text is back where it was.
    ++m_objectiveDraftEdits;
    m_notifier.notify(Field::drafts);
}

void ScheduledTaskDetailModel::editPlan(const QString &text)
{
    if (text == m_planDraft)
        return;
    m_planDraft = text;
    ++m_planDraftEdits;
    m_notifier.notify(Field::drafts);
}

void ScheduledTaskDetailModel::tapSave()
{
    startTaskNow([this](CancellationToken) -> QCoro::Task<void> { co_await saveObjective(); });
}

void ScheduledTaskDetailModel::tapCreatePlan()
{
    startTaskNow([this](CancellationToken) -> QCoro::Task<void> { co_await createPlan(); });
}

void ScheduledTaskDetailModel::tapReauthorize()
{
    startTaskNow([this](CancellationToken) -> QCoro::Task<void> { co_await reauthorize(); });
}

void ScheduledTaskDetailModel::tapRevoke()
{
    openConfirmation(Confirmation::revoke, FeatureAction::automationsRevokeEncryption);
}

void ScheduledTaskDetailModel::tapDelete()
{
    openConfirmation(Confirmation::deleteAutomation, FeatureAction::automationsDelete);
}

void ScheduledTaskDetailModel::openConfirmation(Confirmation which, FeatureAction action)
{
    // Opening a second confirmation first ends the attempt of the one before, so at most one
    // attempt is open at a time.
    cancelConfirmingAttempt();
    m_confirmingAttempt =
        m_deps.analytics.startFeatureAttempt(action, AnalyticsEntryPoint::inlineContent, std::nullopt);
    m_confirmation = which;
    m_notifier.notify(Field::confirmation);
}

void ScheduledTaskDetailModel::confirm()
{
    if (m_confirmation == Confirmation::none)
        return;
    // None has returned above, so what is not revoke here is a deletion.
    const Confirmed which = m_confirmation == Confirmation::revoke ? Confirmed::revoke : Confirmed::deleteAutomation;
    // Committed: closing the dialog no longer cancels it.
    const std::optional<FeatureAttempt> attempt = std::exchange(m_confirmingAttempt, std::nullopt);
    if (attempt)
        m_deps.analytics.markFeatureAttemptCommitted(*attempt);
    // Cleared together with the attempt, so that confirmationClosed(), called as the dialog goes,
    // finds nothing to cancel and returns at once.
    m_confirmation = Confirmation::none;
    m_notifier.notify(Field::confirmation);
    startTaskNow([this, which, attempt](CancellationToken) { return runConfirmed(which, attempt); });
}

void ScheduledTaskDetailModel::confirmationClosed()
{
    if (m_confirmation == Confirmation::none && !m_confirmingAttempt)
        return;
    cancelConfirmingAttempt();
    m_confirmation = Confirmation::none;
    m_notifier.notify(Field::confirmation);
}

void ScheduledTaskDetailModel::cancelConfirmingAttempt()
{
    // The attempt is taken out of the member before it is finished, so a second call finds none
    // and reports nothing.
    if (const std::optional<FeatureAttempt> old = std::exchange(m_confirmingAttempt, std::nullopt))
        m_deps.analytics.finishFeatureAttempt(old->id, old->action, FeatureAttemptOutcome::cancelled, std::nullopt);
}

// --- Loading ---------------------------------------------------------------------

void ScheduledTaskDetailModel::runningChanged()
{
    // Compared with the last state seen, because only the step from running to not running calls
    // for a load. A signal that leaves this automation's state as it was just renews the busy
    // field.
    const bool running = m_deps.changes.isRunning(m_taskId);
    const bool ended = m_wasRunning && !running;
    m_wasRunning = running;
    m_notifier.notify(Field::busy);
    // Whichever screen changed it, show what the server holds now; later,
    // once the flow that ended the change has applied its reply.
    if (ended && !m_deleted)
        retry();
}

QCoro::Task<void> ScheduledTaskDetailModel::load()
{
    if (m_deleted)
        co_return;
    const QPointer<ScheduledTaskDetailModel> self(this);
    // Marks this load as the newest. If one load takes 5 and another then takes 6, the reply to
    // the first finds 6 and is dropped, whichever arrives first.
    const quint64 generation = ++m_loadGeneration;
    m_notifier.assign(m_loading, true, Field::loading);
    QString taskId = m_taskId;
    // Belongs to the time the page is shown: hidden() cancels it, while changes use the token of
    // m_lifetime and go on.
    CancellationToken token = m_shownLoads.token();
    QCoro::Task<Settled<ScheduledTaskDetail>> request =
        settled([&] { return m_deps.fetchDetail(std::move(taskId), m_deps.account.userId(), std::move(token)); });
    // No check of self follows, so the members used below rely on guarded() to stop this flow once
    // the model has gone.
    Settled<ScheduledTaskDetail> reply = co_await guarded(self, std::move(request));
    // A newer load, an applied change or a deletion owns the page now.
    if (generation != m_loadGeneration)
        co_return;
    // The draft is synced before applyDetail(), which moves the reply away. Text typed since the
    // last sync is left alone.
    if (reply.value) {
        if (m_objectiveDraftEdits == m_objectiveSyncedAtEdits)
            syncObjectiveDraft(reply.value->executionSpec ? reply.value->executionSpec->objective : QString());
        applyDetail(std::move(*reply.value));
        m_notifier.assign(m_loadFailed, false, Field::loading);
        m_notifier.assign(m_refreshFailed, false, Field::loading);
    } else if (!isCancellationError(reply.failure)) {
        // With a detail on screen a failure counts as a failed refresh, without one as a failed
        // load, so just one of the two flags is set. A cancelled load changes neither.
        m_notifier.assign(m_loadFailed, !m_detail.has_value(), Field::loading);
        m_notifier.assign(m_refreshFailed, m_detail.has_value(), Field::loading);
    }
    // Reached by the newest load alone. A dropped one leaves the flag to the load that follows it,
    // which may be the one runningChanged() queues after a change.
    m_notifier.assign(m_loading, false, Field::loading);
}

void ScheduledTaskDetailModel::applyDetail(ScheduledTaskDetail detail)
{
    m_detail = std::move(detail);
    m_notifier.notify(Field::detail);
}

void ScheduledTaskDetailModel::syncObjectiveDraft(const QString &text)
{
    // The mark moves even when the text is already equal. After three edits and a save of that
    // same text it goes from 0 to 3, and the next load may replace the draft again.
    m_objectiveSyncedAtEdits = m_objectiveDraftEdits;
    if (m_objectiveDraft == text)
        return;
    m_objectiveDraft = text;
    m_notifier.notify(Field::drafts);
}

// --- Changes ---------------------------------------------------------------------

void ScheduledTaskDetailModel::setPhase(Phase which, ActionPhase value)
{
    switch (which) {
    case Phase::save:
        m_notifier.assign(m_savePhase, value, Field::phases);
        break;
    case Phase::plan:
        m_notifier.assign(m_planPhase, value, Field::phases);
        break;
    case Phase::reauthorize:
        m_notifier.assign(m_reauthorizePhase, value, Field::phases);
        break;
    }
}

Binding<ActionPhase> ScheduledTaskDetailModel::phaseBinding(Phase which)
{
    // The flash that uses this binding may outlast the model, so both functions hold a QPointer:
    // reading then gives idle and writing does nothing.
    const QPointer<ScheduledTaskDetailModel> self(this);
    return {
        .get = [self, which] { return self ? self->phase(which) : ActionPhase::idle; },
        .set =
            [self, which](const ActionPhase &value) {
                if (self)
                    self->setPhase(which, value);
            },
    };
}

void ScheduledTaskDetailModel::setActionError(std::optional<QString> text)
{
    m_notifier.assign(m_actionError, std::move(text), Field::actionError);
}

void ScheduledTaskDetailModel::finishNotReady(const FeatureAttempt &attempt)
{
    // For an attempt already started whose change is refused because another holds the page or the
    // register. Without this the attempt would stay open.
    m_deps.analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
        AnalyticsFailureCategory::notReady);
}

QCoro::Task<bool> ScheduledTaskDetailModel::saveObjective()
{
    // Copies the draft, so typing during the request does not alter what is sent. Only the
    // objective is set here; createPlan() sends a prompt through the same call.
    SetExecutionSpecRequest request{.objective = m_objectiveDraft};
    QCoro::Task<bool> change = runChange({
        .action = FeatureAction::automationsEdit,
        .phase = Phase::save,
        .failureMessage = QStringLiteral("Couldn't save what it does. Try again."),
        .syncsObjective = true,
        .operation =
            [update = m_deps.updateExecutionSpec, taskId = m_taskId, request](std::optional<QString> userId,
                CancellationToken token) { return update(taskId, request, std::move(userId), std::move(token)); },
    });
    co_return co_await std::move(change);
}

QCoro::Task<bool> ScheduledTaskDetailModel::createPlan()
{
    const QPointer<ScheduledTaskDetailModel> self(this);
    SetExecutionSpecRequest request{.prompt = m_planDraft};
    // If the count is 4 here and the user types one more letter before the change is over, it is 5
    // at the check below and the new text is kept.
    const int editsAtStart = m_planDraftEdits;
    QCoro::Task<bool> change = runChange({
        .action = FeatureAction::automationsEdit,
        .phase = Phase::plan,
        .failureMessage = QStringLiteral("Couldn't make a new plan. Try again."),
        .syncsObjective = false,
        .operation =
            [update = m_deps.updateExecutionSpec, taskId = m_taskId, request](std::optional<QString> userId,
                CancellationToken token) { return update(taskId, request, std::move(userId), std::move(token)); },
    });
    // Resumes after the success flash as well, not just after the reply, so the draft stays
    // visible until then. The model may have gone by now, hence the test of self.
    const bool planned = co_await std::move(change);
    // Not counted as an edit; a draft changed meanwhile stays.
    if (planned && self && m_planDraftEdits == editsAtStart && !m_planDraft.isEmpty()) {
        m_planDraft.clear();
        m_notifier.notify(Field::drafts);
    }
    co_return planned;
}

QCoro::Task<bool> ScheduledTaskDetailModel::reauthorize()
{
    // The reply may still replace an objective draft without edits; syncsObjective false means
    // that unsaved typing survives.
    QCoro::Task<bool> change = runChange({
        .action = FeatureAction::automationsReauthorize,
        .phase = Phase::reauthorize,
        .failureMessage = QStringLiteral("Couldn't re-authorize. Try again."),
        .syncsObjective = false,
        .operation = [renew = m_deps.reauthorize, taskId = m_taskId](std::optional<QString> userId,
                         CancellationToken token) { return renew(taskId, std::move(userId), std::move(token)); },
    });
    co_return co_await std::move(change);
}

QCoro::Task<bool> ScheduledTaskDetailModel::runChange(Change change)
{
    // Checked before the attempt starts, so a tap on a busy page leaves no trace in analytics.
    if (isBusy())
        co_return false;
    const QPointer<ScheduledTaskDetailModel> self(this);
    // Used after the await, when m_deps may have gone with the model, so the reference is taken
    // now. The service must outlive the page.
    AnalyticsService &analytics = m_deps.analytics;
    const FeatureAttempt attempt =
        analytics.startFeatureAttempt(change.action, AnalyticsEntryPoint::inlineContent, std::nullopt);
    setActionError(std::nullopt);
    setPhase(change.phase, ActionPhase::working);
    const int editsAtStart = m_objectiveDraftEdits;
    // The account's register, which outlives the page: the mark must go
    // whatever happens to the page, unless the register went first.
    const QPointer<AutomationChanges> changes(&m_deps.changes);
    const QString taskId = m_taskId;
    // A refusal means the mark belongs to another change, so this path must not call end(). The
    // phase was already set to working and has to go back to idle, or the page would stay busy.
    if (!changes->begin(taskId)) {
        finishNotReady(attempt);
        setPhase(change.phase, ActionPhase::idle);
        co_return false;
    }
    CancellationToken token = m_lifetime.token();
    // settled() returns a failure as a value instead of throwing it, so the steps after the await,
    // above all end(), run for a failed request too.
    QCoro::Task<Settled<ScheduledTaskDetail>> request =
        settled([&] { return change.operation(m_deps.account.userId(), std::move(token)); });
    Settled<ScheduledTaskDetail> reply = co_await std::move(request);
    if (changes)
        changes->end(taskId);
    finishFeatureAttemptOf(analytics, attempt, reply.failure);
    if (!self)
        co_return false;
    Binding<ActionPhase> phase = phaseBinding(change.phase);
    CancellationToken flashToken = m_lifetime.token();
    if (!reply.value) {
        // A cancelled change goes quietly back to idle, with no message and no failure flash.
        if (isCancellationError(reply.failure)) {
            setPhase(change.phase, ActionPhase::idle);
            co_return false;
        }
        setActionError(change.failureMessage);
        co_await flashActionPhase(std::move(phase), ActionPhase::failed, m_deps.clock, std::move(flashToken));
        co_return false;
    }
    // The reply is newer than a load still in flight, so that load's answer must be dropped.
    ++m_loadGeneration;
    // Two cases allow the server's text into the draft: no edit since the last sync, or, for a
    // save, no edit since it was sent. With the mark at 0 and a save sent at 3 edits, a reply at 3
    // syncs the draft, but one at 4 leaves it. A new plan at 3 unsaved edits leaves it too.
    const bool untouched = m_objectiveDraftEdits == m_objectiveSyncedAtEdits;
    const bool untouchedSinceStart = change.syncsObjective && m_objectiveDraftEdits == editsAtStart;
    // Without a spec in the reply the draft keeps its text, but the sync mark still moves.
    if (untouched || untouchedSinceStart)
        syncObjectiveDraft(reply.value->executionSpec ? reply.value->executionSpec->objective : m_objectiveDraft);
    applyDetail(std::move(*reply.value));
    if (m_callbacks.onChanged)
        m_callbacks.onChanged();
    // onChanged may have destroyed the page. The change took effect, so the result is still true.
    if (!self)
        co_return true;
    co_await flashActionPhase(std::move(phase), ActionPhase::succeeded, m_deps.clock, std::move(flashToken));
    co_return true;
}

QCoro::Task<void> ScheduledTaskDetailModel::runConfirmed(Confirmed which, std::optional<FeatureAttempt> attempt)
{
    // Unlike in runChange(), the attempt was started by the confirmation and is already committed,
    // so a refusal has to finish it.
    if (isBusy()) {
        if (attempt)
            finishNotReady(*attempt);
        co_return;
    }
    setActionError(std::nullopt);
    const QPointer<AutomationChanges> changes(&m_deps.changes);
    const QString taskId = m_taskId;
    if (!changes->begin(taskId)) {
        if (attempt)
            finishNotReady(*attempt);
        co_return;
    }
    const QPointer<ScheduledTaskDetailModel> self(this);
    AnalyticsService &analytics = m_deps.analytics;
    CancellationToken token = m_lifetime.token();
    Settled<void> outcome;
    // Both calls are brought to one outcome: the bool of a revoke is not used and just its failure
    // is kept, so the steps below treat the two alike.
    if (which == Confirmed::revoke) {
        QCoro::Task<Settled<bool>> request =
            settled([&] { return m_deps.revokeGrant(taskId, m_deps.account.userId(), std::move(token)); });
        const Settled<bool> revoked = co_await std::move(request);
        outcome.failure = revoked.failure;
    } else {
        QCoro::Task<Settled<void>> request =
            settled([&] { return m_deps.deleteTask(taskId, m_deps.account.userId(), std::move(token)); });
        outcome = co_await std::move(request);
    }
    const bool deleted = which == Confirmed::deleteAutomation && !outcome.failure;
    // Gone on the server: the end of the change below must not load it
    // again, and a load in flight must not bring it back.
    if (deleted && self) {
        // Must come before end(), because runningChanged() reads m_deleted to decide whether to
        // load again.
        m_deleted = true;
        ++m_loadGeneration;
    }
    if (changes)
        changes->end(taskId);
    // Finished before the test of self, so the outcome is reported even when the page has gone.
    if (attempt)
        finishFeatureAttemptOf(analytics, *attempt, outcome.failure);
    if (!self)
        co_return;
    if (isCancellationError(outcome.failure))
        co_return;
    if (outcome.failure) {
        setActionError(which == Confirmed::revoke ? QStringLiteral("Couldn't revoke authorization. Try again.")
                                                  : QStringLiteral("Couldn't delete the automation. Try again."));
        co_return;
    }
    if (which == Confirmed::revoke) {
        // A revoke returns no detail, so the page loads it before telling its owner. If the load
        // queued by runningChanged() overlaps this one, the generation keeps the newer.
        co_await load();
        if (self && m_callbacks.onChanged)
            m_callbacks.onChanged();
        co_return;
    }
    // m_detail is unchanged, but isDeleted() now answers true and the page has to hear of it.
    m_notifier.notify(Field::detail);
    // A copy, because onChanged may destroy the model and onDeleted must still be called. No
    // member is touched after this line.
    const Callbacks callbacks = m_callbacks;
    if (callbacks.onChanged)
        callbacks.onChanged();
    if (callbacks.onDeleted)
        callbacks.onDeleted();
}

// --- Holdings --------------------------------------------------------------------

QCoro::Task<std::optional<QString>> ScheduledTaskDetailModel::changeHoldingWhileAlive(
    QPointer<ScheduledTaskDetailModel> model, GrantItemKind kind, GrantItem item, bool addBack)
{
    // The text is a static member, so it can be given without a model.
    if (!model)
        co_return busyHoldingText;
    co_return co_await model->changeHolding(kind, std::move(item), addBack);
}

QCoro::Task<std::optional<QString>> ScheduledTaskDetailModel::changeHolding(GrantItemKind kind, GrantItem item,
    bool addBack)
{
    // The holdings page may outlive this one, but not its account.
    const AccountHandle account = m_deps.account;
    AccessibilityAnnouncer &announcer = m_deps.announcer;
    QCoro::Task<std::optional<QString>> change = applyHoldingChange(kind, item.id, addBack);
    const std::optional<QString> text = co_await std::move(change);
    // A failure sentence is announced as it stands; success is built from the item, so adding back
    // "Notes" says "Added back Notes". Once the account is no longer current nothing is announced,
    // but the caller still gets the text.
    if (account.isCurrent()) {
        announceForAccessibility(announcer,
            text.value_or((addBack ? QStringLiteral("Added back ") : QStringLiteral("Removed ")) + item.name));
    }
    co_return text;
}

QCoro::Task<std::optional<QString>> ScheduledTaskDetailModel::applyHoldingChange(GrantItemKind kind, QString itemId,
    bool addBack)
{
    // Being busy and being refused by the register give the same sentence. No phase is set for
    // holdings: the register's mark alone keeps the page busy meanwhile.
    if (isBusy())
        co_return busyHoldingText;
    const QPointer<AutomationChanges> changes(&m_deps.changes);
    const QString taskId = m_taskId;
    if (!changes->begin(taskId))
        co_return busyHoldingText;
    const QPointer<ScheduledTaskDetailModel> self(this);
    CancellationToken token = m_lifetime.token();
    QCoro::Task<Settled<ScheduledTaskDetail>> request = settled([&] {
        return m_deps.setHold(taskId, kind, std::move(itemId), addBack, m_deps.account.userId(), std::move(token));
    });
    Settled<ScheduledTaskDetail> reply = co_await std::move(request);
    if (changes)
        changes->end(taskId);
    // Stays 0 when nothing failed or the error has no HTTP status, which selects the general
    // sentence.
    const int status = readError(
        reply.failure, [](const Error &e) { return e.httpStatus().value_or(0); }, 0);
    // Status 409 has its own sentence only when adding back; a removal that fails with 409 gets
    // the plain one.
    const QString failureText = !addBack ? QStringLiteral("Couldn't remove it. Try again.")
        : status == 409 ? QStringLiteral("The wyrle doesn't have it turned on now, so it can't be added back.")
                        : QStringLiteral("Couldn't add it back. Try again.");
    // The holdings page still waits for its answer when the model has gone, so the text is worked
    // out before this check and no member is read after it.
    if (!self)
        co_return reply.value ? std::nullopt : std::optional(failureText);
    if (reply.value) {
        // As in runChange(), drops a load in flight that would put the older holdings back.
        ++m_loadGeneration;
        applyDetail(std::move(*reply.value));
        if (m_callbacks.onChanged)
            m_callbacks.onChanged();
        co_return std::nullopt;
    }
    // The page shows what the server holds; its going must not lose the answer.
    QCoro::Task<Settled<void>> reload = settled(load());
    co_await std::move(reload);
    // A failure of the reload does not replace this answer, which is about the change itself.
    co_return failureText;
}

} // namespace quorell
