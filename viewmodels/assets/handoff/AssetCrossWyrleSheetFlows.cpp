/*
 * Runs the asynchronous side of the copy sheet: loading, choosing a wyrle, sending and cancelling.
 * appear() has to come first, since it makes the coordinator that the tasks share. A send and a
 * Cancel can unwind at the same time, so they share a flag that says which of them settles the
 * analytics attempt. A finished send goes back through completeSend(), which hands the result on
 * and then asks the sheet to close.
 */
#include "viewmodels/assets/handoff/AssetCrossWyrleSheetModel.h"

#include "base/async/TaskHandle.h"
#include "services/analytics/AnalyticsService.h"

#include <QtCore/QPointer>

namespace quorell {

namespace {

using CrossWyrleCoordinator = AssetCrossWyrleHandoffCoordinator;

// The parameters are copied into the coroutine frame, so the task doesn't depend on the life of
// the lambda that calls it.
QCoro::Task<void> crossWyrleLoadTask(std::shared_ptr<CrossWyrleCoordinator> coordinator,
    std::optional<AssetCrossWyrleContext> context, CancellationToken token)
{
    // An asset without a wyrle has no source to copy from, so nothing is configured or loaded.
    if (!context)
        co_return;
    coordinator->configure(*context);
    co_await coordinator->loadTargetWyrles(std::move(token));
}

QCoro::Task<void> crossWyrleChoiceTask(std::shared_ptr<CrossWyrleCoordinator> coordinator,
    std::optional<QString> wyrleId)
{
    co_await coordinator->selectWyrle(std::move(wyrleId));
}

QCoro::Task<void> crossWyrleRetryTask(std::shared_ptr<CrossWyrleCoordinator> coordinator)
{
    co_await coordinator->retry();
}

} // namespace

// The send of one "Copy and Send". It holds the coordinator and reaches the
// model only through a weak pointer, since the sheet may close on the way.
QCoro::Task<void> AssetCrossWyrleSheetModel::sendTask(QPointer<AssetCrossWyrleSheetModel> model,
    std::shared_ptr<Coordinator> coordinator, AnalyticsService &analytics, FeatureAttempt attempt,
    AppState::NotificationNavigation ticket, std::shared_ptr<bool> cancelRequested, CancellationToken token)
{
    QCoro::Task<std::optional<AssetHandoffNavigationResult>> sending = coordinator->send(token);
    const std::optional<AssetHandoffNavigationResult> result = co_await std::move(sending);
    // The result is checked before the token, so a send that got through just as it was cancelled
    // still counts as a success.
    if (result) {
        analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::success, std::nullopt);
        if (model)
            model->completeSend(*result, ticket);
        co_return;
    }
    // finish() cancels without setting the flag, so the attempt is settled here; cancel() sets it
    // first, and cancelTask settles instead.
    if (token.isCancelled()) {
        // A Cancel settles the attempt itself, from what its cancel found.
        if (!*cancelRequested)
            analytics.settleFeatureAttempt(attempt, coordinator->agentStartedAfterStop());
        co_return;
    }
    analytics.finishFeatureAttempt(attempt.id, attempt.action, FeatureAttemptOutcome::failure,
        AnalyticsFailureCategory::unknown);
}

// Asks the coordinator how far the send got and records the attempt by the answer. Only closed
// closes the sheet; the other outcomes leave it open. Without an attempt, as when an earlier
// unfinished copy is cancelled, nothing is recorded.
QCoro::Task<void> AssetCrossWyrleSheetModel::cancelTask(QPointer<AssetCrossWyrleSheetModel> model,
    std::shared_ptr<Coordinator> coordinator, AnalyticsService &analytics, std::optional<FeatureAttempt> attempt)
{
    QCoro::Task<AssetCrossWyrleCancelOutcome> cancelling = coordinator->cancelSend();
    const AssetCrossWyrleCancelOutcome outcome = co_await std::move(cancelling);
    switch (outcome) {
    case AssetCrossWyrleCancelOutcome::closed:
        if (attempt)
            analytics.settleFeatureAttempt(*attempt, std::nullopt);
        if (model)
            Q_EMIT model->dismissRequested();
        break;
    case AssetCrossWyrleCancelOutcome::copyKept:
        if (attempt)
            analytics.settleFeatureAttempt(*attempt, std::nullopt);
        break;
    case AssetCrossWyrleCancelOutcome::agentAlreadyStarted:
        if (attempt)
            analytics.finishFeatureAttempt(attempt->id, attempt->action, FeatureAttemptOutcome::success, std::nullopt);
        break;
    case AssetCrossWyrleCancelOutcome::notConfirmed:
        // Whether the copy or its agent went on cannot be known.
        if (attempt)
            analytics.discardAttempt(attempt->id);
        break;
    }
}

