/*
 * Drives the form that sends an asset to several agents, from loading the lists to following up a
 * finished send. The coordinator belongs to someone else and is held weakly, so reads and intents
 * check for it and fall back to empty answers. send() packs what it needs into a run, and
 * runFanoutSend works from that copy, settles the analytics attempt and, after a complete send,
 * opens the summary thread and asks the sheet to close. Coordinator changes come out as changed(),
 * preceded by a narrower signal where agents or discussions are affected.
 */
#include "viewmodels/assets/handoff/AssetFanoutSheetModel.h"

#include "models/navigation/DeepLinkTarget.h"
#include "platform/accessibility/AccessibilityAnnouncer.h"
#include "services/analytics/AnalyticsService.h"
#include "services/appstate/AppState.h"
#include "services/assets/fanout/AssetFanoutCoordinator.h"
#include "services/providers/ProviderReadinessStore.h"
#include "services/threads/ThreadService.h"
#include "viewmodels/assets/handoff/AssetFanoutTexts.h"

namespace quorell {

namespace {

const QString kFanoutConnectText = QStringLiteral("Connect an AI to send to an agent.");

// What a send needs once it has left the form, copied so that it outlives it.
struct FanoutSendRun
{
    // Weak, because sheet and coordinator can both be destroyed while the send is suspended; each
    // is tested again after the wait before it is used.
    QPointer<AssetFanoutSheetModel> sheet;
    QPointer<AssetFanoutCoordinator> coordinator;
    // A copy, so the run never reads the model's own m_services after the model is gone.
    AssetFanoutSheetModel::Services services;
    FeatureAttempt attempt;
    AppState::NotificationNavigation ticket;
    QString firebaseUserID;
};

// The summary thread's messages and the wyrle's list, where the agents' new
// threads appear, are read again; the summary thread opens unless the person
// navigated or the account changed since Send.
void startFanoutFollowUps(const FanoutSendRun &run, const AssetFanoutResult &result)
{
    const QString threadId = result.response.targetThreadId;
    // The thread service is looked up only now and may be missing; the refreshes are then skipped
    // and the thread is opened all the same.
    if (ThreadService *threads = run.services.threads ? run.services.threads() : nullptr) {
        threads->requestMessagesRefresh(result.wyrleId, threadId);
        threads->invalidateThreadLists(result.wyrleId, run.firebaseUserID);
        threads->requestThreadListRefresh(result.wyrleId, std::nullopt);
    }
    // Opening runs as a task of its own with its own token, so cancelSend() doesn't reach it and
    // the sheet can close without waiting for it.
    startTaskNow([&appState = run.services.appState, ticket = run.ticket, threadId,
                     wyrleId = result.wyrleId](CancellationToken) {
        return appState.openThreadWithTicket(ticket, threadId, wyrleId, AnalyticsEntryPoint::inlineContent);
    });
}

QCoro::Task<void> runFanoutSend(FanoutSendRun run, CancellationToken token)
{
    AnalyticsService &analytics = run.services.analytics;
    // The attempt is already committed at this point, so it is settled even though nothing was
    // sent.
    if (!run.coordinator) {
        analytics.settleFeatureAttempt(run.attempt, std::nullopt);
        co_return;
    }
    QCoro::Task<std::optional<AssetFanoutResult>> submitting = run.coordinator->submit(token);
    const std::optional<AssetFanoutResult> result = co_await std::move(submitting);
    if (!result) {
        // No result means either a stop or a failure, and the token tells them apart. After a stop
        // the coordinator is asked whether agents started anyway, if it still exists.
        if (token.isCancelled())
            analytics.settleFeatureAttempt(run.attempt,
                run.coordinator ? run.coordinator->agentsStartedAfterStop() : std::nullopt);
        else
            analytics.finishFeatureAttempt(run.attempt.id, run.attempt.action, FeatureAttemptOutcome::failure,
                AnalyticsFailureCategory::unknown);
        co_return;
    }
    // A send that reached only some agents counts as a failure, and the sheet stays open.
    const bool complete = assetfanout::isCompleteFanout(result->response);
    analytics.finishFeatureAttempt(run.attempt.id, run.attempt.action,
        complete ? FeatureAttemptOutcome::success : FeatureAttemptOutcome::failure,
        complete ? std::nullopt : std::optional(AnalyticsFailureCategory::unknown));
    // A complete send that was cancelled late is already recorded as a success; only the
    // follow-ups and the closing are dropped.
    if (!complete || token.isCancelled())
        co_return;
    startFanoutFollowUps(run, *result);
    if (run.sheet)
        Q_EMIT run.sheet->dismissRequested();
}

} // namespace

AssetFanoutSheetModel::AssetFanoutSheetModel(AssetFanoutCoordinator &coordinator, AssetHandoffSheetRequest request,
    Services services, QObject *parent)
    : QObject(parent)
    , m_coordinator(&coordinator)
    , m_request(std::move(request))
    , m_services(std::move(services))
{
    connect(&coordinator, &AssetFanoutCoordinator::changed, this, [this](AssetFanoutCoordinator::Field field) {
        using Field = AssetFanoutCoordinator::Field;
        // Errors are spoken only while the sheet is shown, and a cleared error has nothing to
        // speak.
        if (field == Field::errorMessage && m_shown && m_coordinator->errorMessage())
            m_services.announcer.announce(*m_coordinator->errorMessage());
        // One change can raise two signals: selectedRoleIds emits agentsChanged() and then
        // changed(), while errorMessage emits only changed().
        if (field == Field::roles || field == Field::selectedRoleIds || field == Field::isLoading
            || field == Field::isSubmitting)
            Q_EMIT agentsChanged();
        if (field == Field::discussions || field == Field::selectedThreadId)
            Q_EMIT discussionsChanged();
        Q_EMIT changed();
    });
    connect(&m_services.readiness, &ProviderReadinessStore::changed, this, [this](ProviderReadinessStore::Field field) {
        if (field != ProviderReadinessStore::Field::agentSendsBlocked)
            return;
        // Only becoming blocked is spoken; changed() goes out in both directions, since canSend()
        // depends on it.
        if (m_shown && agentSendsBlocked())
            m_services.announcer.announce(kFanoutConnectText);
        Q_EMIT changed();
    });
}

AssetFanoutSheetModel::~AssetFanoutSheetModel()
{
    // Only the load is cancelled here; a send works from its own FanoutSendRun.
    m_load.cancel();
}

AssetFanoutCoordinator *AssetFanoutSheetModel::coordinator() const
{
    return m_coordinator.data();
}

bool AssetFanoutSheetModel::agentSendsBlocked() const
{
    return m_services.readiness.agentSendsBlocked();
}

// send() asks this again, so a press that arrives after the state has changed does nothing.
bool AssetFanoutSheetModel::canSend() const
{
    return m_coordinator && m_coordinator->canSubmit() && !m_coordinator->earlierSendConflicts()
        && !agentSendsBlocked();
}

bool AssetFanoutSheetModel::isSubmitting() const
{
    return m_coordinator && m_coordinator->isSubmitting();
}

const QList<Role> &AssetFanoutSheetModel::roles() const
{
    // The method returns a reference, so the fallback has to be a static list; a temporary would
    // dangle.
    static const QList<Role> none;
    return m_coordinator ? m_coordinator->roles() : none;
}

const QList<Thread> &AssetFanoutSheetModel::discussions() const
{
    static const QList<Thread> none;
    return m_coordinator ? m_coordinator->discussions() : none;
}

std::optional<QString> AssetFanoutSheetModel::selectedThreadId() const
{
    return m_coordinator ? m_coordinator->selectedThreadId() : std::nullopt;
}

QString AssetFanoutSheetModel::instruction() const
{
    return m_coordinator ? m_coordinator->instruction() : QString();
}

std::optional<QString> AssetFanoutSheetModel::errorMessage() const
{
    return m_coordinator ? m_coordinator->errorMessage() : std::nullopt;
}

bool AssetFanoutSheetModel::isLoading() const
{
    return m_coordinator && m_coordinator->isLoading();
}

bool AssetFanoutSheetModel::hasUnfinishedEarlierSend() const
{
    return m_coordinator && m_coordinator->hasUnfinishedEarlierSend();
}

bool AssetFanoutSheetModel::earlierSendConflicts() const
{
    return m_coordinator && m_coordinator->earlierSendConflicts();
}

bool AssetFanoutSheetModel::hasTooFewAgents() const
{
    // Counts the agents on offer, not the ones chosen.
    return roles().size() < AssetFanoutCoordinator::minimumAgents;
}

bool AssetFanoutSheetModel::isChosen(const QString &roleId) const
{
    return m_coordinator && m_coordinator->selectedRoleIds().contains(roleId);
}

// A chosen agent is never at the limit, so it can still be taken off. Once maximumAgents are
// chosen, this is false for those and true for the rest, until one is removed.
bool AssetFanoutSheetModel::isAtLimit(const QString &roleId) const
{
    return m_coordinator && !isChosen(roleId)
        && m_coordinator->selectedRoleIds().size() >= AssetFanoutCoordinator::maximumAgents;
}

QString AssetFanoutSheetModel::selectionText() const
{
    return assetfanout::selectionText(m_coordinator ? m_coordinator->selectedRoleIds().size() : 0);
}

QString AssetFanoutSheetModel::sendTitle() const
{
    return assetfanout::sendTitle(m_coordinator ? m_coordinator->selectedRoleIds().size() : 0);
}

QString AssetFanoutSheetModel::costText() const
{
    return assetfanout::costText(m_coordinator ? m_coordinator->selectedRoleIds().size() : 0);
}

void AssetFanoutSheetModel::appear()
{
    // Set before the load starts, so that an error raised by the load is spoken.
    m_shown = true;
    // This comes before the early return, so a load from an earlier appearance is stopped even
    // when no new one follows.
    m_load.cancel();
    const Asset &asset = m_request.asset;
    if (!m_coordinator || !asset.wyrleId)
        return;
    // An unchanged context keeps the choice; the lists are read again.
    m_coordinator->setContext(AssetHandoffContext{.accountUserID = m_request.firebaseUserID,
        .wyrleId = *asset.wyrleId,
        .sourceAssetId = asset.id,
        .sourceThreadId = asset.threadId});
    // This lambda is itself a coroutine, so its capture lives in the lambda object and not in the
    // frame. The capture is read only before the co_await; code added after it would need the
    // lambda to be still alive.
    m_load = startTaskNow([coordinator = m_coordinator](CancellationToken token) -> QCoro::Task<void> {
        if (coordinator) {
            QCoro::Task<void> loading = coordinator->load(token);
            co_await std::move(loading);
        }
    });
}

void AssetFanoutSheetModel::disappear()
{
    // m_submit is left alone, so hiding the sheet doesn't stop a send; cancelSend() does.
    m_shown = false;
    m_load.cancel();
}

void AssetFanoutSheetModel::toggleRole(const QString &roleId)
{
    if (!m_coordinator)
        return;
    m_coordinator->toggleRole(roleId);
    // Also when nothing changed: the count is what the person hears.
    m_services.announcer.announce(selectionText());
}

void AssetFanoutSheetModel::selectThread(const QString &threadId)
{
    // An empty id stands for no thread and is passed on as nullopt.
    if (m_coordinator)
        m_coordinator->selectThread(threadId.isEmpty() ? std::nullopt : std::optional<QString>(threadId));
}

void AssetFanoutSheetModel::setInstruction(const QString &text)
{
    if (m_coordinator)
        m_coordinator->setInstruction(text);
}

void AssetFanoutSheetModel::sendAsNewRequest()
{
    if (m_coordinator)
        m_coordinator->sendAsNewRequest();
}

void AssetFanoutSheetModel::connectProvider()
{
    // Without a link nothing happens.
    if (const std::optional<QUrl> link = DeepLinkTarget::addProviderKeyURL(std::nullopt))
        m_services.appState.handleDeepLink(link->toString(), AnalyticsEntryPoint::inlineContent);
}

void AssetFanoutSheetModel::send()
{
    // The check comes first so that a refused send takes no navigation ticket and commits no
    // attempt.
    if (!canSend())
        return;
    FanoutSendRun run{.sheet = this,
        .coordinator = m_coordinator,
        .services = m_services,
        .attempt = {},
        .ticket = m_services.appState.beginNotificationNavigation(),
        .firebaseUserID = m_request.firebaseUserID};
    run.attempt = m_services.analytics.commitFeatureAttempt(m_request.attempt);
    // run is captured by value and passed by value, so the coroutine frame owns its copy and
    // outlives both this call and the lambda.
    m_submit = startTaskNow([run](CancellationToken token) { return runFanoutSend(run, token); });
}

void AssetFanoutSheetModel::cancelSend()
{
    // The attempt isn't settled here: runFanoutSend finds the token cancelled and does it once
    // submit() has returned.
    m_submit.cancel();
}

} // namespace quorell
