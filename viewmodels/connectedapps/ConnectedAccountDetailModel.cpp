/*
 * Drives the page of one connected account: signing in again, disconnecting after a confirmation,
 * switching Slack task reminders and listing the wyrles that answer in Slack. Disconnecting runs
 * from tapDisconnect(), which opens an analytics attempt, to confirmDisconnect(), which commits it
 * and starts the work, while confirmationClosed() ends an attempt still held. Work that waits
 * holds a QPointer to the model or the store and tests it before going on, since the page can
 * close in the meantime. m_lifetime's token goes to the reminder save and the failure flash, and
 * the destructor cancels it.
 */
#include "viewmodels/connectedapps/ConnectedAccountDetailModel.h"

#include "base/async/TaskHandle.h"
#include "models/connectedapps/GooglePickerFile.h"
#include "models/workspace/Wyrle.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/connectedapps/ConnectedAppAccounts.h"
#include "services/slack/SlackAnswersStore.h"
#include "viewmodels/connectedapps/ConnectedAppSignInFlow.h"
#include "viewmodels/connectedapps/ConnectedAppTexts.h"

#include <QtCore/QPointer>

namespace quorell {

ConnectedAccountDetailModel::ConnectedAccountDetailModel(Inputs inputs, Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_inputs(std::move(inputs))
    , m_deps(dependencies)
    , m_signIn(new ConnectedAppSignInFlow(dependencies.clock, this))
{
    // The Slack store is optional. Without it nothing is connected, answeringWyrles() gives none
    // and answeringLoadFailed() gives false.
    if (m_deps.slackAnswers) {
        connect(m_deps.slackAnswers.pointer(), &SlackAnswersStore::changed, this,
            [this](SlackAnswersStore::Field field) {
                // Both store fields are passed on as one, because a failed load changes what the
                // same part of the page shows.
                if (field == SlackAnswersStore::Field::answeringWyrles
                    || field == SlackAnswersStore::Field::answeringLoadFailed)
                    m_notifier.notify(Field::answeringWyrles);
            });
    }
}

std::optional<QList<SlackAnsweringWyrle>> ConnectedAccountDetailModel::answeringWyrles() const
{
    return m_deps.slackAnswers ? m_deps.slackAnswers->answeringWyrles() : std::nullopt;
}

bool ConnectedAccountDetailModel::answeringLoadFailed() const
{
    return m_deps.slackAnswers && m_deps.slackAnswers->answeringLoadFailed();
}

ConnectedAccountDetailModel::~ConnectedAccountDetailModel()
{
    m_lifetime.cancel();
    cancelHeldAttempt();
}

QStringList ConnectedAccountDetailModel::usedInNames() const
{
    // Names follow the order of usedIn, not that of the wyrles. An id with no matching wyrle is
    // left out, so usedIn of a, b, c with b unknown gives the names of a and c.
    QStringList names;
    for (const QString &id : m_inputs.account.usedIn) {
        const auto found = std::find_if(m_inputs.wyrles.cbegin(), m_inputs.wyrles.cend(),
            [&id](const Wyrle &wyrle) { return wyrle.id == id; });
        if (found != m_inputs.wyrles.cend())
            names.append(found->name);
    }
    return names;
}

QString ConnectedAccountDetailModel::confirmationMessage() const
{
    return disconnectConfirmationMessage(m_inputs.app, m_inputs.account, m_inputs.wyrles);
}

void ConnectedAccountDetailModel::signInAgain()
{
    m_signIn->run(m_inputs.startSignIn);
}

void ConnectedAccountDetailModel::tapDisconnect()
{
    // Taps are ignored while a disconnect is working or its failure is still showing.
    if (m_disconnectPhase != ActionPhase::idle)
        return;
    // An attempt left from an earlier tap is finished as cancelled first, so replacing it below
    // does not leave it open.
    cancelHeldAttempt();
    m_disconnectAttempt = m_deps.analytics.startFeatureAttempt(FeatureAction::connectionsDisconnect,
        AnalyticsEntryPoint::inlineContent, std::nullopt);
    m_notifier.notify(Field::confirmation);
}

void ConnectedAccountDetailModel::confirmDisconnect()
{
    // A copy goes to disconnect(), while the member keeps its own until confirmationClosed() takes
    // it out. With no attempt held the disconnect still runs, just without one.
    const std::optional<FeatureAttempt> attempt = m_disconnectAttempt;
    // Committed, so that the cancel when the confirmation closes is ignored.
    if (attempt)
        m_deps.analytics.markFeatureAttemptCommitted(*attempt);
    startTaskNow([this, attempt](CancellationToken) { return disconnect(attempt); });
}

void ConnectedAccountDetailModel::confirmationClosed()
{
    // Closing twice, or hiding the page after the confirmation has closed, ends here without a
    // second notice.
    if (!m_disconnectAttempt)
        return;
    cancelHeldAttempt();
    m_notifier.notify(Field::confirmation);
}

void ConnectedAccountDetailModel::hidden()
{
    confirmationClosed();
}

void ConnectedAccountDetailModel::cancelHeldAttempt()
{
    // The exchange empties the member before the service is called, so one attempt is not finished
    // twice from here.
    if (const std::optional<FeatureAttempt> old = std::exchange(m_disconnectAttempt, std::nullopt)) {
        m_deps.analytics.finishFeatureAttempt(old->id, old->action, FeatureAttemptOutcome::cancelled, std::nullopt);
    }
}

void ConnectedAccountDetailModel::setDisconnectPhase(ActionPhase phase)
{
    m_notifier.assign(m_disconnectPhase, phase, Field::disconnectPhase);
}

QCoro::Task<void> ConnectedAccountDetailModel::disconnect(std::optional<FeatureAttempt> attempt)
{
    // Taken before the first wait; after it, members may be touched only once self has been found
    // alive.
    QPointer<ConnectedAccountDetailModel> self(this);
    setDisconnectPhase(ActionPhase::working);
    // Not guarded: the disconnect finishes its attempt even after the page went.
    const bool disconnected = co_await m_inputs.onDisconnect(std::move(attempt));
    if (!self)
        co_return;
    if (disconnected) {
        // The page closes; the button stays working until it has.
        if (m_inputs.dismiss)
            m_inputs.dismiss();
        co_return;
    }
    // Reads and writes go through self, so if the page closes during the flash, reads give idle
    // and writes do nothing.
    Binding<ActionPhase> phase{
        .get = [self] { return self ? self->m_disconnectPhase : ActionPhase::idle; },
        .set =
            [self](const ActionPhase &value) {
                if (self)
                    self->setDisconnectPhase(value);
            },
    };
    CancellationToken token = m_lifetime.token();
    // The token ends with the model, so the destructor also cancels a flash that is still under
    // way.
    co_await flashActionPhase(std::move(phase), ActionPhase::failed, m_deps.clock, std::move(token));
}

void ConnectedAccountDetailModel::setTaskReminders(bool on)
{
    startTaskNow([this, on](CancellationToken) { return saveTaskReminders(on); });
}

QCoro::Task<void> ConnectedAccountDetailModel::saveTaskReminders(bool on)
{
    // One save at a time: a switch flipped during a save is dropped, not queued. This also keeps
    // `previous` a settled value rather than one still being saved.
    if (m_savingTaskReminders)
        co_return;
    QPointer<ConnectedAccountDetailModel> self(this);
    m_savingTaskReminders = true;
    const bool previous = taskReminders();
    // The new value shows at once, before the answer. If it was off and is switched on, the page
    // shows on; an answer of on keeps it, while no answer or an error puts it back to off and
    // marks the failure.
    m_taskReminders = on;
    m_taskRemindersFailed = false;
    m_notifier.notify(Field::taskReminders);
    std::optional<bool> saved;
    // An exception leaves `saved` empty, so it is handled below exactly like an answer without a
    // value.
    try {
        QString accountId = m_inputs.account.id;
        CancellationToken token = m_lifetime.token();
        saved = co_await m_deps.accounts.setSlackTaskReminders(std::move(accountId), on, std::move(token));
    } catch (...) {
    }
    if (!self)
        co_return;
    if (saved) {
        // The service's answer is taken over, not the value asked for, so the page follows it if
        // the two differ.
        m_taskReminders = *saved;
    } else {
        m_taskReminders = previous;
        m_taskRemindersFailed = true;
        announceForAccessibility(m_deps.announcer, taskRemindersFailedText);
    }
    // Reset before the notice, so a listener that reacts by switching again is not turned away.
    m_savingTaskReminders = false;
    m_notifier.notify(Field::taskReminders);
}

void ConnectedAccountDetailModel::loadAnsweringWyrles()
{
    // Accounts of other apps, or a page without the Slack store, load nothing.
    if (!isSlack() || !m_deps.slackAnswers)
        return;
    // The task holds the store and not this model, so a load may go on after the page closes. Its
    // result arrives through the store's changed signal, connected in the constructor.
    QPointer<SlackAnswersStore> store = m_deps.slackAnswers.pointer();
    startTaskNow([store](CancellationToken) -> QCoro::Task<void> {
        if (store)
            co_await store->loadAnsweringWyrles();
    });
}

} // namespace quorell