void AssetCrossWyrleSheetModel::appear()
{
    // Later appearances reuse the coordinator, so its state survives hiding. observe() also runs
    // just once; a second connection would speak each text twice.
    if (!m_coordinator) {
        m_coordinator = m_services.makeCoordinator();
        observe(*m_coordinator);
    }
    if (m_load)
        m_load->cancel();
    std::optional<AssetCrossWyrleContext> context;
    if (m_request.asset.wyrleId)
        context = AssetCrossWyrleContext{.accountUserID = m_request.firebaseUserID,
            .sourceWyrleId = *m_request.asset.wyrleId,
            .sourceAssetId = m_request.asset.id};
    m_load = startTaskNow([coordinator = m_coordinator, context](CancellationToken token) {
        return crossWyrleLoadTask(coordinator, context, std::move(token));
    });
    // The sheet must read again even if the load does nothing, because the coordinator's existence
    // alone changes what the getters answer.
    Q_EMIT changed();
}

void AssetCrossWyrleSheetModel::disappear()
{
    if (m_load)
        m_load->cancel();
    m_load.reset();
}

void AssetCrossWyrleSheetModel::finish()
{
    disappear();
    // m_cancelRequested stays as it is, which leaves the attempt to sendTask.
    if (m_send)
        m_send->cancel();
    m_send.reset();
}

void AssetCrossWyrleSheetModel::chooseWyrle(const std::optional<QString> &wyrleId)
{
    if (!m_coordinator)
        return;
    // The handle isn't stored, so disappear() and finish() have nothing to cancel a wyrle choice
    // with.
    startTaskNow([coordinator = m_coordinator, wyrleId](CancellationToken) {
        return crossWyrleChoiceTask(coordinator, wyrleId);
    });
}

void AssetCrossWyrleSheetModel::retry()
{
    if (!m_coordinator)
        return;
    startTaskNow([coordinator = m_coordinator](CancellationToken) { return crossWyrleRetryTask(coordinator); });
}

void AssetCrossWyrleSheetModel::copyAndSend()
{
    if (!m_coordinator || !isSendEnabled())
        return;
    // Ticket and attempt are taken after the guard, so a refused press uses up neither, and before
    // the send, so the ticket dates from the press and not from the completion.
    const AppState::NotificationNavigation ticket = m_services.beginNavigation();
    const FeatureAttempt attempt = m_services.analytics.commitFeatureAttempt(m_request.attempt);
    m_sendAttempt = attempt;
    // A fresh flag per send: an older send still unwinding keeps its own.
    m_cancelRequested = std::make_shared<bool>(false);
    const QPointer<AssetCrossWyrleSheetModel> self(this);
    TaskHandle send = startTaskNow([model = self, coordinator = m_coordinator, &analytics = m_services.analytics,
                                       attempt, ticket, cancelRequested = m_cancelRequested](CancellationToken token) {
        return sendTask(model, coordinator, analytics, attempt, ticket, cancelRequested, std::move(token));
    });
    // A send that ends at once may hand over to a completion that takes the sheet away.
    if (self)
        m_send = std::move(send);
}

void AssetCrossWyrleSheetModel::cancel()
{
    // Idle alone isn't enough to just close: with an earlier transfer still active, Cancel goes on
    // to cancelTask so that the coordinator can deal with it.
    if (!m_coordinator || (m_coordinator->phase() == Coordinator::Phase::idle() && !m_coordinator->active())) {
        Q_EMIT dismissRequested();
        return;
    }
    if (m_coordinator->phase() == Coordinator::Phase::cancelling())
        return;
    *m_cancelRequested = true;
    // The flag has to be set before this cancel: if cancelling resumes sendTask at once, it reads
    // the flag straight away.
    if (m_send)
        m_send->cancel();
    m_send.reset();
    // Taking the attempt out of the member keeps a later Cancel from recording it a second time.
    std::optional<FeatureAttempt> attempt = std::exchange(m_sendAttempt, std::nullopt);
    startTaskNow([model = QPointer(this), coordinator = m_coordinator, &analytics = m_services.analytics,
                     attempt](CancellationToken) { return cancelTask(model, coordinator, analytics, attempt); });
}

void AssetCrossWyrleSheetModel::completeSend(const AssetHandoffNavigationResult &result,
    const AppState::NotificationNavigation &ticket)
{
    // Both members are cleared before the callback, after which this object may no longer exist.
    m_send.reset();
    m_sendAttempt.reset();
    // Going to the thread may close the sheet, and this model with it.
    const QPointer<AssetCrossWyrleSheetModel> self(this);
    if (m_onCompleted)
        m_onCompleted(result, ticket);
    if (self)
        Q_EMIT dismissRequested();
}

} // namespace quorell
